# Initial cache of the fuzz build:
#   cmake -C tests/fuzz/fuzz-build.cmake -S . -B build-fuzz -G Ninja
# Debian's clang-14 with its i386 run-times (libclang-rt-14-dev); every
# target carries coverage for the fuzzer and both sanitizers (QEL_SANITIZE=1
# as in the sanitizer build: pools poisoned, context switches announced),
# and a report of undefined behaviour ends the run like a memory fault
# (calls through a function pointer of another type included). The flags
# are given here rather than through QEL_SANITIZE, whole.
set(CMAKE_C_COMPILER clang-14 CACHE STRING "" FORCE)
set(CMAKE_CXX_COMPILER clang++-14 CACHE STRING "" FORCE)
set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
set(QEL_FUZZ ON CACHE BOOL "" FORCE)
set(QEL_SANITIZE OFF CACHE BOOL "" FORCE)
set(QEL_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(qel_fuzz_flags "-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -DQEL_SANITIZE=1")
set(CMAKE_C_FLAGS "${qel_fuzz_flags}" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS "${qel_fuzz_flags}" CACHE STRING "" FORCE)
