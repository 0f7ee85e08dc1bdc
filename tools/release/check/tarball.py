"""The source tarball against the commit of the tree that checks it: in a
git checkout, the tarball must be the commit's tree, each file with the
commit's bytes and mode, and nothing beyond it (the build makes no file
into the tarball).  Elsewhere, in the tarball's own copy, there is no
commit to hold it to, and nothing is read."""

import os
import shutil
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


def against_commit(release):
    commit = commit_files(release.tree)
    if commit is None:
        return
    file = release.path(f"biglietti-{release.version}.tar.gz")
    held = tarball_files(file, f"biglietti-{release.version}/")
    for path in sorted(set(commit) | set(held)):
        if path not in held:
            yield finding(file, "tarball_lacks", path=path)
        elif path not in commit:
            yield finding(file, "tarball_beyond", path=path)
        elif held[path][1] != commit[path][1]:
            yield finding(file, "tarball_bytes", path=path)
        elif held[path][0] != commit[path][0]:
            yield finding(file, "tarball_mode", path=path, found=held[path][0], mode=commit[path][0])
