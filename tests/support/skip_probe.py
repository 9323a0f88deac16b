"""A unittest case that skips itself when asked to (VYR_SKIP_PROBE set), so
that the check beside it can see how the test run reports a skipped test."""

import os
import unittest


class SkipProbe(unittest.TestCase):
    def test_skips_when_asked(self):
        if os.environ.get("VYR_SKIP_PROBE"):
            self.skipTest("asked to skip")


if __name__ == "__main__":
    unittest.main()
