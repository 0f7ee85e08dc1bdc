"""usage: tools/reproducible

Builds the release's files twice from the source tarball of the last
commit with reprotest, by tools/packages --build-only --skip-tests, the
second build varied in every way of reprotest(1)'s VARIATIONS, and
passes when both give the same files, but the build record, which names
what each build opened, faketime among it, and SHA256SUMS, compared here
whatever reprotest's status.  It prints the variations reprotest made
and those it did not, which fail the run under CI=true, and those that
tools/packages' own environment takes away; and fails unless the clock
and the file order, as the builds say they saw them, were varied.  On a
failure, reprotest's log and builds are kept in build/reproducible/,
with diffoscope's report.  It needs a git checkout, and root or sudo
without a password for a user of its own.
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from release.files import digest, same_bytes

TREE = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
# Where each build leaves its files, in reprotest's store.
PACKAGES = os.path.join("source-root", "build", "packages")
# The variations that reprotest logs as it makes them; the user's it
# logs only when it ignores it.
LOGGED = ("ENVIRONMENT", "BUILD_PATH", "KERNEL", "ASLR", "NUM_CPUS", "FAKETIME", "DISORDERFS", "DOMAIN_HOST",
          "HOME", "LOCALE", "EXEC_PATH", "TIMEZONE", "UMASK")
# The build's own line of what it saw (tools/packages --build-only).
SAW = re.compile(r"build-only: the clock said ([0-9]+); packaging/ was listed in the order ([0-9a-f]+)")
# Debian 12's sudo refuses reprotest 0.7.23's "-h localhost": taken out.
SUDO_SHIM = '#!/bin/sh\n[ "$1 $2" = "-h localhost" ] && shift 2\nexec {sudo} "$@"\n'


class Refused(Exception):
    """What this machine lacks to run the builds: said, before any build."""


def as_root():
    """The words that run a command as root: none for root."""
    words = [] if os.getuid() == 0 else ["sudo", "-n"]
    if subprocess.run([*words, "true"], stderr=subprocess.DEVNULL).returncode != 0:
        raise Refused("it needs root, or sudo without a password")
    return words


def variations(user):
    # A clock moved for sure: left to choose, reprotest moves none half the time.
    return (f"+all,user_group.available+={user}:{user},domain_host.use_sudo=1,locales.locale=fr_CH.UTF-8,"
            "time.faketimes+=+400days")


def made(log):
    """reprotest's lines of the variations that it made."""
    return [re.sub(r"^INFO:reprotest[.a-z]*:", "  ", line) for line in log
            if re.match(r"INFO:reprotest[.a-z]*:[A-Z_]+ variation", line)]


def unmade(log, ended):
    """What reprotest says it did not vary, and, once both builds have
    ended, each variation that it did not log as made."""
    said = [re.sub(r"^[A-Z]*:reprotest[.a-z]*:", "", line) for line in log
            if re.match(r"WARNING:reprotest[.a-z]*:(IGNORING|Varying )", line) or "chosen randomly not to" in line]
    if ended:
        said += [f"{name}: not in reprotest's log of those made" for name in LOGGED
                 if not any(re.match(rf"INFO:reprotest[.a-z]*:{name} variation: ", line) for line in log)]
    return said


def reached(log):
    """What each build saw of the clock and the file order, as it says,
    against what faketime and disorderfs vary: (passed, line) pairs."""
    seen = [(int(found[1]), found[2]) for found in map(SAW.fullmatch, log) if found]
    if len(seen) != 2:
        return [(False, "FAIL: the builds did not say what they saw of the clock and the file order")]
    (clock, order), (later, shuffled) = seen
    return [(later - clock >= 399 * 86400,
             f"reached the build: the clock, {(later - clock) // 86400} days ahead" if later - clock >= 399 * 86400
             else f"FAIL: the clock that faketime sets ahead did not reach the build: {clock}, then {later}"),
            (order != shuffled,
             f"reached the build: the file order, {order}, then {shuffled}" if order != shuffled
             else f"FAIL: the file order that disorderfs shuffles did not reach the build: {order} both times")]


def differing(store):
    """The files that the two builds do not give the same."""
    control, experiment = (os.path.join(store, build, PACKAGES) for build in ("control", "experiment-1"))
    names = sorted(set(os.listdir(control)) | set(os.listdir(experiment)))
    return [name for name in names
            if not (os.path.isfile(os.path.join(control, name)) and os.path.isfile(os.path.join(experiment, name))
                    and same_bytes(os.path.join(control, name), os.path.join(experiment, name)))]


