#!/usr/bin/env python3
"""The dialogue of biglietti on a terminal, as a person has it.

usage: terminal.py [--launcher WORD]... PROGRAM
       terminal.py --wine WINE64 PROGRAM.exe README.md

The first form runs PROGRAM on a pseudo-terminal, after the --launcher
words on its command line if any (qemu-aarch64), types at it and checks
every byte the terminal is given to show, and the exit status: the prompt
before anything is typed, the echo of what is typed, and the answer or the
message after it, which begins on a line of its own where the input ended
with the cursor after text, and is the same bytes as ever when standard
error goes to a file.  It also closes the terminal while the program waits,
as when a terminal window is closed or a remote login drops: with SIGHUP
ignored, as under nohup, the program's next read fails, which it must
tell, on a standard error of its own, as a read error.  The second runs a
Windows build under Wine in tmux, whose screen it reads back: Wine's
console draws on the terminal itself.  Started straight from the
terminal, the program has that console to itself, as after a double
click on Windows, and must wait for Enter before it ends; under cmd /c,
which shares it, it must not.  Both are started by the commands that
README.md gives for them, in the program's folder.  A run that Wine says it could not start
is said and tried once more; any other run that ends before its prompt
fails.

Each wait has a time limit.  The one fixed sleep is the time in which a
program that must wait for Enter has to be seen still waiting.
"""

import functools
import os
import pty
import re
import select
import shlex
import signal
import subprocess
import sys
import tempfile
import termios
import time

LIMIT = 30  # seconds that any one wait may take, on the slowest machine

PROMPT = "Numero di biglietti e di ragazzi: "
NO_TICKETS = "Errore: manca il numero di biglietti.\r\n"
NO_CHILDREN = "Errore: manca il numero di ragazzi.\r\n"
ZERO_CHILDREN = "Errore: il numero di ragazzi deve essere diverso da zero.\r\n"
READ_FAILED = "Errore: lettura non riuscita.\n"
ENTER = "\r"
BACKSPACE = "\x7f"
CTRL_D = "\x04"


def answer(share, left_over):
    """The two result lines as the terminal shows them, CR LF at each end."""
    return f"Ad ogni ragazzo spettano {share} biglietti \r\ne ne avanzano {left_over}\r\n"


# Each case: a name, then the steps, each what is typed and all that the
# terminal shows once it is in, then the exit status.  The first step
# types nothing: the prompt has to show while the program waits.
CASES = [
    ("one line", [("", PROMPT), ("10 3" + ENTER, PROMPT + "10 3\r\n" + answer(3, 1))], 0),
    (
        "two lines",
        [
            ("", PROMPT),
            ("10" + ENTER, PROMPT + "10\r\n"),
            ("3" + ENTER, PROMPT + "10\r\n3\r\n" + answer(3, 1)),
        ],
        0,
    ),
    # The line says 10 3 once the 4 is rubbed out, and that is all the
    # program sees.
    (
        "a line edited before Enter",
        [("", PROMPT), ("10 4" + BACKSPACE + "3" + ENTER, PROMPT + "10 4\b \b3\r\n" + answer(3, 1))],
        0,
    ),
    # Where the input ends with the cursor after text on its line, the
    # message begins on a line of its own: it was glued to the prompt, and
    # to the digits typed before Ctrl+D.
    ("Ctrl+D at the prompt", [("", PROMPT), (CTRL_D, PROMPT + "\r\n" + NO_TICKETS)], 1),
    (
        "Ctrl+D twice after digits",
        [("", PROMPT), ("10" + CTRL_D, PROMPT + "10"), (CTRL_D, PROMPT + "10\r\n" + NO_CHILDREN)],
        1,
    ),
    (
        "Ctrl+D twice after blanks on a new line",
        [
            ("", PROMPT),
            ("10" + ENTER, PROMPT + "10\r\n"),
            ("  " + CTRL_D, PROMPT + "10\r\n  "),
            (CTRL_D, PROMPT + "10\r\n  \r\n" + NO_CHILDREN),
        ],
        1,
    ),
    # After Enter the cursor is at the start of a line already: no empty
    # line before the message.
    (
        "Ctrl+D after one number",
        [("", PROMPT), ("10" + ENTER, PROMPT + "10\r\n"), (CTRL_D, PROMPT + "10\r\n" + NO_CHILDREN)],
        1,
    ),
    ("no children", [("", PROMPT), ("10 0" + ENTER, PROMPT + "10 0\r\n" + ZERO_CHILDREN)], 1),
]

