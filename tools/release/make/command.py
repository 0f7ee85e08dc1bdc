"""tools/packages: the release's files made, in turn, as __init__.py says."""

import fcntl
import glob
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from release import notice, sums, targets, tree
from release.files import same_bytes
from release.build_folder import BuildFolder
from release.make.environment import RECORDED, environment
from release.make.refusals import Failed, Refused

USAGE = "usage: {0} [--build-only [--skip-tests] [--sources-from=FOLDER]] [--without-glibc-source] | --tarball-only"
TREE = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
# How a module of the package runs as a program of its own, from the tree, writing no
# bytecode there.
MODULES = {"PYTHONPATH": "tools", "PYTHONDONTWRITEBYTECODE": "1"}


class Options:
    def __init__(self, args, program):
        self.build_only = self.tarball_only = False
        self.with_sources = self.with_tests = True
        self.sources_from = ""
        for option in args:
            if option == "--tarball-only":
                self.tarball_only = True
            elif option == "--build-only":
                self.build_only = True
            elif option == "--without-glibc-source":
                self.with_sources = False
            elif option == "--skip-tests":
                self.with_tests = False
            elif option.startswith("--sources-from=") and len(option) > len("--sources-from="):
                self.sources_from = os.path.realpath(option.partition("=")[2])
            else:
                usage(USAGE.format(program))
        if not self.build_only and (not self.with_tests or self.sources_from):
            usage(f"usage: {program}: --skip-tests and --sources-from go with --build-only alone")
        # A release's files, and the rest's apart, so that they cannot be
        # published for one: a run without the sources has them all but
        # the sources, byte for byte.
        self.packages = "build/packages" if self.with_sources else "build/packages-without-sources"
        # What only a release must be.
        self.release = not self.build_only and self.with_sources and not self.tarball_only


def usage(words):
    print(words, file=sys.stderr)
    raise SystemExit(2)


def say(*words):
    print(*words, flush=True)


