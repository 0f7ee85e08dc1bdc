"""The source tarball against the tree that checks it: the tarball must
be the tree's files, each with its bytes and mode, and nothing beyond
them (the build makes no file into the tarball).  In a git checkout the
files are its commit's, as git holds them; elsewhere, in the tarball's
own copy or the tree that built the files, they are the tree's, but for
its build/."""

import os
import shutil
import stat
import tarfile

from release.check.helpers import output, run
from release.check.messages import finding


def commit_files(tree):
    """The files of tree's commit, path to (mode, bytes), or None where tree
    is no git checkout."""
    if not os.path.exists(os.path.join(tree, ".git")) or not shutil.which("git"):
        return None
    listed = output(["git", "ls-tree", "-r", "-z", "--full-tree", "HEAD"], cwd=tree).split("\0")
    entries = [(meta.split()[0], meta.split()[2], path) for meta, _, path in
               (entry.partition("\t") for entry in listed if entry)]
    blobs = "".join(blob + "\n" for _, blob, _ in entries).encode()
    contents = run(["git", "cat-file", "--batch"], text=False, input=blobs, cwd=tree).stdout
    files, at = {}, 0
    for mode, _, path in entries:
        header_end = contents.index(b"\n", at)
        size = int(contents[at:header_end].split()[2])
        files[path] = (mode, contents[header_end + 1:header_end + 1 + size])
        at = header_end + 2 + size
    return files


def tree_files(tree):
    """The files of tree but for build/, path to (mode, bytes), as git
    would hold them."""
    files = {}
    for folder, folders, names in os.walk(tree):
        if folder == tree:
            folders[:] = [name for name in folders if name != "build"]
        for name in names:
            path = os.path.join(folder, name)
            mode = os.lstat(path).st_mode
            if stat.S_ISLNK(mode):
                files[os.path.relpath(path, tree)] = ("120000", os.readlink(path).encode())
            elif stat.S_ISREG(mode):
                with open(path, "rb") as file:
                    files[os.path.relpath(path, tree)] = ("100755" if mode & 0o100 else "100644", file.read())
    return files


def source_files(tree):
    """The files that the tarball must hold, and whose they are."""
    commit = commit_files(tree)
    return (commit, "the commit") if commit is not None else (tree_files(tree), "the tree")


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


def against_source(release, source, origin):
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
