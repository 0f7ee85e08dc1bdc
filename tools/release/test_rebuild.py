"""Tests of rebuild.py's comparison of the published files with those
built again."""

import contextlib
import hashlib
import io
import os
import shutil
import tempfile
import unittest

from release import rebuild, record


def put(folder, name, text):
    with open(os.path.join(folder, name), "w", encoding="utf-8") as file:
        file.write(text)


class CompareTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.scratch)
        self.folder = os.path.join(self.scratch, "published")
        self.built = os.path.join(self.scratch, "built")
        for where in (self.folder, self.built):
            os.mkdir(where)
            put(where, "biglietti-1.6.1.tar.gz", "source")
            put(where, "SHA256SUMS", f"{hashlib.sha256(b'source').hexdigest()}  biglietti-1.6.1.tar.gz\n")
        # The record names the tarball alone, as it names no SHA256SUMS.
        digest = hashlib.sha256(b"source").hexdigest()
        put(self.folder, "biglietti-1.6.1.buildinfo", "")
        record.write(os.path.join(self.folder, "biglietti-1.6.1.buildinfo"), "1.6.1", [], "amd64",
                     [[digest, "-", "-", "6", "biglietti-1.6.1.tar.gz"]], [], None, [], [])
        # SHA256SUMS gives the record's digest too, which differs from the
        # one of the record built again.
        with open(os.path.join(self.folder, "biglietti-1.6.1.buildinfo"), "rb") as file:
            mine = hashlib.sha256(file.read()).hexdigest()
        with open(os.path.join(self.folder, "SHA256SUMS"), "a", encoding="utf-8") as file:
            file.write(f"{mine}  biglietti-1.6.1.buildinfo\n")
        with open(os.path.join(self.built, "SHA256SUMS"), "a", encoding="utf-8") as file:
            file.write(f"{'0' * 64}  biglietti-1.6.1.buildinfo\n")
        # The unpacked tarball beside them, as the rebuild's papers have it.
        os.mkdir(os.path.join(self.folder, "biglietti-1.6.1"))

    def differ(self):
        got = record.Record.read(os.path.join(self.folder, "biglietti-1.6.1.buildinfo"))
        with contextlib.redirect_stdout(io.StringIO()) as said:
            differ = rebuild.compare(got, self.built, self.folder, self.scratch)
        return differ, said.getvalue()

    def test_the_same(self):
        self.assertEqual(self.differ()[0], [])

    def test_each_difference(self):
        # Each row: the fault, the file it names and the words said of it.
        for fault, name, words in [
                (lambda: put(self.folder, "biglietti-1.6.1.tar.gz", "changed"), "biglietti-1.6.1.tar.gz",
                 "published's is not the record's"),
                (lambda: put(self.built, "biglietti-1.6.1.tar.gz", "changed"), "biglietti-1.6.1.tar.gz",
                 "built again, it is not the record's"),
                (lambda: put(self.folder, "SHA256SUMS", "changed"), "SHA256SUMS",
                 'SHA256SUMS: a line is not "SHA256  NAME"'),
                (lambda: put(self.folder, "SHA256SUMS", f"{'1' * 64}  biglietti-1.6.1.tar.gz\n"), "SHA256SUMS",
                 "published's is not the one built again, but for the record"),
                (lambda: put(self.folder, "biglietti-1.6.1.buildinfo", open(
                    os.path.join(self.folder, "biglietti-1.6.1.buildinfo"), encoding="utf-8").read() + "\n"),
                 "SHA256SUMS", "does not give the SHA-256 of"),
                (lambda: put(self.folder, "stray", "more"), "stray", "the build does not make it"),
                (lambda: os.remove(os.path.join(self.folder, "SHA256SUMS")), "SHA256SUMS", "it is not in"),
        ]:
            with self.subTest(words=words):
                self.setUp()
                fault()
                differ, said = self.differ()
                self.assertEqual(differ, [name])
                self.assertIn(f"FAIL: {name}: ", said)
                self.assertIn(words, said)


class UntracedTest(unittest.TestCase):
    def record(self, installed):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        path = os.path.join(folder, "biglietti-1.6.1.buildinfo")
        record.write(path, "1.6.1", [], "amd64", [], installed, None, [], [])
        return record.Record.read(path)

    # A package that the record of the build again names and the
    # published one lacks, at whatever version and architecture.
    def test_a_package_left_out(self):
        published = self.record(["cmake (= 3.25.1-1)", "g++-12 (= 12.2.0-14)"])
        rebuilt = self.record(["cmake (= 3.25.1-1)", "g++-12:arm64 (= 12.2.0-14)", "qemu-user (= 1:7.2)"])
        self.assertEqual(rebuild.untraced(published, rebuilt), ["qemu-user"])
        self.assertEqual(rebuild.untraced(rebuilt, published), [])


if __name__ == "__main__":
    unittest.main()
