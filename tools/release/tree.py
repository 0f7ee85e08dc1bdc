"""A source tree's files, as the source tarball holds them: in a git
checkout, its commit's, the blobs as git holds them, whatever the working
tree holds and with no filter of git's (core.autocrlf) on the way;
elsewhere, the tree's own, but for its build/ and any .git.  Each is
path to (mode, bytes), the mode as git gives it: 100644, 100755, or
120000 for a symbolic link, its target the bytes.  tools/packages makes
the tarball of them, and tools/check-release holds the tarball to them."""

import os
import stat
import subprocess


def commit_files(tree, env=None):
    """The files of tree's commit, in git's order."""
    def git(*words, **options):
        return subprocess.run(["git", *words], cwd=tree, env=env, stdout=subprocess.PIPE, check=True,
                              **options).stdout
    entries = [(meta.split()[0], meta.split()[2], path) for meta, _, path in
               (entry.partition("\t") for entry in git("ls-tree", "-r", "-z", "--full-tree", "HEAD",
                                                       text=True).split("\0") if entry)]
    contents = git("cat-file", "--batch", input="".join(blob + "\n" for _, blob, _ in entries).encode())
    files, at = {}, 0
    for mode, _, path in entries:
        header_end = contents.index(b"\n", at)
        size = int(contents[at:header_end].split()[2])
        files[path] = (mode, contents[header_end + 1:header_end + 1 + size])
        at = header_end + 2 + size
    return files


def tree_files(tree):
    """The files of tree but for build/ and .git."""
    files = {}
    for folder, folders, names in os.walk(tree):
        if folder == tree:
            folders[:] = [name for name in folders if name not in ("build", ".git")]
        for name in names:
            path = os.path.join(folder, name)
            mode = os.lstat(path).st_mode
            if stat.S_ISLNK(mode):
                files[os.path.relpath(path, tree)] = ("120000", os.readlink(path).encode())
            elif stat.S_ISREG(mode):
                with open(path, "rb") as file:
                    files[os.path.relpath(path, tree)] = ("100755" if mode & 0o100 else "100644", file.read())
    return files
