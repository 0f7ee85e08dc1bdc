"""Tests of record.py: a record as make/record.py writes it read back, and
records spoilt in each way that the reader refuses."""

import os
import tempfile
import unittest

from release import record

GOOD = """Format: 1.0
Source: biglietti
Binary: biglietti
Architecture: source amd64 arm64 armhf
Version: 1.6.1
Checksums-Sha256:
 aa11 10 biglietti-1.6.1.tar.gz
 bb22 20 biglietti_1.6.1_amd64.deb
Build-Architecture: amd64
Installed-Build-Depends:
 cmake (= 3.25.1-1),
 libc6:arm64 (= 2.36-9+deb12u14),
 libstdc++-12-dev (= 12.2.0-14+deb12u1)
Fetched-Build-Depends:
 libc6:armel (= 2.36-9+deb12u14)
Checksums-Fetched-Sha256:
 cc33 30 libc6_2.36-9+deb12u14_armel.deb
Environment:
 SOURCE_DATE_EPOCH="1767398400"
 BIGLIETTI_MAINTAINER="Ada \\"Lovelace\\" Rossi <ada@example.org>"
 EMPTY=""
"""


def read(text):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "biglietti-1.6.1.buildinfo")
        with open(path, "w", encoding="utf-8") as file:
            file.write(text)
        return record.Record.read(path)


class ReadTest(unittest.TestCase):
    def test_fields(self):
        got = read(GOOD)
        self.assertEqual(got.version, "1.6.1")
        self.assertEqual(got.checksums(), {"biglietti-1.6.1.tar.gz": "aa11", "biglietti_1.6.1_amd64.deb": "bb22"})
        self.assertEqual(got.fetched_checksums(), ["cc33"])
        self.assertEqual(got.packages("Installed-Build-Depends"), [
            ("cmake", None, "3.25.1-1"),
            ("libc6", "arm64", "2.36-9+deb12u14"),
            ("libstdc++-12-dev", None, "12.2.0-14+deb12u1")])
        self.assertEqual(got.packages("Fetched-Build-Depends"), [("libc6", "armel", "2.36-9+deb12u14")])
        self.assertEqual(got.environment(), {
            "SOURCE_DATE_EPOCH": "1767398400",
            "BIGLIETTI_MAINTAINER": 'Ada "Lovelace" Rossi <ada@example.org>',
            "EMPTY": ""})

    def test_written_and_read_back(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "biglietti-1.6.1.buildinfo")
            record.write(path, "1.6.1", ["amd64", "arm64", "armhf"], "amd64",
                         [["aa11", "a1", "a0", "10", "biglietti-1.6.1.tar.gz"],
                          ["bb22", "b1", "b0", "20", "biglietti_1.6.1_amd64.deb"]],
                         ["cmake (= 3.25.1-1)", "libc6:arm64 (= 2.36-9+deb12u14)",
                          "libstdc++-12-dev (= 12.2.0-14+deb12u1)"],
                         ["libc6:armel (= 2.36-9+deb12u14)"], ["cc33 30 libc6_2.36-9+deb12u14_armel.deb"],
                         [("SOURCE_DATE_EPOCH", "1767398400"),
                          ("BIGLIETTI_MAINTAINER", 'Ada "Lovelace" Rossi <ada@example.org>'), ("EMPTY", "")])
            with open(path, encoding="utf-8") as file:
                written = file.read()
        # The same as GOOD, but for the md5 and sha1 checksums that GOOD leaves out.
        self.assertEqual(written, GOOD.replace("Version: 1.6.1\n", "Version: 1.6.1\n"
                                               "Checksums-Md5:\n a0 10 biglietti-1.6.1.tar.gz\n"
                                               " b0 20 biglietti_1.6.1_amd64.deb\n"
                                               "Checksums-Sha1:\n a1 10 biglietti-1.6.1.tar.gz\n"
                                               " b1 20 biglietti_1.6.1_amd64.deb\n"))

    def test_no_fetched_fields_without_a_fetch(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "biglietti-1.6.1.buildinfo")
            record.write(path, "1.6.1", [], "amd64", [], ["cmake (= 3.25.1-1)"], None, [], [])
            got = record.Record.read(path)
        self.assertNotIn("Fetched-Build-Depends", got.paragraph)
        self.assertEqual(got.fetched_checksums(), [])

    def test_refused(self):
        # Each row: how the record is spoilt, and the words of the refusal.
        for spoilt, words in [
                (GOOD.replace("Environment:", "Environs:"), "no Environment field"),
                (GOOD + "\nFormat: 1.0\n", "holds 2 paragraphs, not one"),
                (GOOD.replace("cmake (= 3.25.1-1)", "cmake (>= 3.25.1-1)"), "does not pin cmake"),
                (GOOD.replace("cmake (= 3.25.1-1)", "cmake (= 3.25.1-1) | ninja-build (= 1.11.1-1)"),
                 "offers alternatives"),
                (GOOD.replace('EMPTY=""', "EMPTY=unquoted"), "is not quoted"),
                (GOOD.replace('EMPTY=""', 'EMPTY="a"b"'), "holds a bare quote"),
                (GOOD.replace('EMPTY=""', 'NOTHING'), "is not NAME="),
        ]:
            with self.subTest(words=words):
                with self.assertRaisesRegex(record.RecordError, words):
                    got = read(spoilt)
                    got.packages("Installed-Build-Depends")
                    got.environment()


if __name__ == "__main__":
    unittest.main()
