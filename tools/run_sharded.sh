#!/usr/bin/env bash
# Runs one GoogleTest program as shards side by side, for the slow builds
# (ThreadSanitizer) where one process running every test in turn would take
# minutes:
#
#   tools/run_sharded.sh <shards> <test program> [gtest options ...]
#
# Each shard runs its share of the tests (GTEST_TOTAL_SHARDS /
# GTEST_SHARD_INDEX); the environment, sanitizer options among them, passes
# on to every shard. The output of a shard that fails is printed whole and
# the script then fails; a passing shard prints its summary line only.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 <shards> <test program> [gtest options ...]" >&2
  exit 2
fi
shards=$1
program=$2
shift 2

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

pids=()
for ((i = 0; i < shards; ++i)); do
  GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i "$program" "$@" > "$logs/$i.log" 2>&1 &
  pids+=("$!")
done

failed=0
for i in "${!pids[@]}"; do
  set +e
  wait "${pids[$i]}"
  status=$?
  set -e
  if [ "$status" -ne 0 ]; then
    echo "== $(basename "$program") shard $i of $shards failed (status $status):"
    cat "$logs/$i.log"
    failed=$status
  else
    echo "$(basename "$program") shard $i of $shards: $(grep -E '^\[  PASSED  \]' "$logs/$i.log" || echo 'no tests')"
  fi
done
exit "$failed"
