# SPDX-License-Identifier: MIT
# aarch64-linux-gnu.cmake - cross-builds for arm64 Debian (a Raspberry Pi's
# Raspberry Pi OS among them) on an x86-64 Debian, with Debian's Clang.
#
# Clang rather than GCC's cross compiler: gcc-12-aarch64-linux-gnu cannot be
# installed beside g++-multilib, which the song check's 32-bit build needs,
# while Clang targets arm64 as it is, with the arm64 multiarch packages
# (scripts/packages-arm64.txt) for the headers, libraries and GCC's start
# files, and the arm64 binutils for the linker. CMake finds the libraries
# under /usr/lib/aarch64-linux-gnu by the compiler's own multiarch name; no
# sysroot is needed.
#
# The tests and the tools' runs go through qemu-user, which loads each
# program with the multiarch loader (/lib/ld-linux-aarch64.so.1) and so
# with the same C library as every library it links. qemu's -L (or
# QEMU_LD_PREFIX) is never given: it would load libc6-arm64-cross's loader,
# a different build of the C library from the multiarch one, and a
# program's first thread then hangs.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ORVANELLE_ARM64_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${ORVANELLE_ARM64_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${ORVANELLE_ARM64_TRIPLE})
# LLVM's archiver reads any target's objects; the install's strip, the
# package's objcopy and dpkg-shlibdeps' objdump are the arm64 binutils'.
find_program(CMAKE_AR llvm-ar REQUIRED)
find_program(CMAKE_RANLIB llvm-ranlib REQUIRED)
find_program(CMAKE_STRIP ${ORVANELLE_ARM64_TRIPLE}-strip REQUIRED)
find_program(CMAKE_OBJCOPY ${ORVANELLE_ARM64_TRIPLE}-objcopy REQUIRED)
find_program(CMAKE_OBJDUMP ${ORVANELLE_ARM64_TRIPLE}-objdump REQUIRED)

# pkg-config reads the arm64 libraries' .pc files, and the shared ones.
set(ENV{PKG_CONFIG_LIBDIR}
    /usr/lib/${ORVANELLE_ARM64_TRIPLE}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

find_program(ORVANELLE_QEMU_AARCH64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ORVANELLE_QEMU_AARCH64})
# The arm64 programs' loader, from libc6:arm64: run under the emulator with
# --list, it lists what a program loads, where the machine's ldd cannot.
set(ORVANELLE_TARGET_LOADER /lib/ld-linux-aarch64.so.1 CACHE FILEPATH
    "The target's dynamic loader, which lists a program's libraries")
