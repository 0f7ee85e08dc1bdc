"""The papers: each names packages of the release's version alone."""

import os
import re

from release.check.messages import finding

PAPERS = ("README.md", "CONTRIBUTING.md", "PACKAGING.md", "man/biglietti.1.in", "packaging/LEGGIMI.txt")


def check_versions(release):
    for paper in PAPERS:
        with open(os.path.join(release.tree, paper), encoding="utf-8") as text:
            names = sorted(set(re.findall(r"biglietti[-_][0-9]+\.[0-9]+\.[0-9]+", text.read())))
        for name in names:
            if name[len("biglietti-"):] != release.version:
                yield finding(paper, "other_version", name=name, version=release.version)
