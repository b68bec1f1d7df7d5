# SPDX-License-Identifier: MIT
"""A script's flags and options may come anywhere among its arguments: the
shared takeFlag, takeOption, takeArch and onlyCacheValues
(scripts/common.sh) over tables of places, and the scripts that are cheap
to run, each with its flag or option first and last.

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


def common(script, *arguments):
    """Runs SCRIPT after sourcing scripts/common.sh, ARGUMENTS as its own."""
    return run("bash", "-c", 'ROOT="$1"; shift; source "$ROOT/scripts/common.sh"; ' + script,
               "-", ROOT, *arguments)


def native():
    return run("dpkg", "--print-architecture").stdout.strip()


class TakeOption(unittest.TestCase):
    # (name, arguments, its value or None when absent, the rest)
    CASES = [
        ("absent", ["-DX=1", "b"], None, ["-DX=1", "b"]),
        ("first", ["--address", "https://a/", "-DX=1"], "https://a/", ["-DX=1"]),
        ("between", ["-DX=1", "--address", "https://a/", "b"], "https://a/", ["-DX=1", "b"]),
        ("last", ["-DX=1", "--address", "https://a/"], "https://a/", ["-DX=1"]),
        ("twice, the last one holds", ["--address", "a", "b", "--address", "c"], "c", ["b"]),
        ("a value like an option is still its value", ["--address", "--address"], "--address", []),
        ("an empty value", ["--address", "", "b"], "", ["b"]),
        ("a longer option is another", ["--address-x", "a"], None, ["--address-x", "a"]),
        ("spaces stay within the value", ["--address", "a b", "c d"], "a b", ["c d"]),
    ]
    # (name, arguments): the option with no value after it
    MISSING = [
        ("alone", ["--address"]),
        ("last", ["-DX=1", "--address"]),
        ("last after a value", ["--address", "a", "--address"]),
    ]
    SCRIPT = ('takeOption --address "$@"; echo "$optioned"; echo "[$optionValue]"; '
              'for r in "${rest[@]}"; do echo "[$r]"; done')

    def test_each_place(self):
        for name, arguments, value, rest in self.CASES:
            with self.subTest(name):
                done = common(self.SCRIPT, *arguments)
                self.assertEqual(done.returncode, 0, done.stderr)
                lines = done.stdout.splitlines()
                self.assertEqual(int(lines[0]), 0 if value is None else 1)
                self.assertEqual(lines[1], f"[{value or ''}]")
                self.assertEqual(lines[2:], [f"[{r}]" for r in rest])

    def test_a_missing_value_is_two_for_the_caller(self):
        for name, arguments in self.MISSING:
            with self.subTest(name):
                done = common('takeOption --address "$@" || echo "status $?"', *arguments)
                self.assertEqual(done.stdout, "status 2\n")


class TakeArch(unittest.TestCase):
    def test_the_architectures_a_package_script_takes(self):
        own = native()
        self.assertTrue(own)
        # (name, arguments, the architecture or None when refused with 2, the rest)
        cases = [
            ("absent: the machine's", ["out"], own, ["out"]),
            ("arm64 first", ["--arch", "arm64", "out"], "arm64", ["out"]),
            ("arm64 last", ["out", "--arch", "arm64"], "arm64", ["out"]),
            ("the machine's own", ["--arch", own], own, []),
            ("another", ["out", "--arch", "sparc"], None, None),
            ("no value", ["out", "--arch"], None, None),
        ]
        script = 'takeArch make-deb "$@"; echo "$arch"; for r in "${rest[@]}"; do echo "[$r]"; done'
        for name, arguments, arch, rest in cases:
            with self.subTest(name):
                done = common(script, *arguments)
                if arch is None:
                    self.assertEqual((done.returncode, done.stdout), (2, ""))
                    self.assertTrue(done.stderr.startswith("make-deb: --arch "), done.stderr)
                    self.assertIn("arm64 or " + own, done.stderr)
                else:
                    self.assertEqual(done.returncode, 0, done.stderr)
                    self.assertEqual(done.stdout.splitlines(), [arch] + [f"[{r}]" for r in rest])


class OnlyCacheValues(unittest.TestCase):
    def test_anything_but_a_cache_value_is_the_usage_and_two(self):
        # (name, arguments, accepted)
        cases = [
            ("none", [], True),
            ("cache values", ["-DA=1", "-DB:BOOL=ON"], True),
            ("a word among them", ["-DA=1", "b"], False),
            ("an option", ["--bogus"], False),
            ("a generator", ["-G", "Ninja"], False),
        ]
        for name, arguments, accepted in cases:
            with self.subTest(name):
                done = common('onlyCacheValues "usage: x" "$@"; echo passed', *arguments)
                if accepted:
                    self.assertEqual((done.returncode, done.stdout, done.stderr), (0, "passed\n", ""))
                else:
                    self.assertEqual((done.returncode, done.stdout, done.stderr), (2, "", "usage: x\n"))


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

    def test_the_package_script_takes_its_arch_on_either_side(self):
        # A folder that is not there fails the run (1) just after the
        # arguments are read, before anything is installed or built: so
        # --arch and OUTDIR were each taken for what they are.
        deb = os.path.join(ROOT, "scripts", "make-deb")
        with tempfile.TemporaryDirectory() as folder:
            missing = os.path.join(folder, "missing")
            for arguments in (["--arch", native(), missing], [missing, "--arch", native()]):
                with self.subTest(" ".join(arguments)):
                    done = run(deb, *arguments)
                    self.assertEqual((done.returncode, done.stderr),
                                     (1, f"make-deb: {missing} is not a folder\n"))
            for arguments in ([missing, "--arch"], [missing, "--arch", "sparc"]):
                with self.subTest(" ".join(arguments)):
                    self.assertEqual(run(deb, *arguments).returncode, 2)

    def test_the_build_scripts_refuse_a_bad_line_wherever_it_goes_wrong(self):
        # Each is refused before anything is installed; the build itself
        # is too dear for this tier.
        cases = [
            ("build-web", ["-DX=1", "--address"]),
            ("build-web", ["--address", "https://a/", "-DX=1", "stray"]),
            ("build-web", ["-DX=1", "--address", "https://a/", "--bogus"]),
            ("build-windows", ["-DX=1", "--no-cache", "stray"]),
            ("build-arm64", ["stray", "--no-tests"]),
        ]
        for name, arguments in cases:
            with self.subTest(" ".join([name, *arguments])):
                done = run(os.path.join(ROOT, "scripts", name), *arguments)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertTrue(done.stderr.startswith(f"usage: scripts/{name} "), done.stderr)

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
