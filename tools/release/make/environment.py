"""The one environment that every command of a release's build runs in.

No variable of the caller's that a compiler, linker, CMake, make, tar,
gzip or zip reads (CXXFLAGS, GZIP, TAR_OPTIONS, ...) reaches the build:
each command is given this environment, built from the caller's, and
nothing else.  The presets built by hand keep CMake's ways.  The record
gives the values of RECORDED.
"""

import re

# Debian's tools, which the record names, none that the caller puts
# first; ld's map, which NOTICE is made from, and every sort, in C's
# words and order, with no locale's files read; no home to read a tool's
# settings from, as Debian's builders have.
FIXED = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "LC_ALL": "C", "TZ": "UTC0", "HOME": "/nonexistent"}
# The time of every file: the caller's, else the release's; the
# maintainer that the .debs name: the caller's, a distributor's, else
# CMakeLists.txt's.  Both given their defaults once the release is read.
GIVEN = ("SOURCE_DATE_EPOCH", "BIGLIETTI_MAINTAINER")
RECORDED = (*FIXED, *GIVEN)
PASSED = (
    # How many jobs build at once, which changes no byte.
    "CMAKE_BUILD_PARALLEL_LEVEL",
    # The way to Debian's archive, for the sources alone; not in the
    # record, which would publish a password that one holds.
    "http_proxy", "https_proxy", "no_proxy",
    # The clock that tools/reproducible sets ahead with faketime, which
    # must change no byte: its settings, and its library alone.
    "FAKETIME", "FAKETIME_SHARED", "NO_FAKE_STAT", "LD_PRELOAD",
)


def faketime_alone(value):
    """Whether value, as LD_PRELOAD, is faketime's library and nothing else."""
    return re.fullmatch(r"/[^:\s]+/faketime/libfaketime(MT)?\.so\.[0-9]+", value) is not None


def environment(caller):
    """The build's environment, from the caller's: FIXED, GIVEN as the
    caller gives them (empty where it does not), and each of PASSED that
    the caller sets, LD_PRELOAD only where it is faketime's alone."""
    made = dict(FIXED)
    made.update((name, caller.get(name, "")) for name in GIVEN)
    for name in PASSED:
        if name in caller and (name != "LD_PRELOAD" or faketime_alone(caller[name])):
            made[name] = caller[name]
    return made