def lock(build, env):
    """One run at a time in a tree: a lock on build/ for the run, which no
    process that the run starts inherits, so that none left behind (a Wine
    server) holds it after.  A second run is refused before it touches
    anything, naming the run that holds it, as /proc/locks gives it."""
    held = os.open(build, os.O_RDONLY | os.O_CLOEXEC)
    try:
        fcntl.flock(held, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        inode = f":{os.stat(build).st_ino}"
        holder = "0"
        with open("/proc/locks", encoding="ascii") as locks:
            for line in locks:
                fields = line.split()
                if len(fields) > 5 and fields[1] == "FLOCK" and fields[5].endswith(inode):
                    holder = fields[4]
        shown = subprocess.run(["ps", "-o", "pid=,etime=,args=", "-p", holder], capture_output=True, text=True,
                               env=env)
        named = shown.stdout.strip() if shown.returncode == 0 else f"process {holder}"
        print(f"tools/packages: another run is under way in this tree: {named} (process, time it has run, "
              "command)", file=sys.stderr)
        raise SystemExit(1) from None
    return held


class Run:
    """One run of the release's build, in tree, with the build's own
    environment; its files made into stage, then published."""

    def __init__(self, tree, options, env, tmp, tracer):
        self.tree, self.options, self.env, self.tracer = tree, options, env, tracer
        # tmp: the run's folder of temporary files, every tool's TMPDIR.
        self.scratch = tempfile.mkdtemp(dir=tmp)
        self.env["TMPDIR"] = tmp
        self.packages = os.path.join(tree, options.packages)
        self.stage = self.packages + ".new"
        self.logs = os.path.join(tree, "build", "logs")
        self.traces = os.path.join(self.scratch, "traces")
        os.mkdir(self.traces)
        self.began = 0

    # The commands, each in the build's environment, from the tree.
    def command(self, words, check=True, extra_env=(), **options):
        options.setdefault("cwd", self.tree)
        env = dict(self.env, PWD=options["cwd"], **dict(extra_env))
        return subprocess.run(words, env=env, check=check, **options)

    def output(self, words, **options):
        return self.command(words, stdout=subprocess.PIPE, text=True, **options).stdout

    def traced(self, words, **options):
        """words run under strace, which logs into traces each file that it
        and its children open or run, for the record.  Under a tracer of the
        caller's (CI traces a rebuild to check the record), beneath which
        strace cannot trace, it runs untraced, and the record names only the
        packages that are always installed."""
        if self.tracer == "0":
            trace = os.path.join(self.traces, str(len(os.listdir(self.traces)) + 1))
            words = ["strace", "-f", "--seccomp-bpf", "-z", "-qq", "-y", "-e",
                     "trace=execve,execveat,open,openat,openat2", "-o", trace, *words]
        return self.command(words, check=False, **options).returncode

    # Each step said as it begins, with its log if it has one, and the
    # time that it took.
    def step(self, what, log=None):
        self.began = int(time.time())
        say(f"-- {what}" + (f" (log: {log})" if log else ""))
        if log:
            os.makedirs(os.path.dirname(log), exist_ok=True)

    def took(self):
        say(f"   done in {int(time.time()) - self.began} s")

    def run(self, log, words, stdin=None):
        """words run traced as a step, its output in log, the end of which
        is shown if it fails, then named as the run's last words.  A tool
        that says "error:" fails it too, though its caller went on, as
        install went on when llvm-strip could not strip a program."""
        command = " ".join(words)
        self.step(command, log)
        with open(log, "wb") as out:
            status = self.traced(words, stdin=stdin, stdout=out, stderr=subprocess.STDOUT)
        with open(log, encoding="utf-8", errors="replace") as text:
            lines = text.read().splitlines()
        errors = [line for line in lines if re.search(r"\berror:", line)]
        if status != 0 or errors:
            say("\n".join(lines[-60:]))
            if status != 0:
                raise Failed(f"FAIL: {command} failed; the end of its log is above, all of it in {log}")
            raise Failed(f"FAIL: {command} said error: {chr(10).join(errors).encode()[:300].decode(errors='ignore')}")
        self.took()

    # The release, as CHANGELOG.md, CMakeLists.txt and LICENSE give it.
    def read_release(self):
        with open(os.path.join(self.tree, "CMakeLists.txt"), encoding="utf-8") as text:
            lists = text.read()
        project = re.search(r"^project\((.*?)\)", lists, re.M | re.S)
        found = re.search(r"^ *VERSION ([0-9]+\.[0-9]+\.[0-9]+)$", project[1] if project else "", re.M)
        self.version = found[1] if found else ""
        changelog = self.command(["cmake", "-P", "cmake/changelog.cmake"], check=False, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True)
        if changelog.returncode != 0:
            said = "".join(line[2:] + " " for line in changelog.stdout.splitlines() if line.startswith("  "))
            raise Refused("changelog", said=said)
        newest, epoch, years, items, unreleased = changelog.stdout.split()[:5]
        if self.version != newest:
            if [int(part) for part in self.version.split(".")] < [int(part) for part in newest.split(".")]:
                raise Refused("behind", version=self.version, newest=newest)
            raise Refused("ahead", version=self.version, newest=newest)
        if int(items) == 0:
            raise Refused("no_items", version=self.version)
        with open(os.path.join(self.tree, "LICENSE"), encoding="utf-8") as licence:
            if f"Copyright (c) {years} The biglietti developers" not in licence.read().splitlines():
                raise Refused("years", years=years)
        default = re.search(r'^set\(default_maintainer "(.*)"\)$', lists, re.M)
        self.default_maintainer = default[1] if default else ""
        return epoch, int(unreleased)

    def checkout(self):
        """Whether the tree is a git checkout, reached by whatever path:
        the tarball comes from its commit, and never holds .git; one with
        any change, shown or hidden from git status, is refused."""
        if not os.path.exists(os.path.join(self.tree, ".git")):
            return False
        if not shutil.which("git", path=self.env["PATH"]):
            raise Refused("no_git")
        changes = self.output(["git", "status", "--porcelain"]).rstrip("\n")
        if any(line.startswith("??") for line in changes.splitlines()):
            raise Refused("untracked", changes=changes)
        if changes:
            raise Refused("uncommitted", changes=changes)
        # A file that git is told not to look at (git update-index
        # --assume-unchanged or --skip-worktree) hides its changes from
        # git status: git ls-files -v marks it with a small letter or S.
        hidden = [line[2:] for line in self.output(["git", "ls-files", "-v"]).splitlines()
                  if re.match(r"[a-zS] ", line)]
        if hidden:
            raise Refused("hidden", hidden="\n".join(hidden))
        return True

    def refusals(self):
        epoch, unreleased = self.read_release()
        checkout = self.checkout()
        options = self.options
        # strace traces the build for the record, and cannot beneath another
        # tracer: a release's record is never made without it.
        if options.release and self.tracer != "0":
            raise Refused("traced", tracer=self.tracer)
        if options.release and unreleased > 0:
            raise Refused("unreleased", unreleased=unreleased, version=self.version)
        if options.tarball_only and os.path.isdir(self.packages):
            held = " ".join(sorted(os.listdir(self.packages)))
            if not re.fullmatch(r"(biglietti-[0-9.]+\.tar\.gz)?", held):
                raise Refused("tarball_only", packages=options.packages, held=held)
        self.env["SOURCE_DATE_EPOCH"] = self.env["SOURCE_DATE_EPOCH"] or epoch
        self.env["BIGLIETTI_MAINTAINER"] = self.env["BIGLIETTI_MAINTAINER"] or self.default_maintainer
        self.tarball = f"biglietti-{self.version}.tar.gz"
        return checkout

    # The closing words.
    def placeholder(self):
        """The placeholder, until a distributor or a maintainer gives a
        name: said at the end of every run that made .debs."""
        if self.env["BIGLIETTI_MAINTAINER"] == self.default_maintainer:
            say(f"NOTE: the .debs name the placeholder maintainer, {self.default_maintainer}; to publish them, "
                "give yours: BIGLIETTI_MAINTAINER='Name <address>' tools/packages")

    def closing(self):
        """What was made, and whether it is a release."""
        options = self.options
        if self.tracer != "0":
            say(f"NOT A RELEASE: built under a tracer, process {self.tracer}, beneath which strace could not "
                "trace the build: the record names only the packages always installed.")
        elif options.build_only and options.sources_from:
            say(f"A RELEASE: built again with --build-only, with the sources of the C library from "
                f"{options.sources_from}, into {options.packages}/; the files are not checked here, but by "
                "comparing them with the published ones.")
        elif options.build_only:
            say("NOT A RELEASE: built with --build-only, the files are neither checked nor given the sources of "
                "the C library that their NOTICE says are beside them.")
        elif not options.with_sources:
            say(f"NOT A RELEASE: built with --without-glibc-source into {options.packages}/, the files lack the "
                "sources of the C library that the static programs' NOTICE says are beside them.")

    def publish(self):
        """The new files in place of the last ones.  Files of another build,
        or another version, are moved aside, and said; the same files made
        again replace themselves."""
        if os.path.isdir(self.packages) and not same_files(self.packages, self.stage):
            base = self.packages + ".replaced-" + time.strftime("%Y%m%dT%H%M%SZ", time.gmtime())
            aside, n = base, 1
            while os.path.exists(aside):
                n += 1
                aside = f"{base}.{n}"
            os.rename(self.packages, aside)
            say(f"The last files of {self.options.packages}/, of another build, are moved aside to "
                f"{os.path.relpath(aside, self.tree)}/")
        shutil.rmtree(self.packages, ignore_errors=True)
        os.rename(self.stage, self.packages)

    # The tarball.
    def commit_files(self, into):
        """The commit's files (tree.py), written into into; their paths."""
        files = tree.commit_files(self.tree, dict(self.env, PWD=self.tree))
        for path, (mode, data) in files.items():
            if mode not in ("120000", "100755", "100644"):
                raise Failed(f"FAIL: the commit holds {path} as a {mode}, which the tarball cannot hold")
        for path, (mode, data) in files.items():
            target = os.path.join(into, path)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            if mode == "120000":
                os.symlink(data.decode(), target)
            else:
                with open(target, "wb") as file:
                    file.write(data)
                os.chmod(target, int(mode[3:], 8))
        return list(files)

    def tree_files(self):
        """An unpacked tarball's files (tree.py), each a regular file."""
        return [path for path, (mode, _) in tree.tree_files(self.tree).items() if mode != "120000"]

    def make_tarball(self, checkout):
        files_from, origin = self.tree, "the tree"
        if checkout:
            files_from, origin = os.path.join(self.scratch, "commit"), "the commit"
            paths = self.commit_files(files_from)
        else:
            paths = self.tree_files()
        listed = os.path.join(self.scratch, "files")
        with open(listed, "w", encoding="utf-8") as out:
            out.write("".join(path + "\n" for path in paths))
        self.step(f"the source tarball, {self.tarball}, from {origin}")
        if self.traced(["cmake", "-D", f"DIR={files_from}", "-D", f"LIST={listed}", "-D",
                        f"OUT={self.stage}/{self.tarball}", "-D", f"EPOCH={self.env['SOURCE_DATE_EPOCH']}", "-D",
                        f"PREFIX=biglietti-{self.version}/", "-P", "packaging/tarball.cmake"]) != 0:
            raise Failed(f"FAIL: the source tarball, {self.tarball}, could not be made")
        self.took()

    # The build, from an unpacked tarball.
    def readme(self):
        """The README's commands, as a new user pastes them: the first is
        given 10 3 and must end with the dialogue, the second must pass."""
        with open(os.path.join(self.tree, "README.md"), encoding="utf-8") as text:
            commands = [line for line in text.read().splitlines()
                        if re.match(r"cmake --(preset|workflow --preset) release( |$)", line)]
        if len(commands) != 2:
            raise Failed(f"FAIL: README.md gives {len(commands)} commands that start with cmake --preset release "
                         "or cmake --workflow --preset release, not 2")
        log = os.path.join(self.logs, "readme-build.log")
        with open(os.path.join(self.tree, "tests", "ten-three.in"), "rb") as given:
            self.run(log, ["bash", "-ec", commands[0]], stdin=given)
        with open(os.path.join(self.tree, "tests", "ten-three.out"), "rb") as expected, open(log, "rb") as said:
            if not said.read().endswith(expected.read()):
                raise Failed("FAIL: the program built by the README's command does not answer 10 3")
        if self.options.with_tests:
            self.run(os.path.join(self.logs, "readme-tests.log"), ["bash", "-ec", commands[1]],
                     stdin=subprocess.DEVNULL)
            say("ok: the README's commands build the program, which answers 10 3, and pass the tests")
        else:
            say("ok: the README's first command builds the program, which answers 10 3")

    def sources_held(self):
        """The sources of the C library that each static program holds, from
        its compiler's libc.a: the package that holds it, if glibc built
        it, else its source and the glibc that its Built-Using names, as
        the cross packages', each as NAME=VERSION."""
        fetched = set()
        for target in self.targets:
            build = BuildFolder(os.path.join(self.tree, "build", target.preset))
            if build.cached("BIGLIETTI_STATIC") != "ON":
                continue
            # With the link's own folders, which a toolchain may put first.
            flags = build.cached("CMAKE_EXE_LINKER_FLAGS").split()
            libc = self.output([build.compiler(), *flags, "-print-file-name=libc.a"]).strip()
            if not libc.startswith("/"):
                continue  # MinGW-w64 has none
            libc = os.path.realpath(libc)
            # A library fetched for the link is known to the dpkg database beside it.
            root, env = build.cached("BIGLIETTI_FETCHED_ROOT"), {}
            if root and libc.startswith(root + "/"):
                env = {"DPKG_ADMINDIR": os.path.join(root, "var", "lib", "dpkg")}
                libc = libc[len(root):]
            owners = self.command(["packaging/owners"], input=libc + "\n", stdout=subprocess.PIPE, text=True,
                                  extra_env=env).stdout
            holder = owners.partition("\t")[2].strip().split(",")[0]
            shown = self.command(["dpkg-query", "--showformat=${source:Package}=${source:Version}\t${Built-Using}\n",
                                  "--show", holder], stdout=subprocess.PIPE, text=True, extra_env=env).stdout
            source, _, using = (shown.splitlines() or [""])[0].partition("\t")
            if source.startswith("glibc="):
                fetched.add(source)
            built_from = re.search(r"(^|, )glibc \(= ([^)]+)\)", using)
            if built_from:
                fetched.update([source, f"glibc={built_from[2]}"])
        return sorted(fetched, key=str.encode)

    def fetch_sources(self, fetched):
        options = self.options
        if not (options.sources_from or (not options.build_only and options.with_sources)):
            return
        self.step(f"the sources of the C library that the static programs hold: {' '.join(fetched)}")
        if options.sources_from:
            if self.traced(["packaging/fetch-sources", f"--from={options.sources_from}", self.stage, *fetched]):
                raise Failed("FAIL: the sources of the C library that the static programs hold are not whole in "
                             f"{options.sources_from}")
        elif self.traced(["packaging/fetch-sources", self.stage, *fetched]):
            raise Failed(
                "FAIL: the static programs hold the C library, whose sources a release publishes beside them, and "
                "apt could not fetch them (above). Give apt a source that holds them (each deb line of the "
                "machine's apt sources is asked as a deb-src line: a Debian mirror, or snapshot.debian.org for a "
                "version that the archive no longer holds) and run tools/packages again; or run tools/packages "
                "--without-glibc-source, which makes and checks the rest into build/packages-without-sources/, "
                "and is not a release")
        self.took()

    def outdated(self, held):
        """A release, and the run without the sources, refuse a program that
        holds a package with a newer fix."""
        if self.options.build_only:
            return
        self.step("whether apt gives a newer version of a package that a program holds")
        said = self.command(["tools/release/make/outdated.py", *held], check=False, stdout=subprocess.PIPE, text=True)
        if said.returncode == 1:
            raise Refused("outdated", outdated=said.stdout.rstrip("\n"))
        if said.returncode != 0:
            raise Failed("FAIL: tools/release/make/outdated.py could not tell whether the programs hold the newest "
                         "packages")
        self.took()

    def digests(self, *files):
        self.command(["tools/release/make/digests.py", self.digest_list, *files])

    def bill_and_record(self, built, checked, wanted):
        """Each file hashed once, into the digests, which the bill, the
        record and SHA256SUMS are written from; the bill and the record as
        they are made, the record last, once every traced step has run."""
        self.digest_list = os.path.join(self.scratch, "digests")
        bill = f"{self.stage}/biglietti-{self.version}.cdx.json"
        self.step(f"the bill of materials, biglietti-{self.version}.cdx.json, and the build record, "
                  f"biglietti-{self.version}.buildinfo")
        self.digests(*sorted(glob.glob(os.path.join(glob.escape(self.stage), "*"))))
        if self.traced(["python3", "-m", "release.make.bill", f"--digests={self.digest_list}", bill, self.version,
                        self.stage, *checked, "--", *wanted], extra_env=MODULES) != 0:
            raise Failed("FAIL: tools/release/make/bill.py could not write the bill of materials")
        self.digests(bill)
        built.append(bill)
        # And the packages fetched for the links, in each preset's folder of them.
        roots = sorted({"--fetched=" + root for root in (BuildFolder(os.path.join(self.tree, "build", target.preset))
                                                         .cached("BIGLIETTI_FETCHED_ROOT") for target in self.targets)
                        if root})
        record = f"{self.stage}/biglietti-{self.version}.buildinfo"
        self.command(["python3", "-m", "release.make.record", f"--digests={self.digest_list}", *roots, record,
                      self.version, self.traces, *built, "--", *RECORDED],
                     extra_env=MODULES)
        self.digests(record)
        # Every file but itself, in the order of their names, as sha256sum -- * lists them.
        with open(self.digest_list, encoding="utf-8") as listed:
            sums.write(os.path.join(self.stage, "SHA256SUMS"), {row[4]: row[0] for row in map(str.split, listed)})
        self.took()

    def build(self):
        """Every preset of the targets configured, built, tested and packed
        (release's tests ran with the README's commands)."""
        options = self.options
        self.readme()
        self.targets = targets.read(self.version, os.path.join(self.tree, "packaging", "targets"))
        for target in self.targets:
            self.run(os.path.join(self.logs, f"{target.preset}.configure.log"), ["cmake", "--preset", target.preset])
        # Fetched before anything is built, so that a registry that lacks
        # them fails the run at once; NOTICE must then name the same.
        fetched = self.sources_held()
        self.fetch_sources(fetched)
        # Every preset built first, so that what each static program holds
        # is known before any is tested or packed.
        held = []
        for target in self.targets:
            self.run(os.path.join(self.logs, f"{target.preset}.build.log"),
                     ["cmake", "--build", "--preset", target.preset])
            if os.path.exists(os.path.join(self.tree, "build", target.preset, "linked.json")):
                held.append(f"{target.file}=build/{target.preset}/linked.json")
        self.outdated(held)
        built, checked = [os.path.join(self.stage, self.tarball)], []
        for target in self.targets:
            if options.with_tests and target.preset != "release":
                self.run(os.path.join(self.logs, f"{target.preset}.test.log"), ["ctest", "--preset", target.preset])
            self.run(os.path.join(self.logs, f"{target.preset}.pack.log"), ["cpack", "--preset", target.preset])
            shutil.copy2(os.path.join(self.tree, "build", target.preset, target.file), self.stage)
            built.append(os.path.join(self.stage, target.file))
            checked.append(f"{target.preset}={target.file}")
        # The sources that the static programs' NOTICEs name, as name_version.dsc.
        notices = sorted(glob.glob(os.path.join(glob.escape(self.tree), "build", "*", "NOTICE"))
                         + glob.glob(os.path.join(glob.escape(self.tree), "build", "*", "NOTICE.txt")))
        wanted = sorted((f"{name}={version}" for name, version in notice.sources(notices)), key=str.encode)
        if wanted != fetched:
            raise Failed(f"FAIL: the NOTICEs name the sources {' '.join(wanted)}, but those known before the "
                         f"builds were {' '.join(fetched)}")
        self.bill_and_record(built, checked, wanted)
        say("ok: " + ("every preset's tests pass; " if options.with_tests else "")
            + f"{options.packages} holds {' '.join(sorted(os.listdir(self.stage), key=str.encode))}")

    def from_tarball(self, checkout):
        """The tarball made; in a checkout, every other file built from it,
        unpacked in build/source/, as anyone who has it can build them
        again."""
        shutil.rmtree(self.stage, ignore_errors=True)
        os.makedirs(self.stage)
        self.make_tarball(checkout)
        if self.options.tarball_only:
            self.publish()
            return
        if not checkout:
            self.build_and_check()
            return
        source = os.path.join(self.tree, "build", "source")
        shutil.rmtree(source, ignore_errors=True)
        os.makedirs(source)
        self.command(["tar", "-xzf", os.path.join(self.stage, self.tarball), "-C", source])
        unpacked = os.path.join(source, f"biglietti-{self.version}")
        say(f"Building from {self.tarball}, unpacked in {os.path.relpath(unpacked, self.tree)}/")
        # With the time and the maintainer that this run gives.
        inner = Run(unpacked, self.options, dict(self.env), self.env["TMPDIR"], self.tracer)
        try:
            inner.refusals()
            inner.from_tarball(False)
        finally:
            shutil.rmtree(inner.stage, ignore_errors=True)
        made = os.path.join(inner.packages, self.tarball)
        if not same_bytes(os.path.join(self.stage, self.tarball), made):
            raise Failed(f"FAIL: {self.tarball}, made again from the files it holds, is not the same")
        for name in os.listdir(inner.packages):
            shutil.copy2(os.path.join(inner.packages, name), self.stage)
        self.publish()
        say(f"ok: {self.tarball}, made again from the files it holds, is the same")
        self.placeholder()
        self.closing()

    def build_and_check(self):
        self.build()
        if self.options.build_only:
            # What the build saw of the clock and of the file system's
            # order, for tools/reproducible to show that what it varies
            # reached it.
            clock = self.output(["date", "-u", "+%s"]).strip()
            order = "".join(name + "\n" for name in os.listdir(os.path.join(self.tree, "packaging")))
            say(f"build-only: the clock said {clock}; packaging/ was listed in the order "
                f"{hashlib.sha256(order.encode()).hexdigest()[:16]}")
        else:
            self.step("the files checked as published (tools/check-release)")
            sources = [] if self.options.with_sources else ["--without-sources"]
            if self.command(["tools/check-release", *sources, self.stage], check=False).returncode != 0:
                raise SystemExit(1)
            self.took()
        self.publish()
        if not self.options.build_only:
            say()
            say("The packages pass their checks.")
        if os.path.samefile(self.tree, TREE):
            self.placeholder()
            self.closing()


def same_files(folder, other):
    """Whether two folders hold the same files, byte for byte."""
    names = sorted(os.listdir(folder))
    return names == sorted(os.listdir(other)) and all(
        os.path.isfile(os.path.join(folder, name)) and os.path.isfile(os.path.join(other, name))
        and same_bytes(os.path.join(folder, name), os.path.join(other, name)) for name in names)


def tracer_of_this_run():
    with open("/proc/self/status", encoding="ascii") as status:
        return next(line.split()[1] for line in status if line.startswith("TracerPid:"))


def main(args, program="tools/packages"):
    if args[:1] in (["--help"], ["-h"]):
        print(sys.modules["release.make"].__doc__.strip())
        return 0
    sys.stdout.reconfigure(line_buffering=True)
    env = environment(os.environ)
    # The tools that every run needs, named first where missing: cmake
    # reads CHANGELOG.md for the refusals.
    for tool in ("cmake", "strace"):
        if not shutil.which(tool, path=env["PATH"]):
            print(f"tools/packages: no {tool} found: sudo tools/install-tools installs it", file=sys.stderr)
            return 1
    build = os.path.join(TREE, "build")
    os.makedirs(build, exist_ok=True)
    held = lock(build, env)
    options = Options(args, program)
    scratch = tempfile.mkdtemp()
    # Every tool of the run keeps its temporary files in the run's own
    # folder, removed at its end: lintian leaves some behind.
    os.mkdir(os.path.join(scratch, "tmp"))
    run = Run(TREE, options, env, os.path.join(scratch, "tmp"), tracer_of_this_run())
    try:
        run.from_tarball(run.refusals())
        return 0
    except Refused as refused:
        print(f"REFUSED: {refused}", file=sys.stderr)
        return 1
    except Failed as failed:
        say(str(failed))
        return 1
    except subprocess.CalledProcessError as error:
        say(f"FAIL: {' '.join(error.cmd)} ended with status {error.returncode}")
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
        shutil.rmtree(run.stage, ignore_errors=True)
        # A test run that failed may leave a wine server up: stopped, and
        # named on standard error, whatever the run's status, which stays
        # its own (.ci/run fails a passing run that needed it).
        subprocess.run([os.path.join(TREE, "tools", "stop-wine"), TREE], env=env, check=False)
        os.close(held)
