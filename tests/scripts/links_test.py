# SPDX-License-Identifier: MIT
"""Plants broken links, pictures and fragments for scripts/check-links and
checks that it names each one, passes the ones that lead somewhere, and
passes the checkout's own Markdown as it is.

    links_test.py CHECK CHECKOUT
"""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = ROOT = None


def check(root, *files):
    done = subprocess.run([sys.executable, CHECK, "--root", root, *files], capture_output=True,
                          text=True, timeout=120)
    return done.returncode, done.stdout + done.stderr


class Checkout(unittest.TestCase):
    def test_every_tracked_markdown_file_links_somewhere(self):
        self.assertEqual(check(ROOT), (0, ""))


# A small checkout: a document with headings GitHub spells in its own way,
# a picture, and a folder.
FILES = {
    "docs/guide.md": (
        "# The guide\n\n## Keys and options\n\n## Where the web differs\n\n"
        "## `--start` and `--frame`\n\n## Zoë's notes (draft)\n\n## Again\n\n## Again\n\n"
        "```\n## Not a heading\n```\n"
    ),
    "docs/picture.png": "",
    "src/core/frame.h": "",
}


class PlantedLinks(unittest.TestCase):
    # (name, the line in README.md, whether the check must name it)
    CASES = [
        ("a file", "[g](docs/guide.md)", False),
        ("a folder", "[c](src/core/)", False),
        ("a picture", "![p](docs/picture.png)", False),
        ("a heading", "[k](docs/guide.md#keys-and-options)", False),
        ("a heading with code", "[s](docs/guide.md#--start-and---frame)", False),
        ("a heading with a letter beyond ASCII and brackets", "[z](docs/guide.md#zoës-notes-draft)",
         False),
        ("the second heading of a name", "[a](docs/guide.md#again-1)", False),
        ("a heading of the file itself", "[t](#top)", False),
        ("an address elsewhere", "[w](https://example.org/no#where)", False),
        ("a reference definition", "[ref]: docs/guide.md#where-the-web-differs", False),
        ("a missing file", "[m](docs/missing.md)", True),
        ("a missing picture", "![p](docs/gone.png)", True),
        ("a missing heading", "[k](docs/guide.md#keys)", True),
        ("a heading spelt as written", "[k](docs/guide.md#Keys-and-options)", True),
        ("a third heading that is not there", "[a](docs/guide.md#again-2)", True),
        ("a heading inside a code block", "[n](docs/guide.md#not-a-heading)", True),
        ("a fragment of a file that is not Markdown", "[h](src/core/frame.h#l1)", True),
        ("out of the checkout", "[o](../elsewhere.md)", True),
        ("a missing reference definition", "[ref]: docs/gone.md", True),
    ]

    def test_each_planted_link(self):
        for name, line, reported in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                for path, text in FILES.items():
                    os.makedirs(os.path.dirname(os.path.join(folder, path)), exist_ok=True)
                    with open(os.path.join(folder, path), "w", encoding="utf-8") as file:
                        file.write(text)
                with open(os.path.join(folder, "README.md"), "w", encoding="utf-8") as file:
                    file.write(f"# Top\n\n{line}\n\n`[span](nowhere.md)` and\n\n    [code](nowhere.md)\n")
                status, output = check(folder, "README.md")
                self.assertEqual(status, 1 if reported else 0, output)
                if reported:
                    self.assertRegex(output, r"^README\.md:3: ")
                    self.assertEqual(len(output.splitlines()), 1, output)


class UnpackedArchive(unittest.TestCase):
    def test_without_git_every_markdown_file_is_read_but_the_made_folders(self):
        # A release's source archive has no .git: the check still reads the
        # tree's documents, and not what a build or npm put beside them.
        with tempfile.TemporaryDirectory() as folder:
            for path in ("README.md", "docs/guide.md", "build/notes.md", "build-web/x.md",
                         "node_modules/pkg/README.md"):
                os.makedirs(os.path.dirname(os.path.join(folder, path)), exist_ok=True)
                with open(os.path.join(folder, path), "w", encoding="utf-8") as file:
                    file.write("# Top\n\n[gone](nowhere.md)\n")
            status, output = check(folder)
            self.assertEqual(status, 1, output)
            self.assertEqual(sorted(line.split(":")[0] for line in output.splitlines()),
                             ["README.md", os.path.join("docs", "guide.md")], output)


if __name__ == "__main__":
    CHECK, ROOT = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
