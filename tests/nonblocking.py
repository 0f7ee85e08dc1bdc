#!/usr/bin/env python3
"""usage: nonblocking.py <PIPE

Sets its standard input's open file, which a pipe's other readers share,
not to wait for more input: a read that finds the pipe empty then fails
(EAGAIN) in place of waiting."""
import fcntl
import os

fcntl.fcntl(0, fcntl.F_SETFL, fcntl.fcntl(0, fcntl.F_GETFL) | os.O_NONBLOCK)
