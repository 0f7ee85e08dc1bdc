"""Tests of environment.py: what of the caller's reaches the build."""

import unittest

from release.make.environment import environment

FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"


class EnvironmentTest(unittest.TestCase):
    def test_the_callers_variables_left_out(self):
        caller = {"CXXFLAGS": "-O0", "TZ": "EST5", "PATH": "/home/me/bin:/usr/bin", "GZIP": "-1",
                  "SOURCE_DATE_EPOCH": "1", "http_proxy": "http://proxy:3128", "LD_PRELOAD": FAKETIME,
                  "FAKETIME": "+1d"}
        self.assertEqual(environment(caller), {
            "PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "LC_ALL": "C", "TZ": "UTC0", "HOME": "/nonexistent",
            "SOURCE_DATE_EPOCH": "1", "BIGLIETTI_MAINTAINER": "", "http_proxy": "http://proxy:3128",
            "LD_PRELOAD": FAKETIME, "FAKETIME": "+1d"})

    # A library more than faketime's would run inside every tool.
    def test_a_preload_not_faketimes_alone(self):
        for preload in ("/tmp/evil.so", f"{FAKETIME}:/tmp/evil.so", f"/tmp/evil.so {FAKETIME}"):
            self.assertNotIn("LD_PRELOAD", environment({"LD_PRELOAD": preload}))


if __name__ == "__main__":
    unittest.main()
