# SPDX-License-Identifier: MIT
"""Plants faults for scripts/check-outside-files and checks that it names
each one: a package left out of the lists (the font, a program a test runs,
a library the build links), a file that no package holds, a font said to be
in a package that does not hold it, a library of another architecture's
package than the one listed; and that what a listed package pulls in passes
without being listed.

    outside_files_test.py CHECK BUILD/CMakeCache.txt DPKG_ARCHITECTURE MULTIARCH

MULTIARCH is the build's multiarch name (x86_64-linux-gnu, or
aarch64-linux-gnu for the arm64 build, whose libraries come from the arm64
packages, NAME:arm64); DPKG_ARCHITECTURE is dpkg-architecture, which turns
it into Debian's architecture.
"""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = CACHE = DPKG_ARCHITECTURE = None
ROOT = None
ITALIC = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf"
# ":ARCH" after the names of the build's library packages when they are
# not the machine's own architecture's, else "".
QUALIFIER = ""
LISTS = ["packages.txt", "packages-test.txt", "packages-web.txt", "packages-windows.txt",
         "packages-arm64.txt"]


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

    # A cache of the given FILEPATH entries, and a generated file that uses
    # them, in a build folder of that name.
    def fixtureCache(self, entries, name="build"):
        build = os.path.join(self.folder.name, name)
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
    # The libraries are the build's architecture's: in the arm64 build, the
    # machine's own libebur128-dev, still listed, must not stand in for the
    # arm64 one left out.
    def cases(self):
        return [
            ("fonts-dejavu-extra", ITALIC),
            ("xdotool", "/usr/bin/xdotool"),
            ("ffmpeg", "/usr/bin/ffprobe"),
            ("libbenchmark-dev" + QUALIFIER, "/cmake/benchmark"),
            ("libebur128-dev" + QUALIFIER, "/libebur128.so"),
        ]

    def test_real_lists_pass(self):
        status, output = self.check([p for name in LISTS for p in listed(name)])
        self.assertEqual(status, 0, output)

    def test_each_left_out_package_is_named_with_its_file(self):
        everything = [p for name in LISTS for p in listed(name)]
        with open(CACHE) as cache:
            entries = cache.read()
        for package, file in self.cases():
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

    def test_a_library_passes_only_through_its_own_architectures_package(self):
        # libpng.so of each architecture: the machine's own passes by the
        # plain name, the arm64 one only by libpng-dev:arm64.
        native = subprocess.run([DPKG_ARCHITECTURE, "-q", "DEB_HOST_MULTIARCH"],
                                capture_output=True, text=True, check=True).stdout.strip()
        arm64 = "/usr/lib/aarch64-linux-gnu/libpng.so"
        if not os.path.exists(arm64):
            self.skipTest("libpng-dev:arm64 is not installed (scripts/build-arm64 installs it)")
        fonts = self.write("fonts.h", "")
        own = self.fixtureCache({"PNG_LIBRARY": f"/usr/lib/{native}/libpng.so"})
        self.assertEqual(self.check(["libpng-dev"], own, fonts)[0], 0)
        other = self.fixtureCache({"PNG_LIBRARY": arm64}, "build-arm64")
        status, output = self.check(["libpng-dev"], other, fonts)
        self.assertEqual(status, 1, output)
        self.assertIn(f"{arm64} (cache entry PNG_LIBRARY) is in libpng-dev:arm64", output)
        self.assertEqual(self.check(["libpng-dev:arm64"], other, fonts)[0], 0, output)

    def test_a_font_said_to_be_in_the_wrong_package(self):
        fonts = self.write("fonts.h", f'FontFile f = {{"{ITALIC}", "fonts-dejavu-core"}};\n')
        status, output = self.check(["fonts-dejavu-core", "fonts-dejavu-extra"],
                                    self.fixtureCache({}), fonts)
        self.assertEqual(status, 1, output)
        self.assertIn("said to be in fonts-dejavu-core, but fonts-dejavu-extra holds it", output)


if __name__ == "__main__":
    CHECK, CACHE, DPKG_ARCHITECTURE = sys.argv.pop(1), sys.argv.pop(1), sys.argv.pop(1)
    multiarch = sys.argv.pop(1)
    ROOT = os.path.dirname(os.path.dirname(os.path.abspath(CHECK)))
    arch = subprocess.run([DPKG_ARCHITECTURE, "-t", multiarch, "-q", "DEB_HOST_ARCH"],
                          capture_output=True, text=True, check=True).stdout.strip()
    native = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                            check=True).stdout.strip()
    QUALIFIER = "" if arch == native else ":" + arch
    unittest.main()
