"""The tools that the checks run, each run one way: a tool that ends
with a status that is not one of its own, or says what is not text,
raises HelperError, which fails the check that ran it (never a finding
lost)."""

import subprocess


class HelperError(Exception):
    """A tool that could not do what a check asked of it."""


def run(command, statuses=(0,), text=True, **options):
    """The finished run of command: its status must be one of statuses."""
    try:
        done = subprocess.run(command, capture_output=True, **options)
    except OSError as error:
        raise HelperError(f"{command[0]} could not be run: {error}") from error
    if done.returncode not in statuses:
        said = done.stderr.decode(errors="replace").strip()
        raise HelperError(f"{' '.join(command)} ended with status {done.returncode}: {said or 'it said nothing'}")
    if text:
        try:
            done.stdout, done.stderr = done.stdout.decode(), done.stderr.decode()
        except UnicodeDecodeError as error:
            raise HelperError(f"{' '.join(command)} said what is not text in UTF-8: {error}") from error
    return done


def output(command, **options):
    """What command writes on its standard output, where it must succeed."""
    return run(command, **options).stdout


def lines(command, **options):
    """The lines of command's output, which must be some."""
    found = output(command, **options).splitlines()
    if not found:
        raise HelperError(f"{' '.join(command)} said nothing, where it must name something")
    return found
