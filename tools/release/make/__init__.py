"""usage: tools/packages [--build-only [--skip-tests] [--sources-from=FOLDER]] [--without-glibc-source]
       tools/packages --tarball-only

Makes the release's files in build/packages/, with SHA256SUMS: the
source tarball, the files that packaging/targets names, the build
record (biglietti-<version>.buildinfo, read by tools/rebuild), the bill
of materials (biglietti-<version>.cdx.json, CycloneDX 1.6), and the
source packages of the C library that the static programs' NOTICE names.

1. Every command that it runs is given an environment of its own
   (environment.py): no variable of the caller's changes what it makes.
2. It refuses, building nothing and saying what to do (refusals.py): a
   second run in the same tree; a version in project() that is not the
   newest entry of CHANGELOG.md, an entry with no items or with a date
   that cannot be, a LICENSE whose years are not the releases', and, in
   a git checkout, changes not committed, hidden from git status or
   files not tracked; for a release, items under [Unreleased], or a
   tracer above it.
3. In a checkout, it makes the tarball from the commit, and builds every
   other file from the tarball, unpacked in build/source/, as anyone who
   has it can build them again, and makes the tarball again there, which
   must be the same.  Every time that the files carry is
   SOURCE_DATE_EPOCH if the caller sets it, else the release's, from
   CHANGELOG.md.
4. It configures every preset, fetches the C library's sources
   (packaging/fetch-sources), builds every preset, refuses, but with
   --build-only, a program that holds a Debian package that apt gives a
   newer version of (make/outdated.py), tests and packs each preset,
   and writes the bill (make/bill.py).  strace traces every step for
   the record (make/record.py), written last, the tests and the
   sources' fetch and check included (the bill names what they fetched),
   but check-release, which reads the record once it is written.
5. It checks, with an "ok:" or "FAIL:" line for each check: the README's
   two commands, each preset's tests, the files as their ecosystems, the
   build's promises and the bill have them (tools/check-release).  The
   bill is validated apart, with npm (tools/cyclonedx/validate).
6. Only once every file is made and checked do they replace those in
   build/packages/: a run that fails leaves the last ones as they were.
   The last ones, where they are not the same files, are moved aside
   first, to build/packages.replaced-TIME/, and said.

Each step is said as it begins, with its log in build/logs/ if it has
one, and the time that it took; a step that fails shows the end of its
log.  A run that made .debs under the placeholder maintainer ends saying
so, and how to give one.

--tarball-only makes the tarball alone, and refuses to replace the files
of another run.  --build-only builds and tests, with the network for the
.debs of packaging/fetched alone, at the versions listed, and
--skip-tests then leaves the tests out, for a build again of files
already tested (tools/reproducible, a rebuilder); --sources-from=FOLDER
takes the sources from the release's FOLDER, for the bill, which the
record's checksums cover.  --without-glibc-source makes and checks all
but the sources, into build/packages-without-sources/, never
build/packages/: the same bytes, which check-release refuses as a
release.  Each ends by saying what it made: not a release, or, with
--sources-from, a release's files built again.
"""