# Each case: a name and the steps, as above, after which the terminal is
# closed; the program must then write READ_FAILED and end with status 1.
HANGUPS = [
    # Ctrl+D hands the program 12 without a line break: the error comes in
    # the middle of the number, and was told as a malformed one.
    ("the terminal gone after 12", [("", PROMPT), ("12" + CTRL_D, PROMPT + "12")]),
    # The error comes where the number of children is due, and was told
    # as a missing one.
    ("the terminal gone after a line", [("", PROMPT), ("12" + ENTER, PROMPT + "12\r\n")]),
]


# Each case: a name and the steps, as above, with standard error going to
# a file, which must then hold the message alone, as through a pipe: the
# line break that sets it apart on a terminal is for the terminal only.
ERRORS_APART = [
    ("Ctrl+D at the prompt, standard error to a file", [("", PROMPT), (CTRL_D, PROMPT)],
     NO_TICKETS.replace("\r\n", "\n")),
    ("Ctrl+D twice after digits, standard error to a file",
     [("", PROMPT), ("10" + CTRL_D, PROMPT + "10"), (CTRL_D, PROMPT + "10")],
     NO_CHILDREN.replace("\r\n", "\n")),
]


class Failure(Exception):
    pass


class NotStarted(Failure):
    """A run that Wine could not start, as Wine's own error lines say."""


# What Wine says of a run that it could not start: now and then, at
# random, it cannot map its shared user data at the fixed address it
# needs, which something else already holds.  tests/cases.sh goes by the
# same words.
NOT_STARTED = "failed to map the shared user data"
# Wine's own messages, on the screen among the program's: the errors of
# the one part of Wine that says so, and no others, which would fill the
# screen; its lines are read joined, as wrapped at the pane's width.
WINE_CHANNELS = "-all,err+virtual"
WINE_MESSAGE = re.compile(r"^(([0-9a-f]{4,}:)?(err|fixme|warn|trace):|wine: )")


def spawn(command, errors=None):
    """Starts command, a list of words, on a new pseudo-terminal, as its controlling terminal,
    in the usual line mode; returns its pid and the terminal's master side.
    Given errors, a file descriptor, the program's standard error goes
    there instead, and it ignores SIGHUP."""
    pid, master = pty.fork()
    if pid == 0:
        try:
            if errors is not None:
                signal.signal(signal.SIGHUP, signal.SIG_IGN)
                os.dup2(errors, 2)
            attrs = termios.tcgetattr(0)
            attrs[0] |= termios.ICRNL
            attrs[1] |= termios.OPOST | termios.ONLCR
            attrs[3] |= termios.ICANON | termios.ECHO | termios.ECHOE | termios.ISIG
            attrs[6][termios.VERASE] = BACKSPACE.encode()
            attrs[6][termios.VEOF] = CTRL_D.encode()
            termios.tcsetattr(0, termios.TCSANOW, attrs)
            os.execvp(command[0], command)
        finally:
            os._exit(127)
    return pid, master


def next_output(master, deadline):
    """What the terminal is given next: bytes, b"" once the program is gone
    and the terminal with it, or None when the deadline comes first."""
    left = deadline - time.monotonic()
    if left <= 0 or not select.select([master], [], [], left)[0]:
        return None
    try:
        return os.read(master, 4096)
    except OSError:  # the program is gone, and the terminal with it
        return b""


