#!/usr/bin/env bash
# Runs the libFuzzer targets of a build made with -DGEM_BUILD_FUZZ=ON, each
# for a bounded time:
#
#   tools/run_fuzzers.sh <build folder> <seconds per target> [target ...] [target=seconds ...]
#
# Every program named *_seeds in the build's tests/fuzz/ folder first writes
# its seed corpora (one folder per target, named after it) under
# <build folder>/fuzz-corpus/; then every target named fuzz_* there (or
# those named on the command line) runs on its folder, which keeps what the
# run adds for the next one. The targets run side by side (each run of
# libFuzzer is one process on one core), so the whole run takes about as
# long as its longest target. A target that finds a crash, a hang or a broken
# promise makes the script fail with its status once every run has ended;
# the input that did it is left in <build folder>/fuzz-findings/. A reader added later joins by adding a
# fuzz_* target (and, for its seeds, a *_seeds program) to tests/fuzz/.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 <build folder> <seconds per target> [target ...] [target=seconds ...]" >&2
  exit 2
fi
build=$1
seconds=$2
shift 2

bin="$build/tests/fuzz"
corpus="$build/fuzz-corpus"
findings="$build/fuzz-findings"
mkdir -p "$corpus" "$findings"

for seeds in "$bin"/*_seeds; do
  [ -x "$seeds" ] && "$seeds" "$corpus"
done

# Named targets restrict the run to them; name=seconds only gives a target
# its own time, so arguments that are all of that form keep every target.
declare -A own_time=()
targets=()
for arg in "$@"; do
  if [[ "$arg" == *=* ]]; then own_time[${arg%%=*}]=${arg#*=}; else targets+=("$arg"); fi
done
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$bin"/fuzz_*; do
    [ -x "$t" ] && targets+=("$(basename "$t")")
  done
fi

# One target's run: its output, filtered to the lines worth keeping, goes to
# a log that is printed when every run has ended, so that runs side by side
# do not interleave their lines.
fuzz_one() {
  local name=$1 time=$2
  set +e
  mkdir -p "$corpus/$name"
  echo "== $name: ${time} s"
  # Inputs up to 256 KiB (the seeds of big stones are larger than
  # libFuzzer's default); a single input that takes 20 s is a hang.
  "$bin/$name" -max_total_time="$time" -timeout=20 -rss_limit_mb=2048 -max_len=262144 \
    -print_final_stats=1 -artifact_prefix="$findings/$name-" "$corpus/$name" 2>&1 |
    grep -E "^(==|#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss_mb|SUMMARY|broken promise|ERROR)"
  return "${PIPESTATUS[0]}"
}

names=()
pids=()
for name in "${targets[@]}"; do
  time=${own_time[$name]:-$seconds}
  fuzz_one "$name" "$time" > "$findings/$name.log" 2>&1 &
  names+=("$name")
  pids+=("$!")
done

failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  set +e
  wait "${pids[$i]}"
  status=$?
  set -e
  cat "$findings/$name.log"
  if [ "$status" -ne 0 ]; then
    echo "$name failed (status $status); inputs in $findings" >&2
    failed=$status
  fi
done
exit "$failed"
