#!/usr/bin/env python3
"""Fails when code built for AVX2 could stand in for code built without it.

An inline function, or a template instance, is emitted as a weak symbol by
every object file that calls it out of line; the linker keeps one copy and
every caller uses that one. When one of those objects was built with AVX2,
the copy kept may be its own, and a processor without AVX2 then stops with
an illegal instruction in code that never asked for AVX2. An unoptimised
build shows it best: there nearly nothing is inlined.

This script reads the static libraries (or objects) it is given, finds the
objects whose code uses AVX2's 256-bit registers, and fails when a weak (or
unique) symbol one of them defines is also defined by an object without
them. It also fails when no object uses AVX2 at all, so that it cannot pass
because the kernels were not found.

Usage: tools/check_isa_symbols.py library.a|object.o ...   (exit 1 on a fault)
"""

import re
import subprocess
import sys

MEMBER = re.compile(r"^(?P<member>\S+):\s+file format ", re.M)
MERGED = {"W", "V", "u"}  # weak functions and objects, unique globals


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def members_using_avx2(path):
    """The objects of `path` whose disassembly names a 256-bit register."""
    text = run("objdump", "-d", "--no-show-raw-insn", path)
    starts = list(MEMBER.finditer(text))
    found = set()
    for this, following in zip(starts, starts[1:] + [None]):
        end = following.start() if following else len(text)
        if "%ymm" in text[this.end():end]:
            found.add(this.group("member"))
    return found


def merged_symbols(path):
    """(object, symbol) for every weak or unique symbol `path` defines."""
    symbols = []
    for line in run("nm", "-A", "--defined-only", path).splitlines():
        where, _, rest = line.rpartition(":")
        fields = rest.split()
        if len(fields) == 3 and fields[1] in MERGED:
            member = where.split(":")[-1] if path.endswith(".a") else path
            symbols.append(((path, member.split("/")[-1]), fields[2]))
    return symbols


def main(paths):
    avx2_objects = set()
    defined_by = {}
    for path in paths:
        for member in members_using_avx2(path):
            avx2_objects.add((path, member.split("/")[-1]))
        for obj, symbol in merged_symbols(path):
            defined_by.setdefault(symbol, set()).add(obj)
    if not avx2_objects:
        print("check_isa_symbols: no object uses AVX2 registers; the kernels were not found")
        return 1
    faults = []
    for symbol, objects in sorted(defined_by.items()):
        with_avx2 = objects & avx2_objects
        without = objects - avx2_objects
        if with_avx2 and without:
            faults.append((symbol, sorted(with_avx2), sorted(without)))
    for symbol, with_avx2, without in faults:
        demangled = run("c++filt", symbol).strip()
        print(f"{demangled}\n  built with AVX2 in {', '.join(m for _, m in with_avx2)}"
              f"\n  and without in {', '.join(m for _, m in without)}")
    if faults:
        print(f"check_isa_symbols: {len(faults)} symbols of AVX2 code are shared with code built without it")
        return 1
    print(f"check_isa_symbols: {len(avx2_objects)} objects use AVX2; none shares a weak symbol with the rest")
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1:]))
