#!/usr/bin/env python3
"""usage: tests/packages-refusals.py

tools/packages' refusals, each drilled in a clone of the last commit in
build/refused/, with build/packages/ there holding a file of the last
release: a version in project() ahead of CHANGELOG.md's newest entry, or
behind it; an entry with no items; a LICENSE whose years are not the
releases'; a day that is not in the calendar, or before the entry below;
a tree with changes not committed, reached directly and through a
symbolic link, or hidden from git status; a file that git does not
track; items under [Unreleased], a tracer above the run, --tarball-only
over another run's files, git missing, an older entry's date that cannot
be; a program, once built, that holds a package older than apt gives.
Each must be refused with its words, building nothing and leaving
build/packages/ as it was, and every refusal that tools/packages can
give must be among them.  Then a second run while one is under way must
be refused, naming it; files of another build in build/packages/ must be
moved aside, and said, and the same files made again must not; and a
program that does not compile must fail the run and leave
build/packages/ as it was.  Needs root, for a mount namespace.  What it
ran is in build/drills/packages-refusals.log; it ends with "held: ..."
or fails, showing the log.  .ci/run calls it.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import time

TREE = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
CLONE = os.path.join(TREE, "build", "refused")
LOG = os.path.join(TREE, "build", "drills", "packages-refusals.log")
ALL = os.path.join(TREE, "build", "refused-all.log")
PACKAGES = [os.path.join(CLONE, "tools", "packages")]


class Failed(Exception):
    pass


def run(*words, check=True, **options):
    options.setdefault("cwd", TREE)
    done = subprocess.run(words, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **options)
    log(f"$ {' '.join(words)}\n{done.stdout}")
    if check and done.returncode != 0:
        raise Failed(f"{' '.join(words)} ended with status {done.returncode}")
    return done


def log(text):
    with open(LOG, "a", encoding="utf-8") as out:
        out.write(text if text.endswith("\n") else text + "\n")


def fails(words, *command, **options):
    """command must fail, and what it printed hold words, with its runs of
    blanks and lines as one blank; what it printed."""
    done = run(*command, check=False, **options)
    if done.returncode == 0:
        raise Failed(f"this did not fail: {' '.join(command)}")
    if " ".join(words.split()) not in " ".join(done.stdout.split()):
        raise Failed(f"it failed without saying: {words}")
    return done.stdout


def read(path):
    with open(path, encoding="utf-8") as text:
        return text.read()


def git(*words):
    return run("git", "-C", CLONE, *words).stdout


def commit(message):
    """As ci, on a machine that git knows no one of."""
    git("-c", "user.name=ci", "-c", "user.email=ci@example.org", "commit", "--quiet", "-am", message)


def sed(expression, name):
    run("sed", "-i", expression, os.path.join(CLONE, name))


def append(name, text):
    with open(os.path.join(CLONE, name), "a", encoding="utf-8") as file:
        file.write(text)


def kept():
    """build/ of the clone as it was: build/packages/ and its one file."""
    if os.listdir(os.path.join(CLONE, "build")) != ["packages"] or \
            os.listdir(os.path.join(CLONE, "build", "packages")) != ["kept"]:
        raise Failed(f"the clone's build/ is not as it was: {os.listdir(os.path.join(CLONE, 'build'))}")


def refused(how, words, *options):
    """tools/packages, run in the clone as how ("link": through a symbolic
    link; "traced": under strace; "no-git": with git hidden in a mount
    namespace), must refuse ("REFUSED: ") with words, and leave
    build/packages/ as it was; the clone is then put back."""
    command = {
        "clone": PACKAGES,
        "link": [os.path.join(TREE, "build", "refused-link", "tools", "packages")],
        "traced": ["strace", "-f", "-qq", "-o", "/dev/null", *PACKAGES],
        "no-git": ["unshare", "--mount", "sh", "-ec", f"mount --bind build/not-a-tool {shutil.which('git')}\n"
                   'exec "$0" "$@"', *PACKAGES],
    }[how]
    said = fails(words, *command, *options)
    if not re.search(r"^REFUSED: ", said, re.M):
        raise Failed(f"it failed, but refused nothing: {words}")
    with open(ALL, "a", encoding="utf-8") as out:
        out.write(said)
    kept()
    git("reset", "--quiet", "--hard", "origin/HEAD")
    git("clean", "--quiet", "-fd", "--exclude=build")


def version(number):
    """project() in the clone says number."""
    sed(f"s/^    VERSION [0-9.]*$/    VERSION {number}/", "CMakeLists.txt")


def dated(day, words):
    """The newest entry made 9.9.9's, of day, and project() 9.9.9, must be
    refused with words."""
    sed(f"0,/^## \\[[0-9.]*\\] - [0-9-]*$/s//## [9.9.9] - {day}/", "CHANGELOG.md")
    version("9.9.9")
    commit(f"an entry dated {day}")
    refused("clone", words)


def refusals():
    version("9.9.9")
    commit("a version ahead of the entries")
    refused("clone", "the version in project() is 9.9.9, but the newest entry of CHANGELOG.md is")
    version("0.0.1")
    commit("a version behind the entries")
    refused("clone", "the version in project() is 0.0.1, behind the newest entry")
    version("9.9.9")
    # The newest entry, below whatever [Unreleased] holds, of the day of
    # the newest release.
    with open(os.path.join(TREE, "CHANGELOG.md"), encoding="utf-8") as changelog:
        day = re.search(r"^## \[[0-9.]*\] - ([0-9-]*)$", changelog.read(), re.M)[1]
    sed(f"0,/^## \\[[0-9]/s//## [9.9.9] - {day}\\n\\n&/", "CHANGELOG.md")
    commit("an entry with no items")
    refused("clone", "the entry of 9.9.9 in CHANGELOG.md has no items")
    sed("s/^Copyright (c) [0-9-]* /Copyright (c) 1999 /", "LICENSE")
    commit("years that are not the releases'")
    refused("clone", "LICENSE does not say")
    dated("2026-02-30", "CHANGELOG.md: the entry of 9.9.9 is dated 2026-02-30, which is not a day of the calendar")
    dated("2026-01-01", "CHANGELOG.md: the entry of 9.9.9 is dated 2026-01-01, before the entry below it")
    append("README.md", "an edit\n")
    refused("clone", "the tree has changes that are not committed")
    append("README.md", "an edit\n")
    refused("link", "the tree has changes that are not committed")
    append("stray", "a file\n")
    refused("clone", "the tree holds files that git does not track")
    # Changes that git status does not show, as git is told not to look;
    # git reset leaves such a file as it is, so it is put back by hand.
    for flag in ("assume-unchanged", "skip-worktree"):
        append("README.md", "an edit\n")
        git("update-index", f"--{flag}", "README.md")
        if git("status", "--porcelain"):
            raise Failed(f"git status shows the change that --{flag} hides")
        refused("clone", "git is told not to look at files of the tree, whose changes git status then hides: undo "
                "it with git update-index --no-assume-unchanged --no-skip-worktree on each: README.md")
        git("update-index", f"--no-{flag}", "README.md")
        git("checkout", "--quiet", "--", "README.md")
    # A release, but for the rest: items under [Unreleased], a tracer.
    sed("0,/^## \\[Unreleased\\]$/s//&\\n\\n### Fixed\\n\\n- An item not yet released./", "CHANGELOG.md")
    commit("an item under [Unreleased]")
    refused("clone", "CHANGELOG.md has items under [Unreleased] (")
    refused("traced", "beneath which strace cannot trace the build for the record")
    refused("clone", "build/packages/ holds the files of a run (kept), which --tarball-only would replace",
            "--tarball-only")
    refused("no-git", "this is a git checkout, and no git is installed to read it")
    # An older entry dated a day that the calendar lacks.
    older = re.findall(r"^## \[([0-9.]*)\] - [0-9-]*$", read(os.path.join(CLONE, "CHANGELOG.md")), re.M)[1]
    sed(f"s/^## \\[{older}\\] - [0-9-]*$/## [{older}] - 2026-02-30/", "CHANGELOG.md")
    commit("an older entry dated 2026-02-30")
    refused("clone", f"CHANGELOG.md: the entry of {older} is dated 2026-02-30, which is not a day of the calendar")


def outdated():
    """A program that holds an older package than apt gives: outdated.py
    names it, the CVEs between and what to run, for each way that a package
    comes: installed, fetched for the link, a cross toolchain's copy; and
    one that apt gives no version of.  A row: the package in linked.json,
    at 2.36-9+deb12u10 of glibc unless it says; the words; what follows
    them.  2.36-9+deb12u9 is older than the newest, 2.36-9+deb12u1x, by
    dpkg's order, and newer as a string."""
    host = run("dpkg", "--print-architecture").stdout.strip()
    rows = [
        ({"name": "libc6-dev", "architecture": host}, f"holds libc6-dev:{host} 2.36-9+deb12u10; apt gives "
         f"libc6-dev:{host} ", f"CVE-2025-4802, .*: run sudo apt-get install --only-upgrade libc6-dev:{host}"),
        ({"name": "libc6-dev", "architecture": host, "version": "2.36-9+deb12u9", "source_version": "2.36-9+deb12u9"},
         f"holds libc6-dev:{host} 2.36-9+deb12u9; apt gives libc6-dev:{host} ",
         "CVE-2025-0395, .*: run sudo apt-get install"),
        ({"name": "libc6-dev", "architecture": "armel", "sha256": "0" * 64},
         "holds libc6-dev:armel 2.36-9+deb12u10; apt gives libc6-dev:armel ",
         "CVE-2025-4802, .*: run packaging/fetch-packages --newest"),
        ({"name": "biglietti-no-such-library", "architecture": host},
         f"apt gives no biglietti-no-such-library:{host}, so whether a fix is out cannot be told",
         "add the apt source"),
    ]
    linked = os.path.join(TREE, "build", "refused-linked.json")
    for package, words, after in rows:
        run("python3", "tests/faults.py", "linked", json.dumps(package), linked)
        said = fails(words, "tools/release/make/outdated.py", f"program={linked}")
        if not re.search(after, said):
            raise Failed(f"outdated.py does not go on: {after}")
    # The release whose armel program is linked, as it once was, with the
    # cross toolchain's copy of the C library, glibc 2.36-8 from the .deb
    # of libc6-dev-armel-cross, and whose biglietti.exe holds, as its
    # linked.json says, an older MinGW-w64 than apt gives: refused once
    # built, naming the CVEs since for each program, and leaving
    # build/packages/ as it was.
    sed("s|cmake/arm-linux-gnueabi-fetched.cmake|cmake/arm-linux-gnueabi.cmake|", "CMakePresets.json")
    append("packaging/notice.cmake", 'if(EOL STREQUAL "crlf")\n    file(READ ${PACKAGES} held)\n'
           '    string(JSON held SET "${held}" mingw-w64-x86-64-dev version "\\"9.0.0-1\\"")\n'
           '    file(WRITE ${PACKAGES} "${held}")\nendif()\n')
    commit("the arm program linked with the cross toolchain's C library, biglietti.exe said to hold an older MinGW-w64")
    said = fails("holds libc6-dev-armel-cross 2.36-8cross1, the cross toolchain's copy of glibc 2.36-8; apt gives "
                 "libc6-dev:armel", *PACKAGES, "--without-glibc-source")
    for after in ("CVE-2023-4911, .*: link libc6-dev:armel in its place",
                  "holds libstdc\\+\\+-12-dev-armel-cross 12.2.0-14cross1, .* which fixes CVE-2023-4039",
                  "win64.zip holds mingw-w64-x86-64-dev 9.0.0-1; apt gives mingw-w64-x86-64-dev "):
        if not re.search(after, said):
            raise Failed(f"the refusal does not say: {after}")
    with open(ALL, "a", encoding="utf-8") as out:
        out.write(said)
    # Built from the tarball in build/source/, it published nothing.
    if os.listdir(os.path.join(CLONE, "build", "packages")) != ["kept"] or \
            os.path.exists(os.path.join(CLONE, "build", "packages-without-sources")):
        raise Failed("the refused run did not leave the last files as they were")
    git("reset", "--quiet", "--hard", "origin/HEAD")


