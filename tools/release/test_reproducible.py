"""Tests of reproducible.py's reading of reprotest's log and of what the
builds say they saw."""

import unittest

from release import reproducible

DAY = 86400
LOG = [
    "INFO:reprotest:ENVIRONMENT variation: [...]",
    "INFO:reprotest.build:FAKETIME variation: faketime = ['+400days']",
    "WARNING:reprotest.build:IGNORING user_group variation; supply more usernames",
    "INFO:reprotest:the other variations were chosen randomly not to be varied",
    "build-only: the clock said 1000; packaging/ was listed in the order 0123abcd",
    f"build-only: the clock said {1000 + 400 * DAY}; packaging/ was listed in the order 4567cdef",
]


class ReproducibleTest(unittest.TestCase):
    def test_made(self):
        self.assertEqual(reproducible.made(LOG), ["  ENVIRONMENT variation: [...]",
                                                  "  FAKETIME variation: faketime = ['+400days']"])

    # Those that reprotest did not log as made count only once both
    # builds ended: a failed build logs none of the later ones.
    def test_unmade(self):
        said = ["IGNORING user_group variation; supply more usernames",
                "the other variations were chosen randomly not to be varied"]
        self.assertEqual(reproducible.unmade(LOG, False), said)
        beyond = reproducible.unmade(LOG, True)[len(said):]
        self.assertEqual(len(beyond), len(reproducible.LOGGED) - 2)
        self.assertIn("KERNEL: not in reprotest's log of those made", beyond)
        self.assertNotIn("FAKETIME: not in reprotest's log of those made", beyond)

    def test_reached(self):
        self.assertEqual(reproducible.reached(LOG), [
            (True, "reached the build: the clock, 400 days ahead"),
            (True, "reached the build: the file order, 0123abcd, then 4567cdef")])

    def test_not_reached(self):
        same = ["build-only: the clock said 1000; packaging/ was listed in the order 0123abcd"] * 2
        self.assertEqual(reproducible.reached(same), [
            (False, "FAIL: the clock that faketime sets ahead did not reach the build: 1000, then 1000"),
            (False, "FAIL: the file order that disorderfs shuffles did not reach the build: 0123abcd both times")])
        self.assertEqual(reproducible.reached(same[:1]), [
            (False, "FAIL: the builds did not say what they saw of the clock and the file order")])


if __name__ == "__main__":
    unittest.main()
