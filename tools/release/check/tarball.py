"""The source tarball against the tree that checks it: the tarball must
be the tree's files, each with its bytes and mode, and nothing beyond
them (the build makes no file into the tarball).  In a git checkout the
files are its commit's, as git holds them; elsewhere, in the tarball's
own copy or the tree that built the files, they are the tree's, but for
its build/."""

import os
import shutil
import tarfile

from release import tree as source_tree
from release.check.messages import finding


def source_files(tree):
    """The files that the tarball must hold (release/tree.py), and whose
    they are."""
    if os.path.exists(os.path.join(tree, ".git")) and shutil.which("git"):
        return source_tree.commit_files(tree), "the commit"
    return source_tree.tree_files(tree), "the tree"


def tarball_files(path, prefix):
    """The tarball's members below prefix, path to (mode, bytes), as git
    would hold them."""
    files = {}
    with tarfile.open(path) as tarball:
        for member in tarball.getmembers():
            name = member.name.removeprefix(prefix)
            if member.issym():
                files[name] = ("120000", member.linkname.encode())
            elif member.isreg():
                mode = "100755" if member.mode & 0o100 else "100644"
                files[name] = (mode, tarball.extractfile(member).read())
            elif not member.isdir():
                files[name] = ("another type", b"")
    return files


def check_against_source(release, source, origin):
    file = release.path(f"biglietti-{release.version}.tar.gz")
    held = tarball_files(file, f"biglietti-{release.version}/")
    for path in sorted(set(source) | set(held)):
        if path not in held:
            yield finding(file, "tarball_lacks", path=path, origin=origin)
        elif path not in source:
            yield finding(file, "tarball_beyond", path=path, origin=origin)
        elif held[path][1] != source[path][1]:
            yield finding(file, "tarball_bytes", path=path, origin=origin)
        elif held[path][0] != source[path][0]:
            yield finding(file, "tarball_mode", path=path, found=held[path][0], mode=source[path][0],
                          origin=origin)
