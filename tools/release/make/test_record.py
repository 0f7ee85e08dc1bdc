"""Tests of make/record.py's reading of the build's traces."""

import os
import tempfile
import unittest

from release.make import record as make_record


class UsedPathsTest(unittest.TestCase):
    def test_opened_and_ran(self):
        with tempfile.TemporaryDirectory() as folder:
            real = os.path.join(folder, "g++-12")
            with open(real, "w", encoding="utf-8"):
                pass
            # c++ -> alternatives/c++ -> ../g++-12, as Debian's alternatives go.
            os.mkdir(os.path.join(folder, "alternatives"))
            os.symlink("../g++-12", os.path.join(folder, "alternatives", "c++"))
            os.symlink(os.path.join(folder, "alternatives", "c++"), os.path.join(folder, "c++"))
            header = os.path.join(folder, "stdio.h")
            with open(header, "w", encoding="utf-8"):
                pass
            traces = os.path.join(folder, "traces")
            os.mkdir(traces)
            with open(os.path.join(traces, "1"), "w", encoding="utf-8") as trace:
                trace.write(f'12 execve("{folder}/c++", ["c++"], 0x7ffd /* 9 vars */) = 0\n'
                            f'12 openat(AT_FDCWD, "stdio.h", O_RDONLY) = 3<{header}>\n'
                            # A folder opened to be listed, and a call that failed.
                            f'12 openat(AT_FDCWD, ".", O_RDONLY|O_DIRECTORY) = 4<{folder}>\n'
                            f'12 openat(AT_FDCWD, "none.h", O_RDONLY) = -1 ENOENT (No such file)\n')
            seen, traced = make_record.used_paths(traces)
        self.assertTrue(traced)
        self.assertEqual(seen, {f"{folder}/c++", f"{folder}/alternatives/c++", real, header})

    def test_nothing_traced(self):
        with tempfile.TemporaryDirectory() as traces:
            self.assertEqual(make_record.used_paths(traces), (set(), False))


if __name__ == "__main__":
    unittest.main()
