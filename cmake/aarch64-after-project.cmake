# Read at the end of project() in an aarch64 cross build (cmake/aarch64.cmake):
# the sysroot's include folders are the compiler's implicit ones, so CMake must
# never pass them as -isystem.
foreach(lang C CXX)
  list(APPEND CMAKE_${lang}_IMPLICIT_INCLUDE_DIRECTORIES
    "${CMAKE_SYSROOT}/usr/include" "${CMAKE_SYSROOT}/usr/include/aarch64-linux-gnu")
endforeach()
