// The Calendar with the clock fixed: every date text in all six orders
// across a leap year, the year 2000 and today, the day arithmetic, and the
// texts that come back unchanged.

#include "dates/calendar.hpp"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "platform/system.hpp"

namespace vyr::dates {
namespace {

// The clock stands at one moment while it lives.
class FixedClock {
 public:
  // Construct it before the Calendar, whose constructor already reads the clock.
  explicit FixedClock(platform::DateTime now) { Set(now); }
  // Takes the fixed time out again with an empty function, so later tests, among them the one on
  // the real clock, don't inherit it.
  ~FixedClock() { platform::SetClockForTesting({}); }
  void Set(platform::DateTime now) {
    // Captured by value: the function is kept after Set returns, when the parameter no longer
    // exists.
    platform::SetClockForTesting([now] { return now; });
  }
};

// Year, month, day, hour, minute, second, then the weekday counted from Sunday as 0, so the final
// 3 is a Wednesday.
constexpr platform::DateTime kDec17_1997{1997, 12, 17, 9, 5, 3, 3};
constexpr platform::DateTime kFeb29_2000{2000, 2, 29, 23, 59, 59, 2};
constexpr platform::DateTime kMar05_2001{2001, 3, 5, 0, 0, 0, 1};
constexpr platform::DateTime kDec18_2026{2026, 12, 18, 19, 30, 0, 5};

// The packed file date of the file system.
std::uint16_t FileDate(int year, int month, int day) {
  // Seven bits of years since 1980, four of month, five of day. 31 December 1999 is 19 * 512 + 12
  // * 32 + 31 = 10143. Years must lie in 1980-2107 to fit.
  return static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
}

TEST(CalendarTest, ConstructionTakesTodayAndTheYearsMonthLengths) {
  {
    FixedClock clock(kDec17_1997);
    const Calendar calendar;
    // Days are numbered from 1980 with 365 to each full year: 17 * 365 + 351 = 6556, where 351 is
    // the day within 1997. The leap days of past years are not in it.
    EXPECT_EQ(calendar.Today(), 6556);
    EXPECT_EQ(calendar.MonthLengths()[1], 28);
    EXPECT_EQ(calendar.separator, '-');
  }
  {
    FixedClock clock(kFeb29_2000);
    const Calendar calendar;
    EXPECT_EQ(calendar.MonthLengths()[1], 29);
    // The current year does count its leap day: January's 31 and February's 29 make day 60.
    EXPECT_EQ(calendar.Today(), 20 * 365 + 31 + 29);
    EXPECT_EQ(calendar.DayOfYear(), 60);
  }
}

TEST(CalendarTest, TodayTextInEveryOrder) {
  struct Case {
    platform::DateTime now;
    char separator;
    std::vector<std::string> byOrder;  // orders -1, 0 .. 5
  };
  // Order -1 gives the same text as order 0, month-day-year. The others are month-year-day,
  // day-month-year, day-year-month, year-month-day and year-day-month.
  const Case cases[] = {
      {kDec17_1997,
       '-',
       {"12-17-97", "12-17-97", "12-97-17", "17-12-97", "17-97-12", "97-12-17", "97-17-12"}},
      {kFeb29_2000,
       '-',
       {"02-29-00", "02-29-00", "02-00-29", "29-02-00", "29-00-02", "00-02-29", "00-29-02"}},
      {kMar05_2001,
       '/',
       {"03/05/01", "03/05/01", "03/01/05", "05/03/01", "05/01/03", "01/03/05", "01/05/03"}},
      {kDec18_2026,
       '.',
       {"12.18.26", "12.18.26", "12.26.18", "18.12.26", "18.26.12", "26.12.18", "26.18.12"}},
  };
  for (const Case& c : cases) {
    FixedClock clock(c.now);
    Calendar calendar;
    calendar.separator = c.separator;
    for (int order = -1; order <= 5; ++order) {
      EXPECT_EQ(calendar.TodayText(order), c.byOrder[order + 1]) << c.now.year << " " << order;
      std::string digits = c.byOrder[order + 1];
      // The digits are the same text without separators: "12-17-97" becomes "121797".
      std::erase(digits, c.separator);
      EXPECT_EQ(calendar.TodayDigits(order), digits);
    }
  }
}

TEST(CalendarTest, AnOrderOutsideTheTableLeavesTheLastText) {
  FixedClock clock(kDec17_1997);
  Calendar calendar;
  // No text has been made yet, so there is nothing to fall back on but the empty one.
  EXPECT_EQ(calendar.TodayText(6), "");
  EXPECT_EQ(calendar.TodayText(5), "97-17-12");
  EXPECT_EQ(calendar.TodayText(-2), "97-17-12");
  EXPECT_EQ(calendar.TodayDigits(5), "971712");
  // File dates remember their own last text: this is still empty although TodayText has already
  // produced one.
  EXPECT_EQ(calendar.FileDateText(7, FileDate(1999, 12, 31)), "");
  EXPECT_EQ(calendar.FileDateText(0, FileDate(1999, 12, 31)), "12-31-99");
  // The date passed in is ignored along with the bad order; the text of 1999 comes back and not
  // one for 2030.
  EXPECT_EQ(calendar.FileDateText(99, FileDate(2030, 1, 1)), "12-31-99");
}

TEST(CalendarTest, FileDateTextInEveryOrder) {
  FixedClock clock(kDec18_2026);
  Calendar calendar;
  EXPECT_EQ(calendar.FileDateText(0, FileDate(2030, 1, 1)), "01-01-30");
  EXPECT_EQ(calendar.FileDateText(0, FileDate(1999, 12, 31)), "12-31-99");
  const std::vector<std::string> leap = {"02-29-00", "02-29-00", "02-00-29", "29-02-00",
                                         "29-00-02", "00-02-29", "00-29-02"};
  for (int order = -1; order <= 5; ++order) {
    EXPECT_EQ(calendar.FileDateText(order, FileDate(2000, 2, 29)), leap[order + 1]) << order;
  }
  calendar.separator = '/';
  EXPECT_EQ(calendar.FileDateText(4, FileDate(1980, 1, 1)), "80/01/01");
  // From 2000 on the year is shown less 2000 and not cut to two digits, so 2107 gives 107 and a
  // longer text.
  EXPECT_EQ(calendar.FileDateText(2, FileDate(2107, 12, 31)), "31/12/107");
}

TEST(CalendarTest, AgesAndDaysUntil) {
  FixedClock clock(kDec17_1997);
  const Calendar calendar;
  EXPECT_EQ(calendar.FileDateAge(FileDate(1997, 12, 1)), 16);
  EXPECT_EQ(calendar.FileDateAge(FileDate(1997, 12, 17)), 0);
  EXPECT_EQ(calendar.FileDateAge(FileDate(1998, 1, 6)), 20);  // the future counts too
  // Consistent with counting both dates with this year's month lengths: 17 * 365 + 351 less 16 *
  // 365 + 351. A 29-day February for 1996 would make the second day 352 and the age 364.
  EXPECT_EQ(calendar.FileDateAge(FileDate(1996, 12, 17)), 365);

  // Arguments are month, day and the year less 1900, so 100 stands for 2000. The result is 18 *
  // 365 + 17 - 6556 = 31.
  EXPECT_EQ(calendar.DaysUntil(1, 17, 98), 31);
  EXPECT_EQ(calendar.DaysUntil(12, 17, 98), 365);
  EXPECT_EQ(calendar.DaysUntil(12, 17, 97), 0);
  EXPECT_EQ(calendar.DaysUntil(12, 16, 97), -1);
  // Month and day 0 give -1 even though the year lies ahead, so this -1 is no distance in days.
  EXPECT_EQ(calendar.DaysUntil(0, 0, 100), -1);
  EXPECT_EQ(calendar.DaysUntil(1, 1, 100), 365 * 3 - 350);  // 1 January 2000
  EXPECT_EQ(calendar.DayOfYear(), 351);
}

TEST(CalendarTest, DayCountTexts) {
  FixedClock clock(kDec18_2026);
  Calendar calendar;
  struct Case {
    int base;
    int days;
    const char* text;
  };
  // Day 1 is 1 January of the base year. Day 40 less January's 31 is 9 February, while day 31
  // itself already shows as day 0 of February. For 365 * 97 + 200, the 24 leap days up to 1996
  // leave 176, and January to May take 151, hence 25 June.
  const Case cases[] = {
      {1900, 0xFFFF, ""},
      {1900, 1, "01-01-00"},
      {1900, 31, "02-00-00"},
      {1900, 40, "02-09-00"},
      {1900, 365 * 97 + 200, "06-25-97"},
      // From 2000 on the two-digit year of the other texts.
      {1900, 36570, "02-14-00"},
      {1900, 45990 + 200, "06-18-26"},
      {1980, 10, "01-10-80"},
      {1800, 5, ""},           // before 1900 there is no two-digit year
      {1895, 10, "01-10--5"},  // ... but -5 still fills two characters
      {1900, 365 * 200, ""},
      // Base years and counts at the ends of their range end in an empty text.
      {std::numeric_limits<int>::max(), 1, ""},
      {std::numeric_limits<int>::min(), 0, ""},
      {std::numeric_limits<int>::max(), -std::numeric_limits<int>::max(), ""},
      {1900, std::numeric_limits<int>::max(), ""},
      {1900, std::numeric_limits<int>::min(), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(calendar.DayCountText(c.base, c.days), c.text) << c.base << " " << c.days;
  }
  calendar.separator = '/';
  EXPECT_EQ(calendar.DayCountText(1900, 40), "02/09/00");
}

TEST(CalendarTest, NormaliseDateText) {
  FixedClock clock(kDec17_1997);
  Calendar calendar;
  struct Case {
    const char* text;
    const char* normal;
  };
  // Just the form day, month name, year with spaces is rewritten. The month name may be short or
  // full and in lower case; the year keeps its digits, padded to at least two, so "0" becomes "00"
  // and "2005" stays.
  const Case cases[] = {
      {"17 Dec 97", "12-17-97"},
      {"17-Dec-97", "17-Dec-97"},
      {"5 december 2005", "12-05-2005"},
      {"1 jan 0", "01-01-00"},
      {"17 Xyz 97", "17 Xyz 97"},  // no month name
      {"17 Dec", "17 Dec"},        // no year
      {"Dec 17 97", "Dec 17 97"},  // no day first
      {"", ""},
      {"1 February 20000", "02-01-20000"},
      {"not a date at all", "not a date "},  // a copy is cut to 11 characters
  };
  for (const Case& c : cases) EXPECT_EQ(calendar.NormaliseDateText(c.text), c.normal) << c.text;
  calendar.separator = '/';
  // Numeric text passes through unchanged; day and month are not swapped into month-first order.
  EXPECT_EQ(calendar.NormaliseDateText("17/12/97"), "17/12/97");
  EXPECT_EQ(calendar.NormaliseDateText("17 Dec 97"), "12/17/97");
}

TEST(CalendarTest, TimesNamesAndPackedKeys) {
  FixedClock clock(kDec17_1997);
  const Calendar calendar;
  EXPECT_EQ(calendar.Timestamp(), "17 Dec 97 09:05:03");
  EXPECT_EQ(calendar.TimeText(), "09:05");
  EXPECT_EQ(calendar.CurrentYear(), 1997);
  EXPECT_EQ(calendar.CurrentMonth(), 12);
  EXPECT_EQ(calendar.CurrentDay(), 17);
  EXPECT_EQ(calendar.MonthName(), "December");
  EXPECT_EQ(calendar.WeekdayName(), "Wednesday");
  EXPECT_EQ(Calendar::ShortDateText(17, 12, 1997), "17 Dec 1997");
  // A month outside 1-12 shows as "Err" instead of failing.
  EXPECT_EQ(Calendar::ShortDateText(5, 13, 97), "05 Err 97");
  // Unlike the file date, month and day count from 0 here: 17 * 512 + 11 * 32 + 16 = 9072, which
  // makes 1 January 1980 the key 0.
  EXPECT_EQ(Calendar::PackDate(1997, 12, 17), 9072);
  EXPECT_EQ(Calendar::PackDate(1980, 1, 1), 0);
  EXPECT_EQ(Calendar::PackDate(2108, 1, 1), 0);  // in 16 bits
  // One year before 1980 contributes -512, so the sum is -130, which wraps to 65406 in 16 bits.
  EXPECT_EQ(Calendar::PackDate(1979, 12, 31), 0xFFFF - 512 + 11 * 32 + 30 + 1);
  // Any arguments at all: the key is cut to 16 bits, nothing overflows.
  (void)Calendar::PackDate(std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                           std::numeric_limits<int>::min());
  EXPECT_EQ(TwoDigitYear(1997), 97);
  EXPECT_EQ(TwoDigitYear(2000), 0);
  EXPECT_EQ(TwoDigitYear(2105), 105);

  // The calendar is not rebuilt: names and times are read from the clock at each call. Weekday 9
  // lies outside 0-6.
  clock.Set({2000, 2, 29, 0, 0, 0, 9});
  EXPECT_EQ(calendar.WeekdayName(), "Invalid");
  EXPECT_EQ(calendar.Timestamp(), "29 Feb 00 00:00:00");
  clock.Set({2000, 13, 1, 0, 0, 0, 0});
  EXPECT_EQ(calendar.MonthName(), "Invalid");
  EXPECT_EQ(calendar.WeekdayName(), "Sunday");
}

// With the system's own clock: today's text is today's date.
TEST(CalendarTest, TheRealClockGivesToday) {
  Calendar calendar;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char expected[16];
  // Year, month, day with dashes, which matches the calendar's default separator and the order
  // asked for below.
  std::strftime(expected, sizeof expected, "%y-%m-%d", &local);
  const std::string text = calendar.TodayText(kYearMonthDay);
  // The expected and the actual text read the clock separately, and in the last minute of a day
  // the date could change between them.
  if (local.tm_hour == 23 && local.tm_min == 59) GTEST_SKIP() << "midnight is too close";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(calendar.CurrentYear(), local.tm_year + 1900);
}

}  // namespace
}  // namespace vyr::dates
