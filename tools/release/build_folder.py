"""A preset's build folder, build/PRESET/, as CMake leaves it: its cache,
the compiler that CMake found, the program's object file and its compile
line."""

import glob
import json
import os
import re


class BuildFolderError(Exception):
    """A build folder that lacks what CMake writes."""


class BuildFolder:
    def __init__(self, path):
        self.path = path
        self._cache = None

    def cached(self, name):
        """A variable of CMakeCache.txt, "" if it has none."""
        if self._cache is None:
            self._cache = {}
            with open(os.path.join(self.path, "CMakeCache.txt"), encoding="utf-8") as lines:
                for line in lines:
                    found = re.match(r"([A-Za-z0-9_.+-]+):[A-Z]+=(.*)$", line.rstrip("\n"))
                    if found:
                        self._cache[found[1]] = found[2]
        return self._cache.get(name, "")

    def compiler(self):
        """The C++ compiler, as CMake's own record of it has it: a
        toolchain file sets one that the cache does not hold."""
        for path in glob.glob(os.path.join(glob.escape(self.path), "CMakeFiles", "*", "CMakeCXXCompiler.cmake")):
            with open(path, encoding="utf-8") as text:
                found = re.search(r'^set\(CMAKE_CXX_COMPILER "(.*)"\)$', text.read(), re.M)
            if found:
                return found[1]
        raise BuildFolderError(f"{self.path} names no C++ compiler (CMakeFiles/*/CMakeCXXCompiler.cmake)")

    def object_file(self):
        """The program's object file."""
        for name in ("biglietti.cpp.o", "biglietti.cpp.obj"):
            found = glob.glob(os.path.join(glob.escape(self.path), "CMakeFiles", "biglietti.dir", "**", name),
                              recursive=True)
            if found:
                return found[0]
        raise BuildFolderError(f"{self.path} holds no object file of the program")

    def compile_command(self):
        """The program's compile line, compile_commands.json's one entry."""
        with open(os.path.join(self.path, "compile_commands.json"), encoding="utf-8") as text:
            entries = json.load(text)
        if len(entries) != 1:
            raise BuildFolderError(f"{self.path}/compile_commands.json holds {len(entries)} entries, not one")
        return entries[0]
