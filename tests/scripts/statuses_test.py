# SPDX-License-Identifier: MIT
"""Every program ends by one convention: 0 done, 1 the work failed, 2 a bad
command line. Each program's status for a bad option, and for --help and
--version into a full output (/dev/full): 1, with one line on standard
error, rather than 0 over a help no one got. The scripts are asked only
for a bad option, which each refuses before it installs or builds anything.
(The site's server and maker, which run under Node, are in
tests/web/server_test.mjs and make_site_test.mjs.) Programs built for
another processor run under ORVANELLE_EMULATOR when that is set.

    statuses_test.py CHECKOUT BIN
"""
import os
import subprocess
import sys
import unittest

ROOT = BIN = None
EMULATOR = [os.environ["ORVANELLE_EMULATOR"]] if os.environ.get("ORVANELLE_EMULATOR") else []
PROGRAMS = ["orvanelle", "orvanelle-capture", "orvanelle-frames", "orvanelle-assets",
            "orvanelle-song"]
# (script, a command line it must refuse with 2)
SCRIPTS = [
    ("build-arm64", ["--bogus"]),
    ("build-web", ["--bogus"]),
    ("build-windows", ["--bogus"]),
    ("check-layers", ["--bogus"]),
    ("check-links", ["--bogus"]),
    ("check-outside-files", ["--bogus"]),
    ("fuzz", ["--bogus"]),
    ("lint", ["--bogus"]),
    ("make-deb", ["--bogus"]),
    ("make-deb", ["one", "two"]),
    ("make-deb", ["--arch", "sparc"]),
    ("make-docs-pictures", ["--bogus"]),
    ("make-docs-tables", ["--bogus"]),
    ("pack-tree", ["--bogus"]),
    ("release", ["--bogus"]),
    ("run-tests", ["--bogus"]),
    ("run-web", ["--bogus"]),
    ("run-web", ["--port", "0"]),
    ("swap-folder", ["only-one"]),
    ("try-fresh-debian", ["--bogus"]),
]


def run(command, stdout=subprocess.DEVNULL):
    done = subprocess.run(command, stdout=stdout, stderr=subprocess.PIPE, text=True, timeout=60,
                          cwd=ROOT, stdin=subprocess.DEVNULL)
    return done.returncode, done.stderr


class Programs(unittest.TestCase):
    def test_a_bad_option_is_two_with_one_error_line(self):
        for name in PROGRAMS:
            with self.subTest(name):
                status, err = run([*EMULATOR, os.path.join(BIN, name), "--no-such-option"])
                self.assertEqual(status, 2, err)
                self.assertTrue(err.startswith(f"{name}: error: "), err)
                # The tools say it in a line; the demo adds its usage after it.
                if name != "orvanelle":
                    self.assertEqual(len(err.splitlines()), 1, err)
                else:
                    self.assertIn("--verbose", err)

    def test_help_and_version_are_zero_or_one_into_a_full_output(self):
        for name in PROGRAMS:
            for option in ("--help", "--version"):
                with self.subTest(f"{name} {option}"):
                    status, err = run([*EMULATOR, os.path.join(BIN, name), option])
                    self.assertEqual((status, err), (0, ""))
                    with open("/dev/full", "w") as full:
                        status, err = run([*EMULATOR, os.path.join(BIN, name), option], stdout=full)
                    self.assertEqual(status, 1, err)
                    self.assertEqual(err, f"{name}: cannot write to standard output: "
                                          "No space left on device\n")


class Scripts(unittest.TestCase):
    def test_a_bad_command_line_is_two_before_any_work(self):
        for name, arguments in SCRIPTS:
            with self.subTest(" ".join([name, *arguments])):
                status, err = run([os.path.join(ROOT, "scripts", name), *arguments])
                self.assertEqual(status, 2, err)
                first = err.splitlines()[0] if err else ""
                self.assertTrue("usage" in first or name in first, err)


if __name__ == "__main__":
    ROOT, BIN = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
