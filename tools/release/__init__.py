"""The release's tooling in Python, begun with its build record.

The formats, each read and written in one module:
- record.py: the build record, biglietti-<version>.buildinfo, written,
  and read with python3-debian's deb822.
What makes the release's files:
- make_record.py: the record, from the build's traces (tools/packages).
What checks them:
- rebuild.py: a release's files built again from its record and
  compared with the published ones (tools/rebuild).
Each module has its tests beside it, test_<module>.py, which .ci/run
runs with python3 -m unittest from tools/.  Nothing here writes Python's
bytecode into the tree.
"""
