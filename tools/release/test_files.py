"""Tests of files.py: digests as sha256sum gives them, and likeness by
the bytes, not by size and time."""

import os
import shutil
import tempfile
import unittest

from release import files


class FilesTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)

    def put(self, name, data):
        path = os.path.join(self.folder, name)
        with open(path, "wb") as file:
            file.write(data)
        os.utime(path, (0, 0))
        return path

    def test_digest(self):
        path = self.put("abc", b"abc")
        self.assertEqual(files.digest(path), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad")
        self.assertEqual(files.digest(path, "md5"), "900150983cd24fb0d6963f7d28e17f72")

    # The same size and time, other bytes: not the same.
    def test_same_bytes(self):
        one, two, three = self.put("one", b"abc"), self.put("two", b"abd"), self.put("three", b"abc")
        self.assertFalse(files.same_bytes(one, two))
        self.assertTrue(files.same_bytes(one, three))


if __name__ == "__main__":
    unittest.main()
