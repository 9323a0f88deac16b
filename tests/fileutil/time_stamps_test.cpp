// Day and second counts of the clock and of packed file dates, checked
// against known dates and against the civil calendar of the standard
// library for every day from 1980 to 2099.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "fileutil/toolbox.hpp"
#include "platform/system.hpp"

namespace vyr::fileutil {
namespace {

// The packed value of a date and time: date word high, time word low.
std::uint32_t Packed(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  const auto date = static_cast<std::uint32_t>((year - 1980) << 9 | month << 5 | day);
  const auto time = static_cast<std::uint32_t>(hour << 11 | minute << 5 | second / 2);
  return date << 16 | time;
}

class FixedClock {
 public:
  explicit FixedClock(platform::DateTime now) {
    platform::SetClockForTesting([now] { return now; });
  }
  ~FixedClock() { platform::SetClockForTesting({}); }
};

TEST(TimeStampsTest, DayNumbersOfTheClock) {
  {
    FixedClock clock({1970, 1, 1, 0, 0, 0, 4});
    EXPECT_EQ(Toolbox::CurrentDayNumber(), 1u);
    EXPECT_EQ(Toolbox::CurrentSeconds(), 86400u);
  }
  {
    FixedClock clock({1997, 11, 30, 3, 15, 7, 0});
    EXPECT_EQ(Toolbox::CurrentDayNumber(), 10196u);
    EXPECT_EQ(Toolbox::CurrentSeconds(), 10196u * 86400 + 3 * 3600 + 15 * 60 + 7);
  }
  {
    FixedClock clock({2000, 3, 1, 0, 0, 0, 3});
    EXPECT_EQ(Toolbox::CurrentDayNumber(), 11018u);  // one more than the file's count
  }
}

TEST(TimeStampsTest, DayNumbersOfPackedDates) {
  struct Case {
    std::uint32_t packed;
    std::uint32_t day;
  };
  const Case cases[] = {
      {Packed(1980, 1, 1), 3652},  {Packed(1997, 11, 30), 10195}, {Packed(2000, 2, 29), 11016},
      {Packed(2000, 3, 1), 11017}, {Packed(1999, 12, 31), 10956},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Toolbox::FileDayNumber(c.packed), c.day) << std::hex << c.packed;
  EXPECT_EQ(Toolbox::FileTimeSeconds(Packed(1997, 11, 30, 12, 34, 56)), 880893296u);

  // Damaged month fields: 13 counts the whole year before its day (the
  // table's last entry, 365), 0 and 15 stay inside the table.
  EXPECT_EQ(Toolbox::FileDayNumber(Packed(1981, 13, 1)),
            Toolbox::FileDayNumber(Packed(1982, 1, 1)));
  EXPECT_EQ(Toolbox::FileDayNumber(Packed(1981, 13, 1)), 4383u);
  EXPECT_EQ(Toolbox::FileDayNumber(Packed(1981, 15, 1)), 4383u);
  EXPECT_EQ(Toolbox::FileDayNumber(Packed(1981, 0, 1)), Toolbox::FileDayNumber(Packed(1981, 1, 1)));
}

TEST(TimeStampsTest, SecondsToFileTimeOfKnownMoments) {
  const std::uint32_t packed = Toolbox::SecondsToFileTime(880893296);
  EXPECT_EQ(packed, Packed(1997, 11, 30, 12, 34, 56));
  EXPECT_EQ((packed >> 16) >> 9, 17u);  // years since 1980
  EXPECT_EQ(packed & 0x1F, 28u);        // the two-second field
  EXPECT_EQ(Toolbox::SecondsToFileTime(11016u * 86400), Packed(2000, 2, 29));
  EXPECT_EQ(Toolbox::SecondsToFileTime(11017u * 86400), Packed(2000, 3, 1));
  EXPECT_EQ(Toolbox::SecondsToFileTime(3652u * 86400 + 86399), Packed(1980, 1, 1, 23, 59, 58));
}

// Every day of the range: the day number is the civil day count since
// 1970 (every fourth year is a leap year up to 2099), and the conversion
// back gives the same packed date and time.
TEST(TimeStampsTest, EveryDayFrom1980To2099AgreesWithTheCivilCalendar) {
  using namespace std::chrono;
  const sys_days epoch = year{1970} / January / 1;
  for (sys_days d = year{1980} / January / 1; d <= sys_days{year{2099} / December / 31};
       d += days{1}) {
    const year_month_day ymd{d};
    const int y = static_cast<int>(ymd.year());
    const int m = static_cast<int>(static_cast<unsigned>(ymd.month()));
    const int dd = static_cast<int>(static_cast<unsigned>(ymd.day()));
    const std::uint32_t packed = Packed(y, m, dd, 23, 59, 58);
    const auto expected = static_cast<std::uint32_t>((d - epoch).count());
    ASSERT_EQ(Toolbox::FileDayNumber(packed), expected) << y << "-" << m << "-" << dd;
    ASSERT_EQ(Toolbox::SecondsToFileTime(Toolbox::FileTimeSeconds(packed)), packed)
        << y << "-" << m << "-" << dd;
  }
}

}  // namespace
}  // namespace vyr::fileutil
