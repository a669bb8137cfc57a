#!/usr/bin/env python3
"""Fails when an include points up the layers of the tree.

Every folder of the program is one layer; a file may include headers of its
own layer and of the layers below it, never of one above (nor of one beside
it that is not below). The layers, lowest first:

    platform                      below everything, depends on nothing of ours
    geometry
    cuts            colour        (cuts/plugins sits above cuts)
    optics
    quality         facetimages
    document
    app

hdrlib, the HDR library, is a shared module of its own loaded at run time:
nothing of the program includes it. It is built from the optics it shares
with the program (the sample grid, the HDR interfaces of optics/hdr, the
material and the Fresnel split) and reads the document through the one
interface document/IOVSceneDoc.h, so it sits above the document. A test folder tests/<layer>
may include what its layer may, tests/support and its own folder;
tests/support and bench/ may include any library. Adding a library: give it
a line in BELOW with the layers directly beneath it.

Usage: tools/check_layers.py [top of the tree]   (exit 1 on a violation)
"""

import pathlib
import re
import sys

# Each layer and the layers directly beneath it.
BELOW = {
    "platform": [],
    "geometry": ["platform"],
    "cuts": ["geometry"],
    "cuts/plugins": ["cuts"],
    "colour": ["geometry"],
    "optics": ["cuts", "colour"],
    "quality": ["optics"],
    "facetimages": ["optics"],
    "document": ["quality", "facetimages", "cuts/plugins"],
    "app": ["document"],
    "hdrlib": ["document"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCES = (".h", ".hpp", ".c", ".cpp")


def closure(layer):
    seen, todo = set(), [layer]
    while todo:
        for lower in BELOW[todo.pop()]:
            if lower not in seen:
                seen.add(lower)
                todo.append(lower)
    return seen


def layer_of(path):
    """The layer of a path from the top of the tree, or None."""
    parts = pathlib.PurePosixPath(path).parts
    if len(parts) >= 2 and "/".join(parts[:2]) in BELOW:
        return "/".join(parts[:2])
    return parts[0] if parts and parts[0] in BELOW else None


def allowed_for(relative):
    """The include prefixes a file may use, or None for no restriction."""
    parts = relative.parts
    if parts[0] == "bench" or parts[:2] == ("tests", "support"):
        return None
    if parts[0] == "tests":
        layer = layer_of("/".join(parts[1:]))
        if layer is None:
            return None
        own = "tests/" + layer
        return {layer} | closure(layer), {"tests/support", own}
    layer = layer_of(relative.as_posix())
    if layer is None:
        return None
    return {layer} | closure(layer), set()


def main():
    top = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    faults = []
    for file in sorted(top.rglob("*")):
        relative = file.relative_to(top)
        if file.suffix not in SOURCES or relative.parts[0].startswith(("build", ".")):
            continue
        rule = allowed_for(relative)
        if rule is None:
            continue
        layers, folders = rule
        for number, line in enumerate(file.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if "/" not in target:
                continue  # a file beside this one
            if any(target.startswith(folder + "/") for folder in folders):
                continue
            if target.startswith("tests/"):
                faults.append(f"{relative}:{number}: includes {target}, a test helper of another suite")
                continue
            target_layer = layer_of(target)
            if target_layer is None:
                faults.append(f"{relative}:{number}: includes {target}, which is in no layer")
            elif target_layer not in layers:
                faults.append(f"{relative}:{number}: includes {target}: {target_layer} is not below "
                              f"{layer_of(relative.as_posix()) or relative.parts[1]}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) point up the layers or across them")
        return 1
    print("layers: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