def runs():
    """A second run while one is under way in the tree: refused at once,
    naming it, and what it holds left alone.  The run under way is a
    stand-in that holds the lock as tools/packages does: with --close, the
    lock is flock's alone, not its sleep's, and goes with it; a sleep that
    held it would keep every later run below out."""
    holder = subprocess.Popen(["flock", "--close", os.path.join(CLONE, "build"), "sleep", "60"])
    try:
        while not re.search(rf"FLOCK .* {holder.pid} ", read("/proc/locks")):
            time.sleep(0.1)
        fails(f"another run is under way in this tree: {holder.pid}", *PACKAGES, "--tarball-only")
        if os.listdir(os.path.join(CLONE, "build", "packages")) != ["kept"]:
            raise Failed("the second run touched the last files")
    finally:
        subprocess.run(["pkill", "-P", str(holder.pid), "sleep"], check=False)
        holder.wait()
    # A run whose files are not those of build/packages/ moves those
    # aside, and says so; the same files made again replace themselves,
    # unsaid.
    packages = os.path.join(CLONE, "build", "packages")
    os.remove(os.path.join(packages, "kept"))
    with open(os.path.join(packages, "biglietti-0.0.1.tar.gz"), "w", encoding="ascii") as other:
        other.write("another build\n")
    said = run(*PACKAGES, "--tarball-only").stdout
    aside = re.search(r"^The last files of build/packages/, of another build, are moved aside to "
                      r"(build/packages\.replaced-[0-9TZ.]*)/$", said, re.M)
    version = run("cmake", "-P", "cmake/changelog.cmake").stdout.split()[0]
    if not aside or os.listdir(os.path.join(CLONE, aside[1])) != ["biglietti-0.0.1.tar.gz"] or \
            os.listdir(packages) != [f"biglietti-{version}.tar.gz"]:
        raise Failed("another build's files were not moved aside, and said")
    again = run(*PACKAGES, "--tarball-only").stdout
    replaced = [name for name in os.listdir(os.path.join(CLONE, "build")) if name.startswith("packages.replaced-")]
    if "moved aside" in again or len(replaced) != 1:
        raise Failed("the same files made again were moved aside")
    shutil.rmtree(packages)
    shutil.rmtree(os.path.join(CLONE, aside[1]))
    os.mkdir(packages)
    with open(os.path.join(packages, "kept"), "w", encoding="ascii") as last:
        last.write("the last release\n")
    # A run that fails after the refusals leaves the last packages as they
    # were: for the program, not for a lock or a refusal, the README's
    # first command, the first step, fails.
    sed("s/^int main()$/int main() {/", "src/biglietti.cpp")
    commit("a program that does not build")
    said = fails("", *PACKAGES, "--build-only", "--skip-tests")
    if not re.search(r"^FAIL: bash -ec cmake --preset release .* failed; the end of its log is above", said, re.M):
        raise Failed("the run failed, but not for the program")
    if os.listdir(packages) != ["kept"] or os.path.exists(packages + ".new"):
        raise Failed("the failed run did not leave the last files as they were")


