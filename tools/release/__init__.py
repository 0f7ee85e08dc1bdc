"""The release's tooling in Python, for what reads the release's formats.

record.py reads the build record, biglietti-<version>.buildinfo, with
python3-debian's deb822, as Debian's own tools read a .buildinfo.
rebuild.py builds a release's files again from its record and compares
them with the published ones (tools/rebuild).  Each module has its tests
beside it, test_<module>.py, run by python3 -m unittest.
"""
