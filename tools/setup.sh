#!/usr/bin/env bash
# Set-up, build and run for a Debian machine (root, or a user with sudo).
#   tools/setup.sh run    install what is missing, build, run the main job
#   tools/setup.sh test   install what is missing, build, run every test
#                         (the normal build's tests, then the unit and
#                         whole-process tests of the sanitizer build, then
#                         the fuzz corpus replay)
# Packages already installed are not touched, so a second run only builds.
set -euo pipefail
mode=${1:-run}
case "$mode" in run|test) ;; *) echo "usage: $0 run|test" >&2; exit 2 ;; esac
cd "$(dirname "$0")/.."
root=$(pwd)

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"
  elif command -v sudo >/dev/null; then sudo "$@"
  else echo "setup: $* needs root (or sudo)" >&2; exit 1
  fi
}

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

required=(g++-multilib lib32asan8 lib32ubsan1 libcrypt-dev:i386 cmake ninja-build googletest python3
          gnucobol3 clang-14 libclang-rt-14-dev  # gnucobol3: the zoned and packed fields the informats read back; clang: the fuzz build
          ksh)  # ksh: /bin/ksh, the shell of host command tasks when SHELL is unset
optional=(libjemalloc-dev:i386 libmimalloc-dev:i386)  # memory benchmark only
missing=()
for p in "${required[@]}" "${optional[@]}"; do installed "$p" || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  dpkg --print-foreign-architectures | grep -qx i386 || as_root dpkg --add-architecture i386
  as_root apt-get update -q
  need=()
  for p in "${required[@]}"; do installed "$p" || need+=("$p"); done
  if [ ${#need[@]} -gt 0 ]; then
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${need[@]}" </dev/null
  fi
  for p in "${optional[@]}"; do
    installed "$p" || as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$p" </dev/null \
      || echo "setup: $p not installed; the memory benchmark leaves it out" >&2
  done
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$root" -B "$root/build" -G Ninja
ninja -C "$root/build"

if [ "$mode" = run ]; then
  # The main job: the executable boots the kernel library, starts its
  # subsystems, runs the sample program through the stand-in main image
  # QELXKERN (its log goes to standard output) and ends with its exit code.
  # Arguments after "run" replace the sample program.
  set +e
  if [ $# -gt 1 ]; then args=("${@:2}"); else args=("$root/platform/images/samples/hello.qel"); fi
  # The build's installation root names the message library (option MSG).
  ZNPATH="$root/build/zn" "$root/build/qel" -config "$root/build/install/qelv9.cfg" \
    -path "$root/build/images" "${args[@]}" </dev/null
  rc=$?
  set -e
  echo "qel ended with exit code $rc"
  exit $rc
fi

ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
# The sanitizer build (AddressSanitizer and UndefinedBehaviorSanitizer, 32-bit) runs the unit
# tests and the whole-process cases, so a memory fault on a road a user takes is caught.
cmake -S "$root" -B "$root/build-asan" -G Ninja -DQEL_SANITIZE=ON -DQEL_BUILD_BENCH=OFF
ninja -C "$root/build-asan"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  ctest --test-dir "$root/build-asan" -L '^(unit|run)$' --output-on-failure -j "$jobs"
# The fuzz build (clang-14, libFuzzer with both sanitizers) replays the
# committed corpus of every fuzz target; a crash or a sanitizer report fails.
cmake -C "$root/tests/fuzz/fuzz-build.cmake" -S "$root" -B "$root/build-fuzz" -G Ninja
ninja -C "$root/build-fuzz" qel_fuzz_targets
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  ctest --test-dir "$root/build-fuzz" -L fuzz --output-on-failure -j "$jobs"
echo "setup: all tests passed"
