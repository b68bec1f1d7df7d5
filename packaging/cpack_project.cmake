# SPDX-License-Identifier: MIT
# cpack_project.cmake - read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE).
#
# dpkg-shlibdeps, which CPack runs for Depends, takes the architecture from
# DEB_HOST_ARCH, else from the machine: set to the package's, a cross-built
# package's programs are read with that architecture's objdump (the arm64
# binutils' aarch64-linux-gnu-objdump) and their libraries looked up in its
# multiarch folders and packages. Natively it is the machine's own anyway.
if(CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  set(ENV{DEB_HOST_ARCH} ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
endif()