def shows(master, screen, expected):
    """Reads what the terminal is given until it adds up to expected, and
    returns it all; fails when it goes elsewhere or takes too long."""
    deadline = time.monotonic() + LIMIT
    while screen != expected:
        if not expected.startswith(screen):
            raise Failure(f"the terminal shows {screen!r}, expected {expected!r}")
        data = next_output(master, deadline)
        if data is None:
            raise Failure(f"after {LIMIT} s the terminal shows {screen!r}, expected {expected!r}")
        if not data:
            raise Failure(f"the program ended with the terminal showing {screen!r}, expected {expected!r}")
        screen += data.decode("utf-8", "replace")
    return screen


def ends(pid, master, screen):
    """Waits for the program to end and show nothing more; its status."""
    data = next_output(master, time.monotonic() + LIMIT)
    if data is None:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        raise Failure(f"the program did not end after {LIMIT} s")
    if data:
        raise Failure(f"after {screen!r} the terminal shows {data.decode('utf-8', 'replace')!r} as well")
    return os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1])


def run_case(command, steps, status, errors=None):
    """Types each step's keys and waits for what the terminal must show,
    then for the end and its status; errors as for spawn."""
    pid, master = spawn(command, errors)
    try:
        screen = ""
        for typed, expected in steps:
            os.write(master, typed.encode())
            screen = shows(master, screen, expected)
        got = ends(pid, master, screen)
        if got != status:
            raise Failure(f"exit status {got}, expected {status}")
    finally:
        os.close(master)


def reads_done(pid):
    """How many read calls pid has finished."""
    with open(f"/proc/{pid}/io", encoding="ascii") as io:
        return int(next(line for line in io if line.startswith("syscr:")).split()[1])


def waiting_in(pid):
    """The system call pid now waits in, as /proc/PID/syscall shows it: its
    number and first argument, or None while it runs."""
    with open(f"/proc/{pid}/stat", encoding="ascii") as stat:
        if stat.read().rsplit(")", 1)[1].split()[0] != "S":
            return None
    with open(f"/proc/{pid}/syscall", encoding="ascii") as call:
        return call.read().split()[:2]


