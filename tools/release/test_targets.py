"""Tests of targets.py and build_folder.py, on a table and a build folder
shaped as packaging/targets and CMake write them."""

import os
import shutil
import tempfile
import unittest

from release import targets
from release.build_folder import BuildFolder, BuildFolderError


class Folder(unittest.TestCase):
    def folder(self, files):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        for name, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
            with open(os.path.join(folder, name), "w", encoding="utf-8") as file:
                file.write(text)
        return folder


class TargetsTest(Folder):
    def test_rows(self):
        table = os.path.join(self.folder({"targets": "# A comment, left out.\n"
                                                     "release  biglietti-@VERSION@-linux-x86_64.tar.gz  x86_64  -\n\n"
                                                     "deb  biglietti_@VERSION@_amd64.deb  x86_64  amd64\n"}), "targets")
        self.assertEqual(targets.read("1.0.0", table), [
            targets.Target("release", "biglietti-1.0.0-linux-x86_64.tar.gz", "x86_64", None),
            targets.Target("deb", "biglietti_1.0.0_amd64.deb", "x86_64", "amd64")])

    # Every row of the project's own table has its four fields.
    def test_the_projects_table(self):
        self.assertTrue(all(target.file.count("9.9.9") == 1 for target in targets.read("9.9.9")))


class BuildFolderTest(Folder):
    def test_cache_compiler_object(self):
        build = BuildFolder(self.folder({
            "CMakeCache.txt": "// a comment\nCMAKE_NM:FILEPATH=/usr/bin/nm\nBIGLIETTI_STATIC:BOOL=ON\nEMPTY:STRING=\n",
            "CMakeFiles/3.25.1/CMakeCXXCompiler.cmake": 'set(CMAKE_CXX_COMPILER "/usr/bin/c++")\n',
            "CMakeFiles/biglietti.dir/src/biglietti.cpp.o": ""}))
        self.assertEqual((build.cached("CMAKE_NM"), build.cached("BIGLIETTI_STATIC"), build.cached("EMPTY"),
                          build.cached("NONE")), ("/usr/bin/nm", "ON", "", ""))
        self.assertEqual(build.compiler(), "/usr/bin/c++")
        self.assertTrue(build.object_file().endswith("CMakeFiles/biglietti.dir/src/biglietti.cpp.o"))

    # A folder that CMake did not configure says so, where a check would
    # read nothing.
    def test_not_configured(self):
        build = BuildFolder(self.folder({"CMakeCache.txt": ""}))
        with self.assertRaisesRegex(BuildFolderError, "names no C\\+\\+ compiler"):
            build.compiler()
        with self.assertRaisesRegex(BuildFolderError, "holds no object file"):
            build.object_file()


if __name__ == "__main__":
    unittest.main()
