"""A .deb, as dpkg-deb reads it: its control's fields, the members of its
control archive, and a file of its data.  make/bill.py and the check read
the .debs here.  Nothing of python3-debian: the bill is made under the
build's trace, which the record would then have to name."""

import io
import subprocess
import tarfile


def dpkg_deb(*arguments):
    return subprocess.run(["dpkg-deb", *arguments], capture_output=True, check=True).stdout


def field(path, name):
    """The value of the control's field name, "" where it has none."""
    return dpkg_deb("--field", path, name).decode().strip()


def control_members(path):
    """The names of the control archive's files, as "md5sums"."""
    with tarfile.open(fileobj=io.BytesIO(dpkg_deb("--ctrl-tarfile", path))) as archive:
        return sorted(name.removeprefix("./") for name in archive.getnames() if name not in (".", "./"))


def control_file(path, name):
    """The bytes of the control archive's file name, as "preinst"."""
    with tarfile.open(fileobj=io.BytesIO(dpkg_deb("--ctrl-tarfile", path))) as archive:
        return archive.extractfile("./" + name).read()


def data_file(path, name):
    """The bytes of the data archive's file name, as "usr/bin/biglietti"."""
    with tarfile.open(fileobj=io.BytesIO(dpkg_deb("--fsys-tarfile", path))) as archive:
        return archive.extractfile("./" + name).read()
