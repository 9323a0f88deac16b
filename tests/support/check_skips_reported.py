"""Runs the two skip probes through CTest with VYR_SKIP_PROBE set and checks
that CTest reports both as skipped, not as passed: a test that could not
run its checks must not count as a success."""

import os
import subprocess
import sys

ctest, build_dir = sys.argv[1], sys.argv[2]
probes = ["SkipProbe.SkipsWhenAsked", "support.skip_probe"]
env = dict(os.environ, VYR_SKIP_PROBE="1")
result = subprocess.run([ctest, "--test-dir", build_dir, "-R", "^(" + "|".join(probes) + ")$"],
                        env=env, capture_output=True, text=True)
output = result.stdout + result.stderr
failed = [p for p in probes if f"{p} (Skipped)" not in output]
if failed:
    print(output)
    print("not reported as skipped:", ", ".join(failed) or "(count)")
    sys.exit(1)
print("both probes reported as skipped")
