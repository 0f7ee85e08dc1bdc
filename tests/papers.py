#!/usr/bin/env python3
"""usage: papers.py PROGRAM SOURCE_DIR PAUSE_SOURCE

The papers say what the program says.  PROGRAM is run on inputs that
bring out each of its messages, and its dialogue for 10 3; then:

- every message that README.md, the manual (man/biglietti.1.in) or
  packaging/LEGGIMI.txt quotes ("Errore: ..." and the Windows window's
  pause) is one that the program writes;
- README.md and the manual quote each message that the program writes,
  and README.md and LEGGIMI.txt the pause;
- each paper gives the dialogue for 10 3 as the program writes it: the
  prompt, and each line of the answer; and every share that it shows
  ends with the blank that the program writes before its line break;
- each worked example of README.md and the manual ("`-7 2` gives -3
  each and -1 left over") is the program's answer to its two numbers,
  and each of them gives one at least.

The pause is written only by biglietti.exe alone in its console window,
which tests/terminal.py brings about under Wine; its text is read from
PAUSE_SOURCE, that script, whose own check holds it to the program's.
Prints "FAIL:" with each difference and ends with status 1 if there is
any.  Runs natively on Linux, with prlimit's limits set through Python's
resource module.
"""
import os
import re
import resource
import subprocess
import sys

program, source, pause_source = sys.argv[1:]

# Inputs that bring out each message, and how the run's streams are set.
CASES = [b"", b"10", b"abc", b"10 abc", b"99999999999 1", b"1 99999999999", b"10 0"]


def run(data=b"", stdin=None, stdout=subprocess.DEVNULL, limit=None):
    """The program's standard error for one run."""
    def limited():
        if limit is not None:
            resource.setrlimit(resource.RLIMIT_DATA, (limit, limit))
    result = subprocess.run([program], input=None if stdin is not None else data, stdin=stdin,
                            stdout=stdout, stderr=subprocess.PIPE, preexec_fn=limited, check=False)
    return result.stderr.decode("utf-8", "replace")


said = set()
for case in CASES:
    said.update(run(case).splitlines())
directory = os.open("/", os.O_RDONLY)
said.update(run(stdin=directory).splitlines())
os.close(directory)
with open("/dev/full", "wb") as full:
    said.update(run(b"10 3\n", stdout=full).splitlines())
# Too little memory for the buffers: a sweep of data limits, as
# tests/memory.sh makes, until one gives the message.
for kib in range(96, 601, 8):
    out_of_memory = [line for line in run(b"10 3\n", limit=kib * 1024).splitlines() if "memoria" in line]
    if out_of_memory:
        said.update(out_of_memory)
        break
messages = {line for line in said if line.startswith("Errore: ")}
dialogue = subprocess.run([program], input=b"10 3\n", stdout=subprocess.PIPE, check=True).stdout.decode()
prompt = "Numero di biglietti e di ragazzi: "
if not dialogue.startswith(prompt):
    sys.exit(f"FAIL: {program} does not begin with the prompt: {dialogue!r}")
answer = dialogue[len(prompt):].splitlines()

with open(pause_source, encoding="utf-8") as script:
    pause = re.search(r'^PAUSE = "([^"]+)"$', script.read(), re.M)[1]


def read(path):
    with open(os.path.join(source, path), encoding="utf-8-sig") as paper:
        return paper.read().replace("\r\n", "\n")


def unescaped(troff):
    """The manual's text as man shows it: its escapes made characters."""
    troff = re.sub(r"\\f[BIRP]", "", troff)
    return troff.replace("\\-", "-").replace("\\ ", " ").replace("\\e", "\\")


papers = {
    "README.md": (read("README.md"), True, True),
    "man/biglietti.1.in": (unescaped(read("man/biglietti.1.in")), True, False),
    "packaging/LEGGIMI.txt": (read("packaging/LEGGIMI.txt"), False, True),
}
failed = False


def fail(text):
    global failed  # pylint: disable=global-statement
    print(f"FAIL: {text}")
    failed = True


for name, (text, all_messages, gives_pause) in papers.items():
    quoted = set(re.findall(r"Errore: [^`\"\n]*\.", text))
    for message in sorted(quoted - messages):
        fail(f"{name} quotes \"{message}\", which the program does not write")
    if all_messages:
        for message in sorted(messages - quoted):
            fail(f"{name} does not quote \"{message}\", which the program writes")
    pauses = set(re.findall(r"Premi [^`\"\n]*\.", text))
    for other in sorted(pauses - {pause}):
        fail(f"{name} quotes \"{other}\", but the window's pause says \"{pause}\"")
    if gives_pause and pause not in pauses:
        fail(f"{name} does not quote the window's pause, \"{pause}\"")
    if prompt not in text:
        fail(f"{name} does not give the prompt \"{prompt}\"")
    lines = text.splitlines()
    for line in answer:
        if not any(other.endswith(line) for other in lines):
            fail(f"{name} does not give the line \"{line}\" of the answer to 10 3 as the program writes it")
    # Every share that a paper shows ends as the program's does, with the
    # blank before its line break.
    share = re.compile(re.escape(answer[0]).replace("3", "-?[0-9]+") + "$")
    for line in lines:
        if answer[0].split("3")[0] in line and not share.search(line):
            fail(f"{name} shows a share otherwise than the program writes it: \"{line}\"")

# The worked examples, as each paper words them: the two numbers given,
# the share and the tickets left over (0 where it says "exactly").
EXAMPLES = {
    "README.md": [r"`(-?[0-9]+) (-?[0-9]+)` gives (-?[0-9]+) each and (-?[0-9]+) left over",
                  r"(-?[0-9]+) tickets among (-?[0-9]+) children give exactly (-?[0-9]+) each()"],
    "man/biglietti.1.in": [r"(-?[0-9]+) biglietti tra (-?[0-9]+) ragazzi danno (-?[0-9]+) a testa"
                           r" e ne avanzano (-?[0-9]+)"],
}
worked = 0
for name, patterns in EXAMPLES.items():
    text = " ".join(papers[name][0].split())
    found = [example for pattern in patterns for example in re.findall(pattern, text)]
    if not found:
        fail(f"{name} gives no worked example, as \"{patterns[0]}\" finds them")
    for tickets, children, share, left in found:
        given = subprocess.run([program], input=f"{tickets} {children}\n".encode(), stdout=subprocess.PIPE,
                               check=False).stdout.decode()
        numbers = re.findall(r"-?[0-9]+", given.removeprefix(prompt))
        if numbers != [share, left or "0"]:
            fail(f"{name} says that {tickets} {children} gives {share} each and {left or 0} left over; "
                 f"the program answers {given!r}")
        worked += 1

if failed:
    sys.exit(1)
print(f"ok: the papers quote the program's {len(messages)} messages, its pause and its dialogue as it writes them, "
      f"and their {worked} worked examples are its answers")
