#!/usr/bin/env bash
# Runs the libFuzzer targets of a build made with -DGEM_BUILD_FUZZ=ON, each
# for a bounded time:
#
#   tools/run_fuzzers.sh <build folder> <seconds per target> [target ...]
#
# Every program named *_seeds in the build's tests/fuzz/ folder first writes
# its seed corpora (one folder per target, named after it) under
# <build folder>/fuzz-corpus/; then every target named fuzz_* there (or
# those named on the command line) runs on its folder, which keeps what the
# run adds for the next one. A target that finds a crash, a hang or a broken
# promise stops the script with its status; the input that did it is left
# in <build folder>/fuzz-findings/. A reader added later joins by adding a
# fuzz_* target (and, for its seeds, a *_seeds program) to tests/fuzz/.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 <build folder> <seconds per target> [target ...]" >&2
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

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$bin"/fuzz_*; do
    [ -x "$t" ] && targets+=("$(basename "$t")")
  done
fi

for name in "${targets[@]}"; do
  mkdir -p "$corpus/$name"
  echo "== $name: ${seconds} s"
  # Inputs up to 256 KiB (the seeds of big stones are larger than
  # libFuzzer's default); a single input that takes 20 s is a hang.
  set +e
  "$bin/$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=262144 \
    -print_final_stats=1 -artifact_prefix="$findings/$name-" "$corpus/$name" 2>&1 |
    grep -E "^(==|#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss_mb|SUMMARY|broken promise|ERROR)"
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 0 ]; then
    echo "$name failed (status $status); inputs in $findings" >&2
    exit "$status"
  fi
done
