"""usage: tools/check-release [--without-sources] [--findings=FILE] [FOLDER]

Checks a release's files in FOLDER (build/packages/ if not given) as they
are published, by their ecosystems' rules and the build's promises, and
prints "ok: FILE: what it was found to be" for each file that passes,
"FAIL: FILE: what it lacks" for each fact that does not; any finding, or
a check that could not be made, ends it with status 1.

It reads each file that packaging/targets names, the source tarball, the
build record (biglietti-VERSION.buildinfo), the bill of materials
(biglietti-VERSION.cdx.json), SHA256SUMS, and the source packages that
the programs' NOTICEs name, each with the files that its .dsc lists;
--without-sources takes a folder that lacks them, as
tools/packages --without-glibc-source makes one, for all the rest.

It reads each program beside the build folder of the preset that made
it (build/PRESET/: its cache, object file, compile line and preinst),
so it runs in the tree that built the files: tools/packages runs it last
there (build/source/biglietti-VERSION/ of a checkout), with the
SOURCE_DATE_EPOCH that it was given, if any.  Anywhere else, in a
checkout of the files' commit or the source tarball's copy, with no
build/release/ of its own, it needs FOLDER alone: tools/rebuild builds
the files again from FOLDER's tarball, in a folder of its own, requires
them to be FOLDER's byte for byte, and runs this check in that tree.

--findings=FILE writes each finding into FILE too, as one JSON object a
line: "key", its file (beneath FOLDER), its message's name in
messages.py and, for lintian's and hardening-check's, the tag; "text",
its words.  The drills compare them whole.

It needs a Debian 12 machine with the packages of tools/install-tools.
Each check is a function that yields its findings, each finding named in
messages.py.  It imports nothing of the code that makes the release but
the readers of its formats.
"""
