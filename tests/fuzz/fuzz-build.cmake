# Initial cache of the fuzz build:
#   cmake -C tests/fuzz/fuzz-build.cmake -S . -B build-fuzz -G Ninja
# Debian's clang-14 with its i386 run-times (libclang-rt-14-dev); every
# target carries coverage for the fuzzer and both sanitizers, a report of
# undefined behaviour ends the run like a memory fault.
set(CMAKE_C_COMPILER clang-14 CACHE STRING "")
set(CMAKE_CXX_COMPILER clang++-14 CACHE STRING "")
set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "")
set(QEL_FUZZ ON CACHE BOOL "")
set(QEL_SANITIZE ON CACHE BOOL "")
set(QEL_BUILD_BENCH OFF CACHE BOOL "")
set(CMAKE_C_FLAGS "-fsanitize=fuzzer-no-link -fno-sanitize-recover=undefined" CACHE STRING "")
set(CMAKE_CXX_FLAGS "-fsanitize=fuzzer-no-link -fno-sanitize-recover=undefined" CACHE STRING "")
