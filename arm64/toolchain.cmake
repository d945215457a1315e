# A cross build for 64-bit ARM Linux (Debian's arm64) with Debian's aarch64
# compiler (g++-aarch64-linux-gnu) against an arm64 root of Debian packages,
# LORPAVIN_ARM64_ROOT, that arm64/make_root.sh makes. Its programs run on
# this machine through qemu-user (qemu-aarch64-static -L the root), which
# ctest and the tests use; its icons are drawn by a native build's tools
# (LORPAVIN_HOST_REPLAY, LORPAVIN_HOST_ICON in data/CMakeLists.txt).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Also seen by the compiler checks, which read this file anew.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LORPAVIN_ARM64_ROOT)
if(NOT LORPAVIN_ARM64_ROOT OR NOT IS_DIRECTORY "${LORPAVIN_ARM64_ROOT}/usr/include")
  message(FATAL_ERROR "LORPAVIN_ARM64_ROOT names no arm64 root (${LORPAVIN_ARM64_ROOT}): make one with arm64/make_root.sh")
endif()
set(CMAKE_SYSROOT "${LORPAVIN_ARM64_ROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${LORPAVIN_ARM64_ROOT}")
set(ENV{PKG_CONFIG_LIBDIR} "${LORPAVIN_ARM64_ROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${LORPAVIN_ARM64_ROOT}/usr/share/pkgconfig")

# The Debian architecture, and where the root's shared libraries are, for
# the package's dependencies (package/CMakeLists.txt).
set(LORPAVIN_DEBIAN_ARCH arm64)
set(LORPAVIN_ROOT_LIBRARY_DIRS "${LORPAVIN_ARM64_ROOT}/lib/aarch64-linux-gnu"
    "${LORPAVIN_ARM64_ROOT}/usr/lib/aarch64-linux-gnu")

# The emulator: the static qemu-user, so that the root's own dynamic loader
# runs the programs, found by -L. The leak checker cannot stop the threads
# of a process under qemu-user, so a sanitized build checks without it; the
# sanitizers read their options from /proc/self/environ, which under
# qemu-user is the emulator's own environment.
find_program(LORPAVIN_QEMU qemu-aarch64-static)
if(LORPAVIN_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR env ASAN_OPTIONS=detect_leaks=0 ${LORPAVIN_QEMU} -L ${LORPAVIN_ARM64_ROOT})
endif()