def main():
    os.makedirs(os.path.dirname(LOG), exist_ok=True)
    open(LOG, "w", encoding="utf-8").close()
    for path in (CLONE, os.path.join(TREE, "build", "refused-link"), ALL):
        if os.path.islink(path) or os.path.isfile(path):
            os.remove(path)
        elif os.path.isdir(path):
            shutil.rmtree(path)
    not_a_tool = os.path.join(TREE, "build", "not-a-tool")
    open(not_a_tool, "w", encoding="ascii").close()
    os.chmod(not_a_tool, 0o644)
    try:
        run("git", "clone", "--quiet", ".", CLONE)
        os.symlink("refused", os.path.join(TREE, "build", "refused-link"))
        os.makedirs(os.path.join(CLONE, "build", "packages"))
        with open(os.path.join(CLONE, "build", "packages", "kept"), "w", encoding="ascii") as last:
            last.write("the last release\n")
        refusals()
        outdated()
        # Each refusal that tools/packages can give, brought out above.
        run("python3", "tests/messages-drilled.py", "tools/release/make/refusals.py", "REFUSALS", "0", ALL)
        runs()
    except Failed as failed:
        print(read(LOG), end="")
        print(f"FAILED: {sys.argv[0]}: {failed}; what its tools printed is above, and in {LOG}", file=sys.stderr)
        return 1
    print("held: tools/packages refuses each case with its words, building nothing and leaving the last release's "
          "files as they were, every refusal it can give among them; a second run is refused, naming the first; "
          "another build's files are moved aside, and said, and the same files are not; a program that does not "
          f"compile fails the run and leaves the last files as they were (what its tools printed is in {LOG})")
    return 0


sys.exit(main())
