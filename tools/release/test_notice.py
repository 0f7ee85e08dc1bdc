"""Tests of notice.py, on NOTICEs shaped as packaging/notice.cmake writes them."""

import os
import shutil
import tempfile
import unittest

from release import notice

GPL = "/usr/share/common-licenses/GPL-3"


class NoticeTest(unittest.TestCase):
    def written(self, data):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        path = os.path.join(folder, "NOTICE")
        with open(path, "wb") as file:
            file.write(data)
        return path


@unittest.skipUnless(os.path.exists(GPL), "no GPL-3 here (Debian's base-files)")
class MissingTextsTest(NoticeTest):
    def notice(self, text_of_gpl):
        with open(GPL, encoding="utf-8") as file:
            gpl = file.read()
        return ("===== libstdc++-12-dev: the Debian copyright file\n"
                f"is under the GPL, whose text is in {GPL}.\n"
                + (f"===== {GPL}\n{gpl if text_of_gpl else 'Another text.'}\n")).encode()

    def test_whole(self):
        self.assertEqual(notice.missing_texts(notice.sections(self.written(self.notice(True)))), [])

    def test_in_windows_line_breaks(self):
        data = self.notice(True).replace(b"\n", b"\r\n")
        self.assertEqual(notice.missing_texts(notice.sections(self.written(data))), [])

    def test_another_text(self):
        self.assertEqual(notice.missing_texts(notice.sections(self.written(self.notice(False)))), [GPL])


class ReadTest(NoticeTest):
    # A byte that is not UTF-8 is said, where a check would die unseen.
    def test_not_utf8(self):
        with self.assertRaisesRegex(notice.NoticeError, "^NOTICE is not text in UTF-8$"):
            notice.sections(self.written(b"===== x\n\xff\n"))


class PackagesTest(NoticeTest):
    NAMED = ("- libc6-dev 2.36-9 (GNU C Library: Development Libraries and Header Files),\n"
             "  built from the source package glibc 2.36-9,\n"
             "  fetched as libc6-dev_2.36-9_armel.deb, whose SHA-256 is\n"
             "  f3a7\n"
             "- g++-mingw-w64-x86-64-posix 12.2.0-14+25.2 (GNU C++ compiler for MinGW-w64),\n"
             "  built from the source package gcc-mingw-w64 25.2, which holds code of gcc-12 (= 12.2.0-14)\n"
             "\n"
             "Its complete source is glibc_2.36-9.dsc, and the files that it lists.\n"
             "===== g++-mingw-w64-x86-64-posix, gcc-mingw-w64-x86-64-posix: the Debian copyright file\n"
             "License: GPL-3+\n")

    def test_packages(self):
        self.assertEqual(notice.packages(self.written(self.NAMED.replace("\n", "\r\n").encode())), [
            notice.Package("libc6-dev", "2.36-9", "f3a7", ["glibc", "glibc@2.36-9"]),
            notice.Package("g++-mingw-w64-x86-64-posix", "12.2.0-14+25.2", "-",
                           ["gcc-mingw-w64", "gcc-mingw-w64@25.2", "gcc-12@12.2.0-14"])])

    def test_copyright_of_each_package_of_its_heading(self):
        held = notice.sections(self.written(self.NAMED.encode()))
        self.assertEqual(notice.copyright_of(held, "gcc-mingw-w64-x86-64-posix"), "License: GPL-3+\n")
        self.assertEqual(notice.copyright_of(held, "gcc-mingw-w64"), "")

    def test_sources(self):
        self.assertEqual(notice.sources([self.written(self.NAMED.encode())]), [("glibc", "2.36-9")])


if __name__ == "__main__":
    unittest.main()
