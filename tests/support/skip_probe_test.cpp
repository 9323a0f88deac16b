// A test that skips itself when asked to (VYR_SKIP_PROBE set), so that the
// check beside it can see how the test run reports a skipped test.

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(SkipProbe, SkipsWhenAsked) {
  if (std::getenv("VYR_SKIP_PROBE") != nullptr) GTEST_SKIP() << "asked to skip";
  SUCCEED();
}

}  // namespace
