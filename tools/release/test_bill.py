"""Tests of bill.py, on a bill shaped as tools/release/make/bill.py writes it."""

import json
import os
import shutil
import tempfile
import unittest

from release.bill import Bill, BillError, Held

ARCHIVE = "biglietti-1.0.0-linux-arm.tar.gz"
PROGRAM = f"{ARCHIVE}/biglietti-1.0.0-linux-arm/biglietti"
LIBC = "pkg:deb/debian/libc6-dev@2.36-9%2Bdeb12u14?arch=armel&distro=debian-12&upstream=glibc"
BILL = {
    "metadata": {"component": {"type": "application", "name": "biglietti", "version": "1.0.0"}},
    "components": [
        {"type": "file", "bom-ref": f"file:{ARCHIVE}", "name": ARCHIVE, "hashes": [{"content": "aa"}],
         "components": [{"type": "application", "bom-ref": PROGRAM, "name": "biglietti",
                         "licenses": [{"license": {"id": "MIT"}}], "hashes": [{"content": "bb"}]}]},
        {"type": "library", "bom-ref": LIBC, "name": "libc6-dev", "version": "2.36-9+deb12u14", "purl": LIBC,
         "hashes": [{"content": "cc"}], "licenses": [{"expression": "LGPL-2.1-or-later AND (GPL-2.0-or-later)"}]},
        {"type": "library", "bom-ref": "glibc-source", "name": "glibc", "version": "2.36-9+deb12u14",
         "purl": "pkg:deb/debian/glibc@2.36-9%2Bdeb12u14?arch=source"},
    ],
    "dependencies": [{"ref": PROGRAM, "dependsOn": [LIBC]}],
}


class BillTest(unittest.TestCase):
    def read(self, bill):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        path = os.path.join(folder, "bill.cdx.json")
        with open(path, "w", encoding="utf-8") as file:
            json.dump(bill, file)
        return Bill(path)

    def test_facts(self):
        bill = self.read(BILL)
        self.assertEqual(bill.files, {ARCHIVE: "aa"})
        self.assertEqual(bill.programs, {ARCHIVE: "bb"})
        self.assertEqual(bill.own, {ARCHIVE: ["MIT"]})
        self.assertEqual(bill.sources, [("glibc", "2.36-9+deb12u14")])
        self.assertEqual(bill.holds[ARCHIVE], [Held("libc6-dev", "2.36-9+deb12u14", "cc", "armel", "glibc",
                                                    ("LGPL-2.1-or-later", "GPL-2.0-or-later"))])

    # A bill that lacks what it must hold is said, where a check would
    # find nothing to compare.
    def test_not_a_bill(self):
        with self.assertRaisesRegex(BillError, "cannot be read as a bill"):
            self.read({"components": []})


if __name__ == "__main__":
    unittest.main()
