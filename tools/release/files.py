"""A file's bytes, digested and compared: the one way that what makes,
what checks and what rebuilds the release each read them."""

import filecmp
import hashlib


def digest(path, algorithm="sha256"):
    """The hex digest of the file at path, by hashlib's algorithm."""
    with open(path, "rb") as file:
        return hashlib.file_digest(file, algorithm).hexdigest()


def same_bytes(path, other):
    """Whether the regular files at path and other hold the same bytes."""
    return filecmp.cmp(path, other, shallow=False)
