# SPDX-License-Identifier: MIT
"""tree_files.py - the files of the project's tree, for the scripts and
tests that look over all of it (the links check, the licence line).

    from tree_files import treeFiles
    treeFiles(root, "*.md")    # relative paths, sorted

In a git checkout these are the files git tracks, so nothing a build or an
editor left behind counts. An unpacked source archive (the release's, the
fresh machines' test run) has no .git: there every file counts but those
under the folders that builds, npm and releases make.
"""
import fnmatch
import os
import subprocess

# Made by builds (build, build-web, build-arm64, ...), npm and releases.
MADE_FOLDERS = {".git", "node_modules", "dist", "out"}


def isCheckout(root):
    # A worktree's .git is a file naming the repository.
    return os.path.exists(os.path.join(root, ".git"))


def treeFiles(root, pattern="*"):
    """Paths relative to root of the tree's files whose name matches
    pattern (fnmatch, on the file's name alone), sorted."""
    if isCheckout(root):
        listed = subprocess.run([os.environ.get("GIT", "git"), "-C", root, "ls-files", "-z"],
                                check=True, capture_output=True).stdout.decode().split("\0")
        names = [p for p in listed if p and os.path.isfile(os.path.join(root, p))]
    else:
        names = []
        for folder, subfolders, files in os.walk(root):
            subfolders[:] = [s for s in subfolders if s not in MADE_FOLDERS
                             and not (folder == root and s.startswith("build"))]
            names += [os.path.relpath(os.path.join(folder, f), root) for f in files]
    return sorted(n for n in names if fnmatch.fnmatchcase(os.path.basename(n), pattern))
