#!/usr/bin/env python3
"""usage: messages-drilled.py SCRIPT HELPER WORDS LOG...

Every message that the shell script SCRIPT can give through HELPER is
brought out by a drill: each call of HELPER is read from SCRIPT, its
first WORDS words put aside (fail's file, for instance), and the rest,
double-quoted strings joined by a blank as the shell joins them, is the
message, each expansion in it ($x, ${x}, $(...)) standing for any text.
A SCRIPT in Python (NAME.py) holds its messages in the dictionary named
HELPER instead, by name, each a template whose fields ({name}) stand for
any text; WORDS is 0.  A LOG named NAME.jsonl holds the records of a
drill's findings, one JSON object a line, each naming its "message":
each name must then be found in one.
Each message must be found in one of the LOGs, what the drills printed,
with runs of blanks and lines as one blank.  Prints "FAIL:" with each
message that no drill brings out, and ends with status 1 if there is
any.  A message with no words of its own cannot be told apart, and fails
too: give it some.
"""
import json
import re
import sys


def double_quoted(text, at):
    """The string that starts at text[at], a double quote: its parts,
    each literal text or None for an expansion, and where it ends."""
    parts, literal, at = [], "", at + 1
    while text[at] != '"':
        char = text[at]
        if char == "\\":
            literal += text[at + 1]
            at += 2
        elif char == "$" and text[at + 1] in "({":
            parts += [literal, None]
            literal = ""
            at = closing(text, at + 1)
        elif char == "$":
            parts += [literal, None]
            literal = ""
            at += len(re.match(r"\$([A-Za-z_][A-Za-z0-9_]*|[0-9@*#?$!-])", text[at:])[0])
        else:
            literal += char
            at += 1
    return parts + [literal], at + 1


def closing(text, at):
    """Where the bracket that opens at text[at] has closed, past it."""
    pairs = {"(": ")", "{": "}"}
    stack = [pairs[text[at]]]
    at += 1
    while stack:
        char = text[at]
        if char == '"':
            at = double_quoted(text, at)[1]
            continue
        if char == "'" and stack[-1] == ")":
            at = text.index("'", at + 1)
        elif char in pairs:
            stack.append(pairs[char])
        elif char == stack[-1]:
            stack.pop()
        at += 1
    return at


def messages(text, helper, skipped):
    """Each message of a call of helper, as a list of parts."""
    for call in re.finditer(rf"(?<![\w-]){re.escape(helper)} +(?=\")", text):
        at, words = call.end(), []
        while at < len(text) and text[at] == '"':
            parts, at = double_quoted(text, at)
            words.append(parts)
            # The next string, on this line or after a line's "\".
            gap = re.match(r"( |\\\n)+", text[at:])
            if gap and text[at + len(gap[0]):at + len(gap[0]) + 1] == '"':
                at += len(gap[0])
        message = []
        for word in words[skipped:]:
            message += (message and [" "]) + word
        if message:
            yield message


def dictionary(path, name):
    """The dictionary name in the Python file at path."""
    values = {}
    with open(path, encoding="utf-8") as text:
        exec(compile(text.read(), path, "exec"), values)  # pylint: disable=exec-used
    return values[name]


def templates(path, name):
    """Each template of the dictionary name, as a list of parts."""
    for template in dictionary(path, name).values():
        yield [None if re.fullmatch(r"\{\w*\}", part) else part
               for part in re.split(r"(\{\w*\})", template) if part]


def recorded(script, helper, logs):
    """Each name of helper in script that no record of logs gives."""
    found = set()
    for log in logs:
        with open(log, encoding="utf-8") as lines:
            found.update(json.loads(line)["message"] for line in lines)
    listed = sorted(dictionary(script, helper))
    for name in listed:
        if name not in found:
            print(f"FAIL: {script}: no drill brings out the message {name} of {helper}")
    if set(listed) - found:
        sys.exit(1)
    print(f"ok: {script}: each of its {len(listed)} messages of {helper} brought out by a drill")


def holds(line, message):
    """Whether line holds message, its literal parts in turn, with any
    text where it has an expansion, as the line's blanks are taken."""
    at = 0
    for part in message:
        if part is None:
            continue
        found = line.find(" ".join(part.split()), at)
        if found < 0:
            return False
        at = found + len(" ".join(part.split()))
    return True


def main():
    script, helper, skipped, *logs = sys.argv[1:]
    if script.endswith(".py") and logs and all(log.endswith(".jsonl") for log in logs):
        recorded(script, helper, logs)
        return
    said = ""
    for log in logs:
        with open(log, encoding="utf-8", errors="replace") as text:
            said += " ".join(text.read().split()) + "\n"
    if script.endswith(".py"):
        found = list(templates(script, helper))
    else:
        with open(script, encoding="utf-8") as text:
            found = list(messages(text.read(), helper, int(skipped)))
    failed = False
    for message in found:
        shown = "".join("..." if part is None else part for part in message)
        literal = [part for part in message if part]
        if not "".join(literal).strip():
            print(f"FAIL: {script}: a message of {helper} with no words of its own: {shown}")
            failed = True
            continue
        if not any(holds(line, message) for line in said.splitlines()):
            print(f"FAIL: {script}: no drill brings out the message of {helper} \"{shown}\"")
            failed = True
    if failed:
        sys.exit(1)
    print(f"ok: {script}: each of its {len(found)} messages of {helper} brought out by a drill")


main()
