"""usage: python3 -m release.notice missing-texts NOTICE

A program's NOTICE: the Debian packages whose code it holds, each
package's copyright file, and the licence texts that those name, each
under a line "===== HEADING".  packaging/notice.cmake writes it; read
here, for tools/check-release.  missing-texts prints each licence text
under /usr/share/common-licenses that a copyright file in NOTICE names
and NOTICE does not hold whole, under its own heading, as the file is on
this machine; a NOTICE that cannot be read is said on standard error,
with status 1.
"""

import os
import re
import sys


class NoticeError(Exception):
    """A NOTICE that cannot be read."""


def sections(path):
    """NOTICE's sections, heading to text, its line breaks LF."""
    try:
        with open(path, encoding="utf-8") as file:
            text = file.read()
    except UnicodeDecodeError as error:
        raise NoticeError(f"{os.path.basename(path)} is not text in UTF-8") from error
    parts = re.split(r"^===== (.*)\n", text.replace("\r\n", "\n"), flags=re.M)
    return dict(zip(parts[1::2], parts[2::2]))


def missing_texts(held):
    """The licence texts that the copyright files of held, NOTICE's
    sections, name and that held lacks, or holds otherwise."""
    named = set()
    for heading, body in held.items():
        if heading.endswith(": the Debian copyright file"):
            named.update(os.path.realpath(path) for path in
                         re.findall(r"/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]", body))
    missing = []
    for path in sorted(named):
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as text:
            if held.get(path, "").strip("\n") != text.read().strip("\n"):
                missing.append(path)
    return missing


def main(args):
    if len(args) != 2 or args[0] != "missing-texts":
        print(__doc__, file=sys.stderr)
        return 2
    try:
        held = sections(args[1])
    except (NoticeError, OSError) as error:
        print(error, file=sys.stderr)
        return 1
    for path in missing_texts(held):
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
