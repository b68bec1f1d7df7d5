# SPDX-License-Identifier: MIT
"""scripts/swap-folder puts a folder built beside its place there whole: into
an empty place and over an old folder, which goes; refusals that leave both
as they were; and a reader that keeps reading the place while it is swapped
again and again never finds it missing or half of one folder and half of
the other.

    swap_folder_test.py SWAP-FOLDER
"""
import os
import subprocess
import sys
import tempfile
import threading
import unittest

SWAP = None


def swap(new, place):
    done = subprocess.run([sys.executable, SWAP, new, place], capture_output=True, text=True,
                          timeout=60)
    return done.returncode, done.stderr


def folder(path, **files):
    os.makedirs(path)
    for name, text in files.items():
        with open(os.path.join(path, name), "w") as file:
            file.write(text)


def text(path):
    with open(path) as file:
        return file.read()


def contents(path):
    return {name: text(os.path.join(path, name)) for name in sorted(os.listdir(path))}


class Swaps(unittest.TestCase):
    def test_the_new_folder_takes_the_place_and_the_old_one_goes(self):
        for name, old in [("into an empty place", None), ("over an old folder", {"a": "old"})]:
            with self.subTest(name), tempfile.TemporaryDirectory() as top:
                place, new = os.path.join(top, "site"), os.path.join(top, ".site~new")
                if old:
                    folder(place, **old, only_old="x")
                folder(new, a="new", b="new")
                self.assertEqual(swap(new, place), (0, ""))
                self.assertEqual(contents(place), {"a": "new", "b": "new"})
                self.assertEqual(os.listdir(top), ["site"])

    def test_refusals_leave_both_as_they_were(self):
        cases = [
            ("the place is a file", "file", 1, "not a folder"),
            ("the new folder is not there", "none", 1, "not a folder"),
        ]
        for name, kind, status, says in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as top:
                place, new = os.path.join(top, "site"), os.path.join(top, "new")
                if kind == "file":
                    open(place, "w").close()
                    folder(new, a="new")
                else:
                    folder(place, a="old")
                result, err = swap(new, place)
                self.assertEqual(result, status, err)
                self.assertIn(says, err)
                self.assertEqual(len(err.splitlines()), 1, err)
                if kind == "file":
                    self.assertEqual(contents(new), {"a": "new"})
                else:
                    self.assertEqual(contents(place), {"a": "old"})
        for arguments in ([], ["one"], ["a", "b", "c"], ["--exchange", "b"]):
            with self.subTest(arguments):
                done = subprocess.run([sys.executable, SWAP, *arguments], capture_output=True,
                                      text=True, timeout=60)
                self.assertEqual(done.returncode, 2)
                self.assertIn("usage", done.stderr)

    def test_a_reader_meanwhile_sees_one_whole_folder(self):
        # Each build writes two files that name the same build; a reader
        # that found them missing, or from two builds, saw half a folder.
        with tempfile.TemporaryDirectory() as top:
            place = os.path.join(top, "site")
            folder(place, a="0", b="0")
            seen, stop = [], threading.Event()

            def read():
                while not stop.is_set():
                    try:
                        a = text(os.path.join(place, "a"))
                        b = text(os.path.join(place, "b"))
                    except OSError as error:
                        seen.append(f"missing: {error}")
                        continue
                    # A build is a and b written together: b may be read from
                    # a later build than a (the swap came between the reads),
                    # never from an earlier one, and never not at all.
                    if int(b) < int(a):
                        seen.append(f"a from build {a}, b from build {b}")

            reader = threading.Thread(target=read)
            reader.start()
            try:
                for build in range(1, 101):
                    new = os.path.join(top, f".site~{build}")
                    folder(new, a=str(build), b=str(build))
                    self.assertEqual(swap(new, place), (0, ""))
            finally:
                stop.set()
                reader.join()
            self.assertEqual(seen, [])
            self.assertEqual(contents(place), {"a": "100", "b": "100"})
            self.assertEqual(os.listdir(top), ["site"])


if __name__ == "__main__":
    SWAP = sys.argv[1]
    unittest.main(argv=sys.argv[:1], verbosity=2)
