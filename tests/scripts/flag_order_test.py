# SPDX-License-Identifier: MIT
"""A script's flags may come anywhere among its arguments: the shared
takeFlag (scripts/common.sh) over a table of places, and the scripts that
are cheap to run, each with its flag first and last.

    flag_order_test.py CHECKOUT CAPTURE      (GIT names the git program)
"""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = CAPTURE = None
GIT = os.environ.get("GIT", "git")


def run(*command, **options):
    return subprocess.run(list(command), capture_output=True, text=True, timeout=300, **options)


class TakeFlag(unittest.TestCase):
    # (name, arguments, flagged, the rest)
    CASES = [
        ("absent", ["a", "b"], 0, ["a", "b"]),
        ("first", ["--no-cache", "-DX=1", "b"], 1, ["-DX=1", "b"]),
        ("between", ["-DX=1", "--no-cache", "b"], 1, ["-DX=1", "b"]),
        ("last", ["-DX=1", "b", "--no-cache"], 1, ["-DX=1", "b"]),
        ("twice", ["--no-cache", "a", "--no-cache"], 1, ["a"]),
        ("alone", ["--no-cache"], 1, []),
        ("nothing", [], 0, []),
        ("a longer flag is another", ["--no-cache-at-all"], 0, ["--no-cache-at-all"]),
        ("spaces stay within their argument", ["a b", "--no-cache"], 1, ["a b"]),
    ]

    def test_each_place(self):
        script = ('ROOT="$1"; shift; source "$ROOT/scripts/common.sh"; takeFlag --no-cache "$@"; '
                  'echo "$flagged"; for r in "${rest[@]}"; do echo "[$r]"; done')
        for name, arguments, flagged, rest in self.CASES:
            with self.subTest(name):
                done = run("bash", "-c", script, "-", ROOT, *arguments)
                self.assertEqual(done.returncode, 0, done.stderr)
                lines = done.stdout.splitlines()
                self.assertEqual(int(lines[0]), flagged)
                self.assertEqual(lines[1:], [f"[{r}]" for r in rest])


class Scripts(unittest.TestCase):
    def test_the_pictures_check_takes_its_flag_on_either_side(self):
        pictures = os.path.join(ROOT, "scripts", "make-docs-pictures")
        for arguments in (["--check", CAPTURE], [CAPTURE, "--check"]):
            with self.subTest(" ".join(arguments)):
                done = run(pictures, *arguments)
                self.assertEqual((done.returncode, done.stderr), (0, ""))
        done = run(pictures, "--bogus", CAPTURE)
        self.assertEqual(done.returncode, 2)
        self.assertIn("usage:", done.stderr)

    def test_pack_tree_packs_a_commit_alike_with_git_first_or_last(self):
        with tempfile.TemporaryDirectory() as folder:
            repository = os.path.join(folder, "repository")
            os.makedirs(repository)
            with open(os.path.join(repository, "a.txt"), "w") as file:
                file.write("a\n")
            for command in (["init", "-q"], ["add", "a.txt"],
                            ["-c", "user.name=t", "-c", "user.email=t@example.org", "commit",
                             "-q", "-m", "a"]):
                self.assertEqual(run(GIT, "-C", repository, *command).returncode, 0)
            pack = os.path.join(ROOT, "scripts", "pack-tree")
            first, last = (os.path.join(folder, name) for name in ("first.tar.gz", "last.tar.gz"))
            environment = dict(os.environ, GIT=GIT)
            for arguments in (["--git", repository, "top", first], [repository, "top", last, "--git"]):
                done = run(pack, *arguments, env=environment)
                self.assertEqual(done.returncode, 0, done.stderr)
            with open(first, "rb") as a, open(last, "rb") as b:
                self.assertEqual(a.read(), b.read())


if __name__ == "__main__":
    ROOT, CAPTURE = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
