# SPDX-License-Identifier: MIT
# windows.cmake - the Windows build, cross-built with mingw-w64.
#
# Included by the top-level CMakeLists.txt when the toolchain is
# cmake/mingw-w64.cmake (scripts/build-windows sets it up): the demo, the
# capture tool and the frame tool, their unit tests (run under Wine), and
# the portable zip and installer. The picture and song generators only
# make committed files and are not built here.

# Windows executables have no ifunc, which target_clones needs to pick a
# clone at load time: the row loops are built once, for the baseline, whose
# frames the test command checks against the AVX2 clones' on Linux.
add_compile_definitions(ORVANELLE_NO_CLONES)
# Linked whole: GCC's and winpthreads' runtimes inside each program, so
# that it needs only Windows' own DLLs.
add_link_options(-static -static-libgcc -static-libstdc++)

find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
pkg_check_modules(OPENMPT REQUIRED IMPORTED_TARGET libopenmpt)
# Linked statically, libopenmpt needs the system libraries its .pc file
# lists as private.
set(openmpt_private ${OPENMPT_STATIC_LIBRARIES})
list(REMOVE_ITEM openmpt_private openmpt)
set_property(TARGET PkgConfig::OPENMPT APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${openmpt_private})
find_package(PNG REQUIRED)
include(CTest)

add_subdirectory(src)
add_subdirectory(tools/command)
add_subdirectory(tools/output)
add_subdirectory(tools/capture)
add_subdirectory(tools/frames)
add_subdirectory(packaging/windows)
if(BUILD_TESTING)
  find_package(GTest REQUIRED CONFIG)
  add_subdirectory(tests)
endif()
