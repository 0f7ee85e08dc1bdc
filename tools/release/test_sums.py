"""Tests of sums.py: SHA256SUMS written, and read back."""

import os
import shutil
import tempfile
import unittest

from release import sums


class SumsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)
        self.path = os.path.join(self.folder, "SHA256SUMS")

    # In the order of the names' bytes, as sha256sum -- * lists them.
    def test_written_and_read(self):
        sums.write(self.path, {"b": "1" * 64, "B": "2" * 64, "a.tar.gz": "3" * 64})
        with open(self.path, encoding="utf-8") as text:
            self.assertEqual(text.read(), f"{'2' * 64}  B\n{'3' * 64}  a.tar.gz\n{'1' * 64}  b\n")
        self.assertEqual(sums.read(self.path), [("B", "2" * 64), ("a.tar.gz", "3" * 64), ("b", "1" * 64)])

    def test_not_sums(self):
        with open(self.path, "w", encoding="utf-8") as text:
            text.write("changed\n")
        with self.assertRaisesRegex(sums.SumsError, 'a line is not "SHA256  NAME"'):
            sums.read(self.path)


if __name__ == "__main__":
    unittest.main()
