#!/usr/bin/env python3
"""Fails when an include does not follow the CMake links of our libraries.

The layering of the tree is stated once, by the links of our libraries:
each `gem_subsystem(name [PATH folder] DEPENDS gem_... )` call (and any
`target_link_libraries(gem_name ...)` of such a library) says which of our
libraries a folder builds on. This script reads those links from every
CMakeLists.txt and checks every include of the tree against them:

- a library's file includes headers of its own folder and of the libraries
  its library links directly; an include of a library reached only through
  another one, or of one not linked at all (above it or beside it), fails;
- a library that links one of ours whose headers none of its files include
  fails too (a link that states a layering the code does not have);
- the links form no circle;
- a test folder tests/<name> may include what gem_<name> and the LIBS of its
  `gem_test_suite` call reach (through any number of links), tests/support
  and its own folder; tests/support, bench/ and tools/ may include any
  library.

A folder belongs to the library whose folder is its longest prefix
(optics/hdr/ to optics, cuts/plugins/ to its own library).

Usage: tools/check_layers.py [top of the tree]   (exit 1 on a fault)
"""

import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCES = (".h", ".hpp", ".c", ".cpp")
OUR_LIBRARY = re.compile(r"^gem_\w+$")
KEYWORDS = {"PATH", "DEPENDS", "LIBS", "EXCLUDE", "DEFINES"}
SCOPES = {"PUBLIC", "PRIVATE", "INTERFACE"}


def skipped(relative):
    return relative.parts[0].startswith(("build", "."))


def cmake_commands(text):
    """(command, arguments) of every command call of a CMake file."""
    text = re.sub(r'"(?:[^"\\]|\\.)*"|#[^\n]*', lambda m: m.group(0) if m.group(0)[0] == '"' else "", text)
    for match in re.finditer(r"\b(\w+)\s*\(", text):
        depth, end = 1, match.end()
        while depth and end < len(text):
            depth += {"(": 1, ")": -1}.get(text[end], 0)
            end += 1
        yield match.group(1).lower(), text[match.end():end - 1].replace("(", " ").replace(")", " ").split()


def keyword_values(arguments, keyword):
    values, taking = [], False
    for argument in arguments[1:]:
        if argument in KEYWORDS:
            taking = argument == keyword
        elif taking:
            values.append(argument)
    return values


def read_links(top):
    """folder of each library, its direct links, and each test suite's extra links."""
    folders, links, suites = {}, {}, {}
    extra = []
    for cmake in sorted(top.rglob("CMakeLists.txt")):
        if skipped(cmake.relative_to(top)):
            continue
        for command, arguments in cmake_commands(cmake.read_text()):
            if command == "gem_subsystem" and arguments:
                target = "gem_" + arguments[0]
                path = keyword_values(arguments, "PATH")
                folders[target] = path[0] if path else arguments[0]
                links[target] = [a for a in keyword_values(arguments, "DEPENDS") if OUR_LIBRARY.match(a)]
            elif command == "gem_test_suite" and arguments:
                suites[arguments[0]] = [a for a in keyword_values(arguments, "LIBS") if OUR_LIBRARY.match(a)]
            elif command == "target_link_libraries" and arguments:
                extra.append((arguments[0], [a for a in arguments[1:] if OUR_LIBRARY.match(a)]))
    for target, more in extra:
        if target in links:
            links[target] += [a for a in more if a not in links[target]]
    return folders, links, suites


def reach(links, targets):
    seen, todo = set(), list(targets)
    while todo:
        target = todo.pop()
        if target not in seen:
            seen.add(target)
            todo.extend(links.get(target, []))
    return seen


def circles(links):
    faults, state = [], {}

    def visit(target, path):
        state[target] = "open"
        for lower in links.get(target, []):
            if state.get(lower) == "open":
                faults.append("the links form a circle: " + " -> ".join(path[path.index(lower):] + [lower]))
            elif lower not in state:
                visit(lower, path + [lower])
        state[target] = "done"

    for target in sorted(links):
        if target not in state:
            visit(target, [target])
    return faults


class Layers:
    def __init__(self, folders, links, suites):
        self.folders, self.links, self.suites = folders, links, suites
        self.by_folder = {folder: target for target, folder in folders.items()}

    def library_of(self, path):
        """The library whose folder holds a path from the top of the tree, or None."""
        parts = pathlib.PurePosixPath(path).parts
        for length in range(len(parts) - 1, 0, -1):
            target = self.by_folder.get("/".join(parts[:length]))
            if target:
                return target
        return None

    def rule_for(self, relative):
        """(own library or None, libraries it may include, folders it may include), or None for any."""
        parts = relative.parts
        if parts[0] in ("bench", "tools") or parts[:2] == ("tests", "support"):
            return None
        if parts[0] == "tests":
            if len(parts) < 3:
                return None
            own = self.library_of("/".join(parts[1:]))
            if own is None:
                return None
            libraries = reach(self.links, [own] + self.suites.get(own[len("gem_"):], []))
            return None, libraries, {"tests/support", "tests/" + self.folders[own]}
        own = self.library_of(relative.as_posix())
        if own is None:
            return None
        return own, {own} | set(self.links[own]), set()


def check_includes(top, layers):
    faults, used = [], {target: set() for target in layers.links}
    for file in sorted(top.rglob("*")):
        relative = file.relative_to(top)
        if file.suffix not in SOURCES or skipped(relative):
            continue
        rule = layers.rule_for(relative)
        if rule is None:
            continue
        own, libraries, folders = rule
        for number, line in enumerate(file.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or "/" not in match.group(1):
                continue  # not an include, or a file beside this one
            target = match.group(1)
            if any(target.startswith(folder + "/") for folder in folders):
                continue
            where = f"{relative}:{number}: includes {target}"
            if target.startswith("tests/"):
                faults.append(f"{where}, a test helper of another suite")
                continue
            library = layers.library_of(target)
            if own:
                used[own].add(library)
            if library is None:
                faults.append(f"{where}, which is in no library")
            elif library not in libraries:
                through = own and library in reach(layers.links, [own])
                reason = "reached only through another library: link it directly" if through else "not linked"
                faults.append(f"{where}: {library} is {reason} (by {own or relative.parts[1]})")
    for target, lower in sorted(layers.links.items()):
        for library in lower:
            if library not in used[target]:
                faults.append(f"{target} links {library}, but no file of {layers.folders[target]}/ includes it")
    return faults


def main():
    top = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    folders, links, suites = read_links(top)
    if not folders:
        print("layers: no gem_subsystem call found")
        return 1
    unknown = [f"{target} links {lower}, which is no library of ours"
               for target, lower_list in sorted(links.items()) for lower in lower_list if lower not in links]
    faults = unknown + circles(links) + check_includes(top, Layers(folders, links, suites))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault(s): the includes and the links of our libraries disagree")
        return 1
    print(f"layers: every include of {len(folders)} libraries follows their links")
    return 0


if __name__ == "__main__":
    sys.exit(main())
