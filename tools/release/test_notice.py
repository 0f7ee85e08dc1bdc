"""Tests of notice.py, on NOTICEs shaped as packaging/notice.cmake writes them."""

import contextlib
import io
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

    def test_main_says_it(self):
        with contextlib.redirect_stderr(io.StringIO()) as said:
            self.assertEqual(notice.main(["missing-texts", self.written(b"\xff")]), 1)
        self.assertEqual(said.getvalue(), "NOTICE is not text in UTF-8\n")


if __name__ == "__main__":
    unittest.main()