def indented(lines):
    return "".join(f"  {line}\n" for line in lines)


class Rebuilder:
    """A user and folders of this run's own: two runs at once touch only
    their own.  Once the builds are done, the user's last processes are
    waited on as they end, for up to ten seconds; any left is stopped,
    and a failure, as is a mount that reprotest left behind."""

    def __init__(self, root):
        self.root = root
        self.user = f"biglietti-rebuilder-{os.getpid()}"
        self.scratch = tempfile.mkdtemp()
        self.failed = False

    def __enter__(self):
        # Open to the build user whatever the umask.
        os.chmod(self.scratch, 0o755)
        for folder in ("tmp", "bin"):
            os.mkdir(os.path.join(self.scratch, folder))
            os.chmod(os.path.join(self.scratch, folder), 0o755)
        try:
            subprocess.run([*self.root, "useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin",
                            self.user], check=True)
        except BaseException:
            shutil.rmtree(self.scratch)
            raise
        return self

    def left(self):
        listed = subprocess.run(["ps", "-u", self.user, "-o", "pid=,stat=,args="], stdout=subprocess.PIPE,
                                text=True).stdout
        return [line.strip() for line in listed.splitlines() if not line.split()[1].startswith("Z")]

    def __exit__(self, *_):
        for _waited in range(10):
            if not self.left():
                break
            time.sleep(1)
        if self.left():
            print(f"FAIL: processes of {self.user} left behind, now stopped: {' '.join(self.left())}")
            self.failed = True
        subprocess.run([*self.root, "pkill", "-KILL", "-u", self.user])
        if subprocess.run([*self.root, "userdel", self.user]).returncode != 0:
            self.failed = True
        with open("/proc/mounts", encoding="utf-8") as mounts:
            behind = [line for line in mounts if f"{self.scratch}/" in line]
        if behind:
            print("".join(behind) + "FAIL: reprotest left those mounts behind")
            self.failed = True
        subprocess.run([*self.root, "rm", "-rf", self.scratch], check=True)

    def path(self, *names):
        return os.path.join(self.scratch, *names)


def source_tree(rebuilder, log):
    """The tarball of the last commit, made in a clone of it, unpacked."""
    subprocess.run(["git", "clone", "--quiet", TREE, rebuilder.path("clone")], check=True)
    with open(log, "w", encoding="utf-8") as written:
        if subprocess.run([rebuilder.path("clone", "tools", "packages"), "--tarball-only"], stdout=written,
                          stderr=subprocess.STDOUT).returncode != 0:
            with open(log, encoding="utf-8") as text:
                sys.stdout.write(text.read())
            return None
    tarball, = glob.glob(rebuilder.path("clone", "build", "packages", "biglietti-*.tar.gz"))
    subprocess.run(["tar", "-xzf", tarball, "-C", rebuilder.scratch], check=True)
    return rebuilder.path(os.path.basename(tarball).removesuffix(".tar.gz"))


def reprotest(rebuilder, source, store, log):
    """The two builds, the second varied, by reprotest: its status."""
    with open(rebuilder.path("bin", "sudo"), "w", encoding="utf-8") as shim:
        shim.write(SUDO_SHIM.format(sudo=shutil.which("sudo")))
    os.chmod(rebuilder.path("bin", "sudo"), 0o755)
    varied = variations(rebuilder.user)
    print(f"Building {os.path.basename(source)} twice, the second varied: {varied}", flush=True)
    artifacts = " ".join(f"build/packages/*.{kind}" for kind in ("tar.gz", "deb", "zip", "cdx.json"))
    with open(log, "w", encoding="utf-8") as written:
        ran = subprocess.run(
            [*rebuilder.root, "env", f"TMPDIR={rebuilder.path('tmp')}", "reprotest", "--verbosity", "1",
             "--store-dir", store, f"--variations={varied}", "--diffoscope-arg=--exclude-directory-metadata=yes",
             f"--diffoscope-arg=--text={store}/{{0}}.diffoscope.txt",
             f"--diffoscope-arg=--html={store}/{{0}}.diffoscope.html",
             "-c", "tools/packages --build-only --skip-tests", source, artifacts, "--", "null"],
            stdout=written, stderr=subprocess.STDOUT,
            env=dict(os.environ, PATH=rebuilder.path("bin") + os.pathsep + os.environ["PATH"]))
    return ran.returncode


