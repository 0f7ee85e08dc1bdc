"""Tests of deb.py: a .deb built here by dpkg-deb, read back."""

import os
import shutil
import subprocess
import tempfile
import unittest

from release import deb

CONTROL = """Package: sample
Version: 1.0-1
Architecture: amd64
Maintainer: Someone <someone@example.org>
Depends: libc6 (>= 2.34), libgcc-s1
Description: a sample
 spread over
 two lines
"""


class DebTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        folder = tempfile.mkdtemp()
        cls.addClassCleanup(shutil.rmtree, folder)
        tree = os.path.join(folder, "tree")
        os.makedirs(os.path.join(tree, "DEBIAN"))
        os.makedirs(os.path.join(tree, "usr", "bin"))
        with open(os.path.join(tree, "DEBIAN", "control"), "w", encoding="utf-8") as control:
            control.write(CONTROL)
        with open(os.path.join(tree, "DEBIAN", "postinst"), "w", encoding="utf-8") as script:
            script.write("#!/bin/sh\n")
        os.chmod(os.path.join(tree, "DEBIAN", "postinst"), 0o755)
        with open(os.path.join(tree, "usr", "bin", "sample"), "wb") as program:
            program.write(b"\x7fELF bytes")
        cls.path = os.path.join(folder, "sample.deb")
        subprocess.run(["dpkg-deb", "--root-owner-group", "--build", tree, cls.path], check=True,
                       stdout=subprocess.DEVNULL)

    def test_fields(self):
        self.assertEqual(deb.field(self.path, "Depends"), "libc6 (>= 2.34), libgcc-s1")
        self.assertEqual(deb.field(self.path, "Maintainer"), "Someone <someone@example.org>")
        self.assertEqual(deb.field(self.path, "Recommends"), "")

    def test_control_members(self):
        self.assertEqual(deb.control_members(self.path), ["control", "postinst"])

    def test_control_file(self):
        self.assertEqual(deb.control_file(self.path, "postinst"), b"#!/bin/sh\n")

    def test_data_file(self):
        self.assertEqual(deb.data_file(self.path, "usr/bin/sample"), b"\x7fELF bytes")

    def test_not_a_deb(self):
        with tempfile.NamedTemporaryFile(suffix=".deb") as other:
            with self.assertRaises(subprocess.CalledProcessError):
                deb.field(other.name, "Depends")


if __name__ == "__main__":
    unittest.main()
