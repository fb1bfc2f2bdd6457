#!/usr/bin/env bash
# A fuzzing campaign over the fuzz targets of tests/fuzz, in the fuzz build
# (build-fuzz/, clang-14 with both sanitizers).
#   tools/fuzz-campaign.sh [-t SECONDS] [-j JOBS] [TARGET...]
# Each target (default: all) is fuzzed for SECONDS (default 300) with JOBS
# workers (default 4; at most 6) from its committed corpus. The inputs it
# found are then merged into the committed corpus: only those that reach
# edges the corpus does not, the smallest of those that reach the same
# (libFuzzer's -merge=1 on edges; names are content hashes). Crashing
# inputs are not added: they stay in build-fuzz/campaign/TARGET/artifacts/
# with the fuzzer's log beside them, to be committed together with a fix.
# Exit code: 0, or 1 when any target crashed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
secs=300 jobs=4
while getopts "t:j:" o; do
  case "$o" in
    t) secs=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) echo "usage: $0 [-t SECONDS] [-j JOBS] [TARGET...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
case "$secs$jobs" in *[!0-9]*) echo "$0: SECONDS and JOBS are whole numbers" >&2; exit 2 ;; esac
[ "$jobs" -ge 1 ] && [ "$jobs" -le 6 ] || { echo "$0: JOBS must be 1 to 6" >&2; exit 2; }

all=(fuzz_optstring fuzz_cfgfile fuzz_envopts fuzz_cmdline)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
for t in "${targets[@]}"; do
  [ -d "$root/tests/fuzz/corpus/$t" ] || { echo "$0: no target $t (one of: ${all[*]})" >&2; exit 2; }
done

cmake -C "$root/tests/fuzz/fuzz-build.cmake" -S "$root" -B "$root/build-fuzz" -G Ninja >/dev/null
ninja -C "$root/build-fuzz" -j6 qel_fuzz_targets

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:quarantine_size_mb=64}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for t in "${targets[@]}"; do
  bin="$root/build-fuzz/tests/fuzz/$t"
  corpus="$root/tests/fuzz/corpus/$t"
  work="$root/build-fuzz/campaign/$t"
  mkdir -p "$work/found" "$work/artifacts"
  rm -f "$work"/fuzz-*.log
  before=$(ls "$corpus" | wc -l)
  echo "fuzz-campaign: $t for ${secs}s with $jobs jobs"
  start=$(date +%s)
  # New inputs go to found/ (first corpus directory); the committed corpus
  # is only read. Standard output of the system (ECHO) is dropped.
  set +e
  (cd "$work" && TMPDIR="$work" "$bin" -max_total_time="$secs" -jobs="$jobs" -workers="$jobs" \
     -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
     "$work/found" "$corpus" >"$work/fuzz.log" 2>&1)
  rc=$?
  set -e
  end=$(date +%s)
  crashes=$(ls "$work/artifacts" | grep -E '^(crash|leak|timeout|oom)-' | wc -l || true)
  # Merge: the inputs that reach edges the committed corpus does not, the
  # smallest first (edges only, not hit counts, so that the corpus stays
  # small).
  TMPDIR="$work" "$bin" -merge=1 -use_counters=0 -close_fd_mask=1 "$corpus" "$work/found" >"$work/merge.log" 2>&1 || true
  after=$(ls "$corpus" | wc -l)
  # One log per job; fuzz.log repeats their final figures.
  execs=$(cat "$work"/fuzz-*.log 2>/dev/null | grep -o 'stat::number_of_executed_units: *[0-9]*' \
          | awk '{s += $2} END {print s + 0}')
  echo "fuzz-campaign: $t ran $((end - start))s, $execs inputs, corpus $before -> $after, $crashes crashing input(s) (fuzzer exit $rc)"
  if [ "$crashes" -gt 0 ]; then
    status=1
    ls "$work/artifacts" | sed "s|^|  $work/artifacts/|"
  fi
done
exit $status
