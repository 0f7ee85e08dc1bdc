#!/usr/bin/env python3
"""usage: paper-commands.py PAPER HEADING

Prints the lines of the first block of commands (between ``` lines)
under the heading "## HEADING" of PAPER, as they are pasted; nothing
where the heading has none."""
import sys

paper, heading = sys.argv[1:]
with open(paper, encoding="utf-8") as text:
    lines = text.read().splitlines()
under = lines[lines.index(f"## {heading}") + 1:] if f"## {heading}" in lines else []
section = next((under[:i] for i, line in enumerate(under) if line.startswith("## ")), under)
if section.count("```") >= 2:
    start = section.index("```") + 1
    print("\n".join(section[start:section.index("```", start)]))
