# Cross-builds Lapline for 64-bit ARM (the phones' CPU) with Debian's cross
# compiler against a folder of Debian's arm64 packages (scripts/arm64 makes it);
# the host's own libraries are never looked at. Tests run under qemu.
# Pass -DLAPLINE_SYSROOT=<folder> (the toolchain file is read before the cache).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# try_compile reads this file again in the same process without our cache
# variables: hand the folder on through the environment and to try_compile.
if(NOT LAPLINE_SYSROOT)
  set(LAPLINE_SYSROOT "$ENV{LAPLINE_SYSROOT}")
endif()
set(ENV{LAPLINE_SYSROOT} "${LAPLINE_SYSROOT}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LAPLINE_SYSROOT)
if(NOT LAPLINE_SYSROOT OR NOT IS_DIRECTORY "${LAPLINE_SYSROOT}/usr/lib/aarch64-linux-gnu")
  message(FATAL_ERROR "No arm64 sysroot at '${LAPLINE_SYSROOT}': run scripts/arm64, which makes one.")
endif()
set(CMAKE_SYSROOT "${LAPLINE_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH "${LAPLINE_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must read the sysroot's .pc files and prefix their paths with it.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${LAPLINE_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
  "${LAPLINE_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${LAPLINE_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Test programs (and gtest's test discovery) run through user-mode emulation.
set(CMAKE_CROSSCOMPILING_EMULATOR "qemu-aarch64;-L;${LAPLINE_SYSROOT}")

# Package configs (SDL2's) name the sysroot's /usr/include outright; on the
# command line it would go before the C++ headers and break their
# #include_next. Mark it as the compiler's own once the compilers are known.
set(CMAKE_PROJECT_INCLUDE "${CMAKE_CURRENT_LIST_DIR}/aarch64-after-project.cmake")
