# SPDX-License-Identifier: MIT
"""Plants faults for scripts/check-outside-files and checks that it names
each one: a package left out of the lists (the font, a program a test runs,
a library the build links), a file that no package holds, a font said to be
in a package that does not hold it; and that what a listed package pulls in
passes without being listed.

    outside_files_test.py CHECK BUILD/CMakeCache.txt
"""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = CACHE = None
ROOT = None
ITALIC = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf"


def listed(name):
    with open(os.path.join(ROOT, "scripts", name)) as file:
        return [line.strip() for line in file if line.strip() and not line.startswith("#")]


class Fixture(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def write(self, name, text):
        path = os.path.join(self.folder.name, name)
        with open(path, "w") as file:
            file.write(text)
        return path

    # Exit status and output of the check over these lists (package names).
    def check(self, packages, cache=None, fonts=None):
        lists = self.write("packages.txt", "# fixture\n" + "\n".join(packages) + "\n")
        command = [sys.executable, CHECK, "--cache", cache or CACHE, "--lists", lists]
        if fonts:
            command += ["--fonts", fonts]
        done = subprocess.run(command, capture_output=True, text=True, timeout=300)
        return done.returncode, done.stdout + done.stderr

    # A cache of the given FILEPATH entries, and a generated file that uses them.
    def fixtureCache(self, entries):
        build = os.path.join(self.folder.name, "build")
        os.makedirs(build)
        with open(os.path.join(build, "CMakeCache.txt"), "w") as file:
            for name, value in entries.items():
                file.write(f"{name}:FILEPATH={value}\n")
        with open(os.path.join(build, "CTestTestfile.cmake"), "w") as file:
            file.write("\n".join(f'add_test(t "{v}")' for v in entries.values()) + "\n")
        return os.path.join(build, "CMakeCache.txt")


class LeftOutPackages(Fixture):
    # Each row: a package taken out of the real lists, that no other listed
    # package pulls in, and a file it holds that the check must then name:
    # a font, programs the tests run, a library's CMake files, a library on
    # the link line.
    CASES = [
        ("fonts-dejavu-extra", ITALIC),
        ("xdotool", "/usr/bin/xdotool"),
        ("ffmpeg", "/usr/bin/ffprobe"),
        ("libbenchmark-dev", "/cmake/benchmark"),
        ("libebur128-dev", "/libebur128.so"),
    ]

    def test_real_lists_pass(self):
        status, output = self.check(listed("packages.txt") + listed("packages-test.txt") +
                                    listed("packages-web.txt") + listed("packages-windows.txt"))
        self.assertEqual(status, 0, output)

    def test_each_left_out_package_is_named_with_its_file(self):
        everything = (listed("packages.txt") + listed("packages-test.txt") +
                      listed("packages-web.txt") + listed("packages-windows.txt"))
        with open(CACHE) as cache:
            entries = cache.read()
        for package, file in self.CASES:
            with self.subTest(package=package):
                # A build that left a tier out found none of its programs,
                # so there is nothing of them for the check to name.
                if file.startswith("/usr/bin/") and "=" + file + "\n" not in entries:
                    self.skipTest(f"this build left out the tests that run {file}")
                status, output = self.check([p for p in everything if p != package])
                self.assertEqual(status, 1, output)
                named = [line for line in output.splitlines() if file in line]
                self.assertTrue(named, output)
                self.assertTrue(all(package in line for line in named), output)


class PlantedFiles(Fixture):
    def test_a_file_no_package_holds(self):
        stray = self.write("stray-tool", "#!/bin/sh\n")
        cache = self.fixtureCache({"STRAY_TOOL": stray})
        status, output = self.check(["cmake"], cache, self.write("fonts.h", ""))
        self.assertEqual(status, 1, output)
        self.assertIn(f"{stray} (cache entry STRAY_TOOL) belongs to no Debian package", output)

    def test_what_a_listed_package_pulls_in_passes_and_nothing_else(self):
        # zlib.h is zlib1g-dev's, a dependency of libpng-dev.
        cache = self.fixtureCache({"ZLIB_HEADER": "/usr/include/zlib.h"})
        fonts = self.write("fonts.h", "")
        self.assertEqual(self.check(["libpng-dev"], cache, fonts)[0], 0)
        status, output = self.check(["cmake"], cache, fonts)
        self.assertEqual(status, 1, output)
        self.assertIn("/usr/include/zlib.h (cache entry ZLIB_HEADER) is in zlib1g-dev", output)

    def test_an_entry_nothing_uses_is_left_out(self):
        cache = self.fixtureCache({})
        with open(cache, "a") as file:
            file.write("UNUSED_FIND:FILEPATH=/usr/include/zlib.h\n")
        self.assertEqual(self.check(["cmake"], cache, self.write("fonts.h", ""))[0], 0)

    def test_a_font_said_to_be_in_the_wrong_package(self):
        fonts = self.write("fonts.h", f'FontFile f = {{"{ITALIC}", "fonts-dejavu-core"}};\n')
        status, output = self.check(["fonts-dejavu-core", "fonts-dejavu-extra"],
                                    self.fixtureCache({}), fonts)
        self.assertEqual(status, 1, output)
        self.assertIn("said to be in fonts-dejavu-core, but fonts-dejavu-extra holds it", output)


if __name__ == "__main__":
    CHECK, CACHE = sys.argv.pop(1), sys.argv.pop(1)
    ROOT = os.path.dirname(os.path.dirname(os.path.abspath(CHECK)))
    unittest.main()
