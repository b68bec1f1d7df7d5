# SPDX-License-Identifier: MIT
"""Plants includes that look up or sideways, kits' headers below the
platform, a folder the table lacks and CMake links the table forbids for
scripts/check-layers, and checks that it names each one, and that it
passes the checkout and its build as they are.

    layers_test.py CHECK CHECKOUT CMAKE LAYER-LINKS
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = ROOT = CMAKE = LINKS = None


def check(root, *more):
    done = subprocess.run([sys.executable, CHECK, "--root", root, *more], capture_output=True,
                          text=True, timeout=120)
    return done.returncode, done.stdout + done.stderr


def copyTable(folder):
    os.makedirs(os.path.join(folder, "src"), exist_ok=True)
    shutil.copy(os.path.join(ROOT, "src", "layers.json"), os.path.join(folder, "src"))


class Checkout(unittest.TestCase):
    def test_the_checkout_and_its_build_keep_their_layers(self):
        self.assertEqual(check(ROOT, "--links", LINKS), (0, ""))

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
        ("the benchmark looks at the demo", "bench/a.cpp", "demo/b.h", True),
        ("a header that is nowhere", "src/core/a.cpp", "c.h", True),
        ("the null platform looks down to the contracts", "src/platform/null/a.cpp",
         "platform/b.h", False),
        ("a tool looks at the tools' output library", "tools/capture/a.cpp", "output/b.h", False),
        ("a tool looks at the tools' command line", "tools/song/a.cpp", "command/b.h", False),
        ("the scene looks at the tools' output library", "src/core/a.cpp", "output/b.h", True),
        ("the benchmark looks at the tools' output library", "bench/a.cpp", "output/b.h", True),
        ("the output library looks at a tool", "tools/output/a.cpp", "../capture/b.h", True),
    ]

    # (name, file written, the header in angle brackets, whether it is named)
    KITS = [
        ("SDL in the effects", "src/effects/a.cpp", "SDL2/SDL.h", True),
        ("SDL's own name in the timeline", "src/timeline/a.cpp", "SDL.h", True),
        ("SDL's OpenGL header in present", "src/present/a.cpp", "SDL_opengl.h", True),
        ("libopenmpt in core", "src/core/a.cpp", "libopenmpt/libopenmpt.h", True),
        ("Emscripten in the contracts", "src/platform/a.cpp", "emscripten/emscripten.h", True),
        ("Emscripten in the demo", "src/demo/a.cpp", "emscripten.h", True),
        ("X11 in a tool", "tools/capture/a.cpp", "X11/Xlib.h", True),
        ("SDL on the web", "src/platform/web/a.cpp", "SDL.h", True),
        ("SDL in its platform", "src/platform/sdl/a.cpp", "SDL.h", False),
        ("libopenmpt in the decoder's layer", "src/audio/a.cpp", "libopenmpt/libopenmpt.h", False),
        ("Emscripten in its platform", "src/platform/web/a.cpp", "emscripten/emscripten.h", False),
        ("the C++ library anywhere", "src/core/a.cpp", "vector", False),
    ]

    def test_each_planted_include(self):
        for name, source, header, reported in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                self.plant(folder, source, header)
                status, output = check(folder)
                self.assertEqual(status, 1 if reported else 0, output)
                if reported:
                    self.assertIn(f"may not include {header}", output)

    def test_each_planted_kit_header(self):
        for name, source, header, reported in self.KITS:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                copyTable(folder)
                path = os.path.join(folder, source)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w") as file:
                    file.write(f"#include <{header}>\n")
                status, output = check(folder)
                self.assertEqual(status, 1 if reported else 0, output)
                if reported:
                    self.assertIn(f"may not include <{header}>", output)

    def test_a_folder_the_table_lacks_is_named(self):
        with tempfile.TemporaryDirectory() as folder:
            self.plant(folder, "src/platform/tv/a.cpp", "platform/b.h")
            self.plant(folder, "src/platform/tv/c.cpp", "platform/b.h")
            self.assertEqual(check(folder),
                             (1, "src/platform/tv/: no row for platform/tv in src/layers.json\n"))

    def test_a_header_beside_the_file_is_its_own(self):
        with tempfile.TemporaryDirectory() as folder:
            self.plant(folder, "tools/capture/a.cpp", "b.h", beside=True)
            self.assertEqual(check(folder), (0, ""))

    # Writes source including header, and the header where it names it.
    @staticmethod
    def plant(folder, source, header, beside=False):
        copyTable(folder)
        path = os.path.join(folder, source)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as file:
            file.write(f'#include "{header}"\n')
        if header == "c.h":
            return
        if beside or header.startswith(".."):
            target = os.path.join(os.path.dirname(path), header)
        elif header.split("/")[0] in ("output", "command"):
            target = os.path.join(folder, "tools", header)
        else:
            target = os.path.join(folder, "src", header)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        open(target, "w").close()


class PlantedLinks(unittest.TestCase):
    # Each layer's library as the table names it, and the lines planted into
    # its folder's CMakeLists.txt; EXPECTED is what the check must say, no
    # more: the links down, the demo's to a platform and the kits where they
    # belong pass.
    LIBRARIES = {
        "src/core": ("orvanelle_core", ["PRIVATE orvanelle_timeline", "PRIVATE orvanelle::timeline"]),
        "src/effects": ("orvanelle_effects", ["PUBLIC orvanelle_core", "PRIVATE SDL2::SDL2"]),
        "src/timeline": ("orvanelle_timeline", ["PUBLIC orvanelle_effects"]),
        "src/platform/sdl": ("orvanelle_platform_sdl",
                             ["PRIVATE SDL2::SDL2", "PUBLIC orvanelle_options"]),
        "src/demo": ("orvanelle_options", ["PRIVATE orvanelle_platform_sdl"]),
        "tools/capture": ("orvanelle_capture", ["PUBLIC orvanelle_timeline", "PRIVATE orvanelle_art"]),
        "tools/assets": ("orvanelle_art", ["PUBLIC orvanelle_effects"]),
    }
    EXPECTED = {
        "orvanelle_core (core) may not link orvanelle_timeline (timeline)",
        "orvanelle_effects (effects) may not link SDL2::SDL2 (SDL)",
        "orvanelle_platform_sdl (platform/sdl) may not link orvanelle_options (demo)",
        "orvanelle_capture (tools/capture) may not link orvanelle_art (tools/assets)",
    }

    def test_links_planted_in_cmake_are_named(self):
        with tempfile.TemporaryDirectory() as folder:
            copyTable(folder)
            folders = sorted(self.LIBRARIES)
            with open(os.path.join(folder, "CMakeLists.txt"), "w") as file:
                file.write("cmake_minimum_required(VERSION 3.25)\nproject(planted C)\n"
                           f"include({ROOT}/cmake/layer_links.cmake)\n"
                           "add_library(SDL2::SDL2 INTERFACE IMPORTED)\n"
                           + "".join(f"add_subdirectory({where})\n" for where in folders)
                           + "add_library(orvanelle::timeline ALIAS orvanelle_timeline)\n")
            for where, (library, links) in self.LIBRARIES.items():
                os.makedirs(os.path.join(folder, where))
                open(os.path.join(folder, where, "a.c"), "w").close()
                with open(os.path.join(folder, where, "CMakeLists.txt"), "w") as file:
                    file.write(f"add_library({library} STATIC a.c)\n" + "".join(
                        f"target_link_libraries({library} {link})\n" for link in links))
            build = os.path.join(folder, "build")
            configured = subprocess.run([CMAKE, "-S", folder, "-B", build], capture_output=True,
                                        text=True, timeout=120)
            self.assertEqual(configured.returncode, 0, configured.stdout + configured.stderr)
            status, output = check(folder, "--links", os.path.join(build, "layer-links.json"))
            self.assertEqual(status, 1)
            # The alias is the same upward link, told once.
            self.assertEqual(sorted(output.splitlines()), sorted(self.EXPECTED), output)


if __name__ == "__main__":
    CHECK, ROOT, CMAKE, LINKS = sys.argv[1:5]
    unittest.main(argv=sys.argv[:1], verbosity=2)
