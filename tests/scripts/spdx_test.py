# SPDX-License-Identifier: MIT
"""The licence's SPDX line: every source and script of the checkout carries
it at its top, and scripts/add-spdx puts it where it is missing, in each
language's comment, after a line that must stay first, only once.

    spdx_test.py SOURCE_DIR      (GIT names the git program)
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

ROOT = None
GIT = os.environ.get("GIT", "git")
LINE = "SPDX-License-Identifier: MIT"
SUFFIXES = (".cpp", ".h", ".js", ".mjs", ".py", ".sh", ".cmake")


def projectFiles(root):
    """The sources and scripts the project wrote."""
    sys.dont_write_bytecode = True
    sys.path.insert(0, os.path.join(root, "scripts"))
    from tree_files import treeFiles
    return [n for n in treeFiles(root) if n.endswith(SUFFIXES) or n.startswith("scripts/")
            or os.path.basename(n) == "CMakeLists.txt"]


def head(path, count=3):
    with open(path, encoding="utf-8") as file:
        return [file.readline() for _ in range(count)]


class Checkout(unittest.TestCase):
    def test_every_source_and_script_carries_the_line_at_its_top(self):
        files = projectFiles(ROOT)
        # The checkout's own kinds are all there, so the walk found the tree.
        for kind in ("src/", "scripts/", "CMakeLists.txt", ".py", ".mjs", ".sh"):
            self.assertTrue(any(kind in f for f in files), kind)
        lacking = [f for f in files if not any(LINE in line for line in head(os.path.join(ROOT, f)))]
        self.assertEqual(lacking, [], "run scripts/add-spdx")

    def test_a_shebang_stays_the_first_line(self):
        for name in projectFiles(ROOT):
            lines = head(os.path.join(ROOT, name))
            for number, line in enumerate(lines[1:], 2):
                self.assertFalse(line.startswith("#!"), f"{name}:{number}")


class AddSpdx(unittest.TestCase):
    """add-spdx in a planted checkout of its own: a git repository with a
    file of every kind, some with the line already."""

    PLANTED = {
        "src/a.cpp": "// a.cpp - a unit.\nint a;\n",
        "src/b.h": "#pragma once\n",
        "page/index.html": "<!DOCTYPE html>\n<html></html>\n",
        "page/worklet.js": "'use strict';\n",
        "tool.py": '"""A tool."""\n',
        "scripts/run": "#!/usr/bin/env bash\nset -e\n",
        "scripts/bare": "#!/bin/sh",
        "scripts/list.txt": "# packages\nfoo\n",
        "CMakeLists.txt": "project(x)\n",
        "cmake/x.cmake": "set(x 1)\n",
        "tests/t.sh": "#!/bin/bash\r\necho\r\n",
        "done.cpp": "// SPDX-License-Identifier: MIT\nint d;\n",
        "done.sh": "#!/bin/sh\n# SPDX-License-Identifier: MIT\n",
        "data.json": "{}\n",
        "README.md": "# x\n",
    }
    EXPECTED = {
        "src/a.cpp": "// SPDX-License-Identifier: MIT\n// a.cpp - a unit.\nint a;\n",
        "src/b.h": "// SPDX-License-Identifier: MIT\n#pragma once\n",
        "page/index.html": "<!DOCTYPE html>\n<!-- SPDX-License-Identifier: MIT -->\n<html></html>\n",
        "page/worklet.js": "// SPDX-License-Identifier: MIT\n'use strict';\n",
        "tool.py": '# SPDX-License-Identifier: MIT\n"""A tool."""\n',
        "scripts/run": "#!/usr/bin/env bash\n# SPDX-License-Identifier: MIT\nset -e\n",
        "scripts/bare": "#!/bin/sh\n# SPDX-License-Identifier: MIT\n",
        "scripts/list.txt": "# SPDX-License-Identifier: MIT\n# packages\nfoo\n",
        "CMakeLists.txt": "# SPDX-License-Identifier: MIT\nproject(x)\n",
        "cmake/x.cmake": "# SPDX-License-Identifier: MIT\nset(x 1)\n",
        "tests/t.sh": "#!/bin/bash\r\n# SPDX-License-Identifier: MIT\r\necho\r\n",
    }

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.root = self.folder.name
        for name, text in self.PLANTED.items():
            path = os.path.join(self.root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8", newline="") as file:
                file.write(text)
        os.chmod(os.path.join(self.root, "scripts/run"), 0o755)
        self.script = os.path.join(self.root, "scripts/add-spdx")
        shutil.copy(os.path.join(ROOT, "scripts/add-spdx"), self.script)
        shutil.copy(os.path.join(ROOT, "scripts/tree_files.py"), os.path.dirname(self.script))
        # add-spdx is itself a script of the planted checkout: its own line
        # is there already, so it is not among the changed files.
        self.git("init", "-q")
        # An untracked file of a listed kind is not the project's yet.
        with open(os.path.join(self.root, "untracked.cpp"), "w") as file:
            file.write("int u;\n")
        self.git("add", *self.PLANTED, "scripts/add-spdx", "scripts/tree_files.py")

    def git(self, *arguments):
        subprocess.run([GIT, "-C", self.root, *arguments], check=True)

    def run_script(self, *arguments):
        return subprocess.run([sys.executable, self.script, *arguments], capture_output=True,
                              text=True)

    def contents(self):
        result = {}
        for name in [*self.PLANTED, "untracked.cpp"]:
            with open(os.path.join(self.root, name), encoding="utf-8", newline="") as file:
                result[name] = file.read()
        return result

    def test_check_names_what_lacks_the_line_and_changes_nothing(self):
        before = self.contents()
        checked = self.run_script("--check")
        self.assertEqual(checked.returncode, 1)
        self.assertEqual(sorted(checked.stdout.split()), sorted(self.EXPECTED))
        self.assertEqual(self.contents(), before)

    def test_adds_the_line_in_each_kind_once(self):
        before = self.contents()
        added = self.run_script()
        self.assertEqual(added.returncode, 0, added.stderr)
        self.assertEqual(sorted(added.stdout.split()), sorted(self.EXPECTED))
        after = self.contents()
        for name in self.PLANTED:
            self.assertEqual(after[name], self.EXPECTED.get(name, before[name]), name)
        self.assertEqual(after["untracked.cpp"], before["untracked.cpp"])
        mode = os.stat(os.path.join(self.root, "scripts/run")).st_mode
        self.assertTrue(mode & stat.S_IXUSR, "the script lost its execute bit")

        again = self.run_script()
        self.assertEqual((again.returncode, again.stdout), (0, ""))
        self.assertEqual(self.contents(), after)
        self.assertEqual(self.run_script("--check").returncode, 0)

    def test_named_files_only(self):
        added = self.run_script(os.path.join(self.root, "src/b.h"))
        self.assertEqual(added.stdout.split(), ["src/b.h"])
        self.assertEqual(self.contents()["src/a.cpp"], self.PLANTED["src/a.cpp"])


if __name__ == "__main__":
    ROOT = os.path.abspath(sys.argv.pop(1))
    unittest.main()
