#!/usr/bin/env python3
"""Checks that the README's apt line installs exactly the packages .ci/run
installs, in the same order, and that it runs as root on a fresh machine
(where there is no sudo): the README says to put sudo before it otherwise.

Exit status 0 when they agree; otherwise each difference is printed."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
INSTALL = re.compile(r"^\s*(?P<prefix>\S*\s*)apt-get install (?P<args>.*)$")


def joined_lines(text):
    """The lines of a shell text with backslash continuations joined."""
    return text.replace("\\\n", " ").splitlines()


def install_lines(text):
    return [m for m in (INSTALL.match(line) for line in joined_lines(text)) if m]


def packages(match):
    return [word for word in match.group("args").split() if not word.startswith("-")]


def main():
    problems = []
    readme = install_lines((ROOT / "README.md").read_text())
    ci = install_lines((ROOT / ".ci" / "run").read_text())
    if len(readme) != 1 or len(ci) != 1:
        print(f"expected one apt-get install line in each, README has {len(readme)}, .ci/run has {len(ci)}")
        return 1
    if readme[0].group("prefix").strip():
        problems.append(f"the README's apt line starts with '{readme[0].group('prefix').strip()}'")
    ours, theirs = packages(readme[0]), packages(ci[0])
    if ours != theirs:
        problems.append("the package lists differ:")
        problems.append("  only in README.md: " + " ".join(p for p in ours if p not in theirs))
        problems.append("  only in .ci/run:   " + " ".join(p for p in theirs if p not in ours))
        if sorted(ours) == sorted(theirs):
            problems.append("  (the same packages in another order)")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
