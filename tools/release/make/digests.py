#!/usr/bin/env python3
"""usage: digests.py LIST FILE...

The one place where the release's files are hashed: appends to LIST,
for each FILE, the line "SHA256 SHA1 MD5 SIZE NAME", NAME without its
folder, each file read once.  SHA256SUMS, the build record's checksums
and the bill's are written from LIST: tools/packages,
record.py and bill.py take it.
"""
import hashlib
import os
import sys

listed, *files = sys.argv[1:]
with open(listed, "a", encoding="utf-8") as out:
    for path in files:
        digests = [hashlib.sha256(), hashlib.sha1(), hashlib.md5()]
        size = 0
        with open(path, "rb") as file:
            while block := file.read(1 << 20):
                size += len(block)
                for digest in digests:
                    digest.update(block)
        out.write(" ".join([d.hexdigest() for d in digests] + [str(size), os.path.basename(path)]) + "\n")
