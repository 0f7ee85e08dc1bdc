"""Tests of helpers.py: a tool that fails, or says nothing where it must
name something, is never taken for one that found nothing."""

import unittest

from release.check.helpers import HelperError, lines, output


class HelpersTest(unittest.TestCase):
    def test_status_not_its_own(self):
        with self.assertRaisesRegex(HelperError, "^sh -c echo no >&2; exit 3 ended with status 3: no$"):
            output(["sh", "-c", "echo no >&2; exit 3"])

    def test_nothing_where_something_is_due(self):
        with self.assertRaisesRegex(HelperError, "said nothing, where it must name something"):
            lines(["true"])

    def test_not_text(self):
        with self.assertRaisesRegex(HelperError, "said what is not text in UTF-8"):
            output(["printf", "\\377"])

    def test_not_there(self):
        with self.assertRaisesRegex(HelperError, "could not be run"):
            output(["/nonexistent/tool"])


if __name__ == "__main__":
    unittest.main()
