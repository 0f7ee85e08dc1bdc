"""Tests of fetched.py: the list read, and written back the same."""

import os
import shutil
import tempfile
import unittest

from release import fetched

LIST = """# The packages fetched.
# One a line.
armel libc6-dev 2.36-9+deb12u14 f3a7
armel libstdc++-12-dev 12.2.0-14+deb12u1 5a55
"""


class FetchedTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        self.path = os.path.join(folder, "fetched")

    def test_read_and_written(self):
        with open(self.path, "w", encoding="utf-8") as text:
            text.write(LIST)
        comment, debs = fetched.read(self.path)
        self.assertEqual(comment, ["# The packages fetched.", "# One a line."])
        self.assertEqual(debs[1], fetched.Deb("armel", "libstdc++-12-dev", "12.2.0-14+deb12u1", "5a55"))
        fetched.write(self.path, comment, debs)
        with open(self.path, encoding="utf-8") as text:
            self.assertEqual(text.read(), LIST)

    def test_not_a_row(self):
        with open(self.path, "w", encoding="utf-8") as text:
            text.write("armel libc6-dev 2.36-9+deb12u14\n")
        with self.assertRaisesRegex(fetched.FetchedError, "a line is not"):
            fetched.read(self.path)


if __name__ == "__main__":
    unittest.main()
