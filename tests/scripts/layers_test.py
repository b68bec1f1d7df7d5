# SPDX-License-Identifier: MIT
"""Plants includes that look up or sideways for scripts/check-layers and
checks that it names each one, and that it passes the checkout as it is.

    layers_test.py CHECK CHECKOUT
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = ROOT = None


def check(root):
    done = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True,
                          text=True, timeout=120)
    return done.returncode, done.stdout + done.stderr


class Checkout(unittest.TestCase):
    def test_the_checkout_keeps_its_layers(self):
        status, output = check(ROOT)
        self.assertEqual((status, output), (0, ""))

    def test_an_include_planted_upwards_in_a_copy_fails(self):
        with tempfile.TemporaryDirectory() as folder:
            for top in ("src", "tools", "bench"):
                shutil.copytree(os.path.join(ROOT, top), os.path.join(folder, top))
            frame = os.path.join(folder, "src", "core", "frame.cpp")
            with open(frame, "a") as file:
                file.write('#include "timeline/loop.h"\n')
            status, output = check(folder)
            self.assertEqual(status, 1)
            self.assertRegex(output, r"src/core/frame\.cpp:\d+: core may not include timeline/loop\.h")
            self.assertEqual(len(output.splitlines()), 1, output)


class PlantedIncludes(unittest.TestCase):
    # (name, file written, what it includes, whether the check must name it)
    CASES = [
        ("core looks up to the effects", "src/core/a.cpp", "effects/b.h", True),
        ("effects look down to core", "src/effects/a.cpp", "core/b.h", False),
        ("audio looks sideways to present", "src/audio/a.cpp", "present/b.h", True),
        ("present looks sideways to audio", "src/present/a.cpp", "audio/b.h", True),
        ("the scene looks up to a platform", "src/timeline/a.cpp", "platform/b.h", True),
        ("sdl looks sideways to web", "src/platform/sdl/a.cpp", "platform/web/b.h", True),
        ("sdl looks down to the contracts", "src/platform/sdl/a.cpp", "platform/b.h", False),
        ("the contracts look up to sdl", "src/platform/a.cpp", "platform/sdl/b.h", True),
        ("the demo looks into sdl", "src/demo/a.cpp", "platform/sdl/b.h", True),
        ("a tool looks at the demo", "tools/capture/a.cpp", "demo/b.h", True),
        ("a tool looks at the timeline", "tools/capture/a.cpp", "timeline/b.h", False),
        ("a tool reaches into another", "tools/capture/a.cpp", "../frames/b.h", True),
        ("a tool looks at the tools' output library", "tools/capture/a.cpp", "output/b.h", False),
        ("the scene looks at the tools' output library", "src/core/a.cpp", "output/b.h", True),
        ("the benchmark looks at the tools' output library", "bench/a.cpp", "output/b.h", True),
        ("the benchmark looks at the demo", "bench/a.cpp", "demo/b.h", True),
        ("a header that is nowhere", "src/core/a.cpp", "c.h", True),
    ]

    def test_each_planted_include(self):
        for name, source, header, reported in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                self.plant(folder, source, header)
                status, output = check(folder)
                self.assertEqual(status, 1 if reported else 0, output)
                if reported:
                    self.assertIn(f"may not include {header}", output)

    def test_a_header_beside_the_file_is_its_own(self):
        with tempfile.TemporaryDirectory() as folder:
            self.plant(folder, "tools/capture/a.cpp", "b.h", beside=True)
            self.assertEqual(check(folder), (0, ""))

    # Writes source including header, and the header where it names it.
    @staticmethod
    def plant(folder, source, header, beside=False):
        path = os.path.join(folder, source)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as file:
            file.write(f'#include "{header}"\n')
        if header == "c.h":
            return
        if beside or header.startswith(".."):
            target = os.path.join(os.path.dirname(path), header)
        elif header.startswith("output/"):
            target = os.path.join(folder, "tools", header)
        else:
            target = os.path.join(folder, "src", header)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        open(target, "w").close()


if __name__ == "__main__":
    CHECK, ROOT = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
