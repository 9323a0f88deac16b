// The packed date and time both ways, and the product's error lines.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/date_time.hpp"
#include "platform/result.hpp"
#include "platform/temp_directory.hpp"

namespace vyr::platform {
namespace {

TEST(PackedDateTimeTest, PacksAndUnpacksTheBitFields) {
  struct Case {
    DateTime local;
    PackedDateTime packed;
  };
  const Case cases[] = {
      {{1997, 11, 30, 3, 15, 0, 0}, {0x237E, 0x19E0}},    // a Sunday
      {{1980, 1, 1, 0, 0, 0, 2}, {0x0021, 0x0000}},       // a Tuesday, the first day
      {{2000, 2, 29, 23, 59, 58, 2}, {0x285D, 0xBF7D}},   // leap day, a Tuesday
      {{2107, 12, 31, 23, 59, 58, 6}, {0xFF9F, 0xBF7D}},  // the last moment, a Saturday
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PackDateTime(c.local), c.packed) << c.local.year;
    EXPECT_EQ(UnpackDateTime(c.packed), c.local) << c.local.year;
  }
  // Odd seconds round down; years outside the stamp's range are clamped.
  EXPECT_EQ(PackDateTime({1997, 11, 30, 3, 15, 59, 0}), (PackedDateTime{0x237E, 0x19FD}));
  EXPECT_EQ(PackDateTime({1979, 12, 31, 23, 59, 59, 1}), kFirstPackedDateTime);
  EXPECT_EQ(PackDateTime({2108, 1, 1, 0, 0, 0, 0}), kLastPackedDateTime);
}

TEST(PackedDateTimeTest, StampsThatNameNoMomentAreRefused) {
  const PackedDateTime refused[] = {
      {0x2000, 0x0000},  // month 0
      {0x21A1, 0x0000},  // month 13
      {0x2220, 0x0000},  // day 0
      {0x225E, 0x0000},  // 30 February 1997
      {0x225D, 0x0000},  // 29 February 1997, not a leap year
      {0x2221, 0xC000},  // hour 24
      {0x2221, 0x0780},  // minute 60
      {0x2221, 0x001E},  // second 60
  };
  for (const PackedDateTime& stamp : refused) {
    const Result<DateTime> local = UnpackDateTime(stamp);
    ASSERT_FALSE(local) << stamp.date << " " << stamp.time;
    EXPECT_EQ(local.error().code, EINVAL);
    EXPECT_FALSE(HostTimeOf(stamp));
  }
  EXPECT_TRUE(UnpackDateTime({0x205D, 0x0000}));  // 29 February 1996
}

TEST(PackedDateTimeTest, HostTimesInTheLocalZone) {
  {
    testing::EnvironmentSetting zone("TZ", "UTC");
    tzset();
    EXPECT_EQ(HostTimeOf({0x237E, 0x19E0}), 880859700);
    EXPECT_EQ(PackHostTime(880859700), (PackedDateTime{0x237E, 0x19E0}));
    EXPECT_EQ(PackHostTime(0), kFirstPackedDateTime);  // 1970: before the stamp's range
  }
  tzset();
}

TEST(ErrorLineTest, LinesNameTheFileAndTheSystemsReason) {
  EXPECT_EQ(
      UnableToLine("open", "C:\\VYR\\CONFIG.VYR", SystemError(ENOENT)),
      std::string("! Unable to open 'C:\\VYR\\CONFIG.VYR' - (") + std::strerror(ENOENT) + ")");
  EXPECT_EQ(ErrorLine("[COPYFILE] Could not open source file", "A.TXT", Failure("in use")),
            "! [COPYFILE] Could not open source file 'A.TXT' - (in use)");
  const Result<int> failed = SystemError(EACCES);
  EXPECT_EQ(failed.error().code, EACCES);
  EXPECT_EQ(failed.value_or(7), 7);
  EXPECT_FALSE(failed == 7);
  const Result<int> held = 5;
  EXPECT_TRUE(held == 5);
}

}  // namespace
}  // namespace vyr::platform
