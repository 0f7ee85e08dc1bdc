"""The release's tooling in Python.

The formats, each read (and, where the tooling writes it, written) in
one module:
- record.py: the build record, biglietti-<version>.buildinfo, written,
  and read with python3-debian's deb822;
- bill.py: the bill of materials, biglietti-<version>.cdx.json;
- notice.py: a program's NOTICE;
- targets.py: the table of the release's programs, packaging/targets;
- fetched.py: the table of the .debs fetched for a link, packaging/fetched;
- build_folder.py: a preset's build folder, as CMake leaves it;
- sums.py: SHA256SUMS;
- deb.py: a .deb's control and data, as dpkg-deb reads them;
- tree.py: a source tree's files, its commit's or its own;
- files.py: a file's digest, and whether two hold the same bytes.
What makes the release's files:
- make/: the run of the whole build (tools/packages), in one
  environment (make/environment.py), under one lock, each refusal named
  (make/refusals.py), each step a method of make/command.py's Run; the
  files hashed once (make/digests.py), the bill written (make/bill.py),
  a program that holds an outdated package refused (make/outdated.py),
  and the record, from the build's traces (make/record.py);
What checks them:
- check/: each published file read as its ecosystem and the build's
  promises have it (tools/check-release); it imports the readers above,
  never what makes;
- rebuild.py: a release's files built again from its record and
  compared with the published ones (tools/rebuild);
- reproducible.py: the release built twice by reprotest, the second
  build varied, and compared (tools/reproducible).
Each module has its tests beside it, test_<module>.py, which .ci/run
runs with python3 -m unittest from tools/.  Nothing here writes Python's
bytecode into the tree.
"""
