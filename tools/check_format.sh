#!/usr/bin/env bash
# Checks that every C++ file of ours is laid out as .clang-format says
# (clang-format 14); with --fix, lays them out so. The generated tables and
# the demo stone's data keep their own layout.
set -euo pipefail
cd "$(dirname "$0")/.."

kept_as_generated=(colour/CieTables.cpp optics/SpectralTables.cpp cuts/DemoDiam1Data.cpp)
exclusions=()
for f in "${kept_as_generated[@]}"; do exclusions+=(-e "$f"); done

if [[ "${1:-}" == "--fix" ]]; then
  mode=(-i)
else
  mode=(--dry-run --Werror)
fi
git ls-files '*.cpp' '*.h' '*.c' | grep -vx "${exclusions[@]}" | xargs clang-format-14 --style=file "${mode[@]}"