@functools.cache
def read_call():
    """The number of the read system call on this host, which differs from
    one processor to the next: the call that a cat waits in for its
    standard input.  A program under qemu-user waits in the host's."""
    with subprocess.Popen(["cat"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL) as cat:
        try:
            deadline = time.monotonic() + LIMIT
            while time.monotonic() < deadline:
                call = waiting_in(cat.pid)
                if call and call[1] == "0x0":
                    return call[0]
                time.sleep(0.01)
            raise Failure(f"after {LIMIT} s, cat waits in no read of its standard input")
        finally:
            cat.stdin.close()


def waits_reading(pid):
    """Whether pid is now waiting in a read of its standard input."""
    return waiting_in(pid) == [read_call(), "0x0"]


def run_hangup(command, steps):
    with tempfile.TemporaryFile() as errors:
        pid, master = spawn(command, errors.fileno())
        try:
            screen = ""
            for typed, expected in steps:
                reads = reads_done(pid)
                os.write(master, typed.encode())
                screen = shows(master, screen, expected)
            # The terminal goes away while the program waits for more: once
            # the read that took the last keys is done, and the next one
            # waits.  Closed any earlier, the terminal would be gone before
            # that read began, and the read would find the end of the input.
            deadline = time.monotonic() + LIMIT
            while not (reads_done(pid) > reads and waits_reading(pid)):
                if time.monotonic() > deadline:
                    raise Failure(f"after {LIMIT} s the program waits for no more input")
                time.sleep(0.01)
        finally:
            os.close(master)
        status = waitpid_within(pid)
        errors.seek(0)
        written = errors.read().decode("utf-8", "replace")
    if written != READ_FAILED:
        raise Failure(f"standard error holds {written!r}, expected {READ_FAILED!r}")
    if status != 1:
        raise Failure(f"exit status {status}, expected 1")


def run_errors_apart(command, steps, expected):
    with tempfile.TemporaryFile() as errors:
        run_case(command, steps, 1, errors.fileno())
        errors.seek(0)
        written = errors.read().decode("utf-8", "replace")
    if written != expected:
        raise Failure(f"standard error holds {written!r}, expected {expected!r}")


def waitpid_within(pid):
    """The exit status of pid, which must end within the time limit."""
    deadline = time.monotonic() + LIMIT
    while time.monotonic() < deadline:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            return os.waitstatus_to_exitcode(status)
        time.sleep(0.01)
    os.kill(pid, 9)
    os.waitpid(pid, 0)
    raise Failure(f"the program did not end after {LIMIT} s")


def run_all(cases):
    """Runs each case, a name and a function, and tells; the exit status."""
    failed = 0
    for name, case in cases:
        try:
            case()
            print(f"ok: {name}")
        except Failure as failure:
            print(f"FAIL: {name}: {failure}")
            failed += 1
    print(f"{len(cases) - failed} passed, {failed} failed")
    return 1 if failed else 0


def on_terminal(command):
    cases = [(name, lambda steps=steps, status=status: run_case(command, steps, status))
             for name, steps, status in CASES]
    cases += [(name, lambda steps=steps: run_hangup(command, steps)) for name, steps in HANGUPS]
    cases += [(name, lambda steps=steps, expected=expected: run_errors_apart(command, steps, expected))
              for name, steps, expected in ERRORS_APART]
    return run_all(cases)


PAUSE = "Premi Invio per chiudere la finestra."
# How long a program that waits for Enter must be seen still waiting.
STILL_WAITING = 2

# Each case under Wine: a name, whether the program is started through
# cmd /c, which then shares its console, rather than straight from the
# terminal, as a double click starts it, with a console of its own; the
# line typed; the lines on the screen once the run has answered; and the
# exit status.  Alone on its console, the program must then show PAUSE,
# still be running STILL_WAITING seconds later, and end at a new Enter.
WINE_CASES = [
    ("the dialogue under cmd /c", True, "10 3",
     ["Ad ogni ragazzo spettano 3 biglietti", "e ne avanzano 1"], 0),
    ("an error under cmd /c", True, "10 0", [ZERO_CHILDREN.rstrip()], 1),
    ("a window of its own, after the answer", False, "10 3",
     ["Ad ogni ragazzo spettano 3 biglietti", "e ne avanzano 1"], 0),
    ("a window of its own, after an error", False, "10 0", [ZERO_CHILDREN.rstrip()], 1),
    # What follows the numbers on their line is not the Enter that closes
    # the window.
    ("a window of its own, more typed after the numbers", False, "10 3 5 6",
     ["Ad ogni ragazzo spettano 3 biglietti", "e ne avanzano 1"], 0),
    # Nor is an Enter typed ahead, before the answer came.
    ("a window of its own, Enter typed ahead", False, "10 3\r",
     ["Ad ogni ragazzo spettano 3 biglietti", "e ne avanzano 1"], 0),
]


# The README's commands for Wine, in the folder of biglietti.exe: one with
# cmd /c, one without.
README_WINE = re.compile(r"^/usr/lib/wine/wine64 (cmd /c )?biglietti\.exe$")


def readme_commands(readme, wine64):
    """The README's two commands for Wine, as lists of words, by whether
    they go through cmd /c; wine64 in place of Debian's path."""
    with open(readme, encoding="utf-8") as file:
        lines = [line.strip() for line in file if README_WINE.match(line.strip())]
    commands = {bool(README_WINE.match(line)[1]): shlex.split(line) for line in lines}
    if len(lines) != 2 or len(commands) != 2:
        raise SystemExit(f"{readme} gives {lines!r} as its Wine commands, not one with cmd /c and one without")
    return {through_cmd: [wine64] + words[1:] for through_cmd, words in commands.items()}


def under_wine(wine64, program, readme):
    """The dialogue of the Windows build in Wine's console, drawn in tmux.

    Wine's console is not Windows' own: its line editing and its end of
    input are Wine's, so only the dialogue itself is checked, not Ctrl+Z
    or editing keys.  Wine draws the blank after the prompt as a cursor
    movement, and the screen read back has no blanks at line ends."""
    tmux = ["tmux", "-S", "", "-f", "/dev/null"]  # the server's socket is each case's

    def screen(wine=False):
        """The lines on the screen, wrapped ones joined, Wine's own
        messages left out; or, with wine, those alone."""
        lines = subprocess.run(
            tmux + ["capture-pane", "-p", "-J", "-S", "-", "-t", "dialogue"],
            check=True, capture_output=True, text=True).stdout.splitlines()
        lines = [line.rstrip() for line in lines
                 if not line.startswith("Pane is dead") and bool(WINE_MESSAGE.match(line)) == wine]
        while lines and not lines[-1]:
            lines.pop()
        return lines

    def pane(field):
        return subprocess.run(
            tmux + ["display-message", "-p", "-t", "dialogue", f"#{{{field}}}"],
            check=True, capture_output=True, text=True).stdout.strip()

    def wait(what, done, ended=None, shown=None, errors=None):
        """Waits until done().  With ended, where the run writes its exit
        status, and shown, which tells whether the prompt is out: a run
        that has ended before it failed, and is one that Wine could not
        start if Wine says so: on the screen, or in errors, the file that
        its standard error went to, if any."""
        deadline = time.monotonic() + LIMIT
        while not done():
            if ended and has_ended(ended) and not shown():
                with open(ended, encoding="ascii") as file:
                    status = file.read().strip()
                said = screen(wine=True)
                if errors and os.path.exists(errors):
                    with open(errors, encoding="utf-8", errors="replace") as file:
                        said += [line.rstrip() for line in file if WINE_MESSAGE.match(line)]
                if any(NOT_STARTED in line for line in said):
                    raise NotStarted(f"Wine could not start the program (status {status}); Wine said {said!r}")
                raise Failure(f"the program ended before its prompt, with status {status}; "
                              f"the screen shows {screen()!r}, and Wine said {said!r}")
            if time.monotonic() > deadline:
                raise Failure(f"after {LIMIT} s, no {what}; the screen shows {screen()!r}")
            time.sleep(0.05)

    def keys(*typed):
        subprocess.run(tmux + ["send-keys", "-t", "dialogue", *typed], check=True)

    def launch(started, scratch, redirect="", folder=None):
        """Starts the words started in the pane, with the shell's redirect,
        in folder if given; returns the file where the shell then writes
        the exit status.
        tmux's own word on the pane would wait for every process that
        holds the terminal, and Wine may start one of its services there,
        which stays."""
        ended = os.path.join(scratch, "status")
        command = " ".join(shlex.quote(word) for word in
                           ["env", f"WINEPREFIX={os.environ.get('WINEPREFIX', '')}",
                            f"WINEDEBUG={WINE_CHANNELS}", *started])
        command += f"{redirect}; echo $? >{shlex.quote(ended)}"
        if folder:
            command = f"cd {shlex.quote(folder)} && {command}"
        env = dict(os.environ, TERM="xterm-256color")
        subprocess.run(tmux + ["new-session", "-d", "-x", "80", "-y", "25", "-s", "dialogue"],
                       check=True, env=env)
        subprocess.run(tmux + ["set-option", "-t", "dialogue", "remain-on-exit", "on"], check=True)
        subprocess.run(tmux + ["respawn-pane", "-k", "-t", "dialogue", command], check=True)
        return ended

    def console_up():
        """Whether Wine's console has taken the pane's terminal out of line
        mode: keys typed before then are echoed and edited by the terminal
        itself, which turns Enter into a line feed that Wine's console
        takes for no Enter."""
        terminal = os.open(pane("pane_tty"), os.O_RDONLY | os.O_NOCTTY)
        try:
            return not termios.tcgetattr(terminal)[3] & termios.ICANON
        finally:
            os.close(terminal)

    def prompt_shown():
        return any(line.startswith(PROMPT.rstrip()) for line in screen())

    def has_ended(ended):
        return os.path.exists(ended) and os.path.getsize(ended) > 0

    def finish(ended, expected, status, shown=None):
        """Waits for the end, with expected on the screen, and checks the
        status; shown, if given, as for wait."""
        wait("end of the program", lambda: has_ended(ended))
        wait(f"screen {expected!r}", lambda: screen() == expected, shown and ended, shown)
        with open(ended, encoding="ascii") as file:
            got = file.read().strip()
        if got != str(status):
            raise Failure(f"exit status {got}, expected {status}")

    commands = readme_commands(readme, wine64)

    def dialogue(scratch, through_cmd, typed, answer_lines, status):
        ended = launch(commands[through_cmd], scratch, folder=os.path.dirname(os.path.abspath(program)))
        wait("prompt", lambda: screen() == [PROMPT.rstrip()] and console_up(), ended, prompt_shown)
        keys(typed, "Enter")
        expected = [PROMPT + typed.rstrip("\r")] + answer_lines
        if not through_cmd:
            expected.append(PAUSE)
            wait("pause", lambda: screen() == expected)
            time.sleep(STILL_WAITING)
            if has_ended(ended):
                raise Failure(f"the program ended without waiting for Enter; the screen shows {screen()!r}")
            keys("Enter")
        finish(ended, expected, status)

    # Alone on its console, but with any of its three streams redirected, the
    # program does not wait.
    def output_to_file(scratch):
        out = os.path.join(scratch, "out")
        ended = launch([wine64, program], scratch, f" >{shlex.quote(out)}")
        wait("prompt in the file", lambda: os.path.exists(out) and os.path.getsize(out) == len(PROMPT)
             and console_up(), ended, lambda: os.path.exists(out) and os.path.getsize(out) > 0)
        keys("10 3", "Enter")
        finish(ended, ["10 3"], 0)
        with open(out, "rb") as file:
            written = file.read().decode("utf-8", "replace")
        if written != PROMPT + answer(3, 1):
            raise Failure(f"standard output holds {written!r}")

    # Where the wait would say so goes elsewhere: the window must not wait,
    # as it would say nothing.
    def errors_to_file(scratch):
        errors = os.path.join(scratch, "err")
        ended = launch([wine64, program], scratch, f" 2>{shlex.quote(errors)}")
        wait("prompt", lambda: screen() == [PROMPT.rstrip()] and console_up(), ended, prompt_shown, errors)
        keys("10 3", "Enter")
        finish(ended, [PROMPT + "10 3", "Ad ogni ragazzo spettano 3 biglietti", "e ne avanzano 1"], 0)
        if os.path.getsize(errors) != 0:
            raise Failure("standard error holds something")

    def input_from_file(scratch):
        numbers = os.path.join(scratch, "in")
        with open(numbers, "w", encoding="ascii") as file:
            file.write("10 3\n")
        ended = launch([wine64, program], scratch, f" <{shlex.quote(numbers)}")
        finish(ended, [PROMPT + "Ad ogni ragazzo spettano 3 biglietti", "e ne avanzano 1"], 0, prompt_shown)

    def in_scratch(name, case, *args):
        """Runs the case, once more if Wine could not start the program."""
        for attempt in ("first", "second"):
            # A tmux server of its own for each run, its socket in the
            # run's folder, removed with it: one just killed may still
            # hold its socket, and tmux leaves it behind.
            with tempfile.TemporaryDirectory() as scratch:
                tmux[2] = os.path.join(scratch, "tmux")
                try:
                    case(scratch, *args)
                    return
                except NotStarted as failure:
                    if attempt == "second":
                        raise
                    print(f"retry: {name}: {failure}")
                finally:
                    subprocess.run(tmux + ["kill-server"], check=False)

    cases = [(name, lambda name=name, args=args: in_scratch(name, dialogue, *args)) for name, *args in WINE_CASES]
    cases += [(name, lambda name=name, case=case: in_scratch(name, case)) for name, case in [
        ("a window of its own, standard output to a file", output_to_file),
        ("a window of its own, standard input from a file", input_from_file),
        ("a window of its own, standard error to a file", errors_to_file)]]
    return run_all(cases)


def main(args):
    launcher = []
    while len(args) > 2 and args[0] == "--launcher":
        launcher.append(args[1])
        args = args[2:]
    if len(args) == 1:
        return on_terminal(launcher + args)
    if len(args) == 4 and args[0] == "--wine" and not launcher:
        return under_wine(args[1], args[2], args[3])
    print(__doc__.split("\n\n")[1], file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