def kept(store, log, status, ended, differ):
    """A failure: reprotest's log and builds kept in build/reproducible/,
    and what went wrong said from them."""
    keep = os.path.join(TREE, "build", "reproducible")
    shutil.rmtree(keep, ignore_errors=True)
    os.makedirs(store, exist_ok=True)
    os.makedirs(os.path.dirname(keep), exist_ok=True)
    shutil.move(log, store)
    shutil.move(store, keep)
    log = os.path.join(keep, os.path.basename(log))
    with open(log, encoding="utf-8", errors="replace") as text:
        lines = text.read().splitlines()
    if not ended:
        print(f"FAIL: a build failed (reprotest's status {status}); the last it said, before reprotest's own trace:")
        before = lines[:next((i for i, line in enumerate(lines) if line.startswith("Traceback")), len(lines))]
        print(indented([line for line in before if not re.match(r"[A-Z]*:reprotest", line)][-15:]), end="")
    elif status != 1:
        print(f"FAIL: both builds ended, then reprotest failed (status {status}): the end of its log:")
        print(indented(lines[-15:]), end="")
    else:
        print("".join(f"FAIL: the builds give different {name}\n" for name in differ), end="")
        for report in sorted(glob.glob(os.path.join(keep, "*.diffoscope.txt"))) + sorted(
                glob.glob(os.path.join(keep, "*.diffoscope.html"))):
            print(f"diffoscope: {report}")
    print(f"reprotest's whole log: {log}")


def run(rebuilder):
    """The builds, and what they show: the status of the whole."""
    store, log = rebuilder.path("store"), rebuilder.path("reprotest.log")
    source = source_tree(rebuilder, log)
    if source is None:
        return 1
    status = reprotest(rebuilder, source, store, log)
    with open(log, encoding="utf-8", errors="replace") as text:
        lines = text.read().splitlines()
    print(indented(made(lines)), end="")
    ended = os.path.isdir(os.path.join(store, "experiment-1", PACKAGES))
    said = unmade(lines, ended)
    print("".join(f"not varied: {line}\n" for line in said), end="")
    varied = True
    if os.environ.get("CI") == "true" and said:
        print("FAIL: under CI, every variation must be made")
        varied = False
    print("taken away before the build by tools/packages' own environment: reprotest's ENVIRONMENT, HOME, "
          "LOCALE, EXEC_PATH and TIMEZONE")
    differ = []
    if ended:
        for passed, line in reached(lines):
            print(line)
            varied = varied and passed
        differ = differing(store)
    if status == 0 and not differ and ended:
        built = os.path.join(store, "control", PACKAGES)
        for name in sorted(os.listdir(built)):
            print(f"same: {name} ({digest(os.path.join(built, name))[:16]})")
        return 0 if varied else 1
    kept(store, log, status or 1, ended, differ)
    return 1


def main(arguments):
    if arguments:
        print(__doc__.strip(), file=sys.stderr if arguments != ["--help"] else sys.stdout)
        return 0 if arguments == ["--help"] else 2
    try:
        if not os.path.exists(os.path.join(TREE, ".git")) or not shutil.which("git"):
            raise Refused("it builds the last commit, and needs a git checkout with git: none here")
        if not shutil.which("reprotest"):
            raise Refused("no reprotest found: sudo tools/install-tools installs it")
        root = as_root()
        with Rebuilder(root) as rebuilder:
            # disorderfs, the second build's file system, is mounted as that user.
            if subprocess.run([*root, "runuser", "-u", rebuilder.user, "--", "test", "-r", "/dev/fuse", "-a", "-w",
                               "/dev/fuse"]).returncode != 0:
                shown = subprocess.run(["stat", "-c", "%A %U", "/dev/fuse"], stdout=subprocess.PIPE,
                                       stderr=subprocess.STDOUT, text=True).stdout.strip()
                raise Refused(f"the FUSE device, /dev/fuse ({shown}), cannot be opened by {rebuilder.user}, and "
                              "disorderfs needs it: sudo chmod 0666 /dev/fuse, as udev would make it, or sudo "
                              "tools/install-tools")
            status = run(rebuilder)
        return 1 if rebuilder.failed else status
    except Refused as refused:
        print(f"tools/reproducible: {refused}", file=sys.stderr)
        return 2
    except subprocess.CalledProcessError as error:
        print(f"FAIL: {' '.join(map(str, error.cmd))} ended with status {error.returncode}")
        return 1
