// Day and second counts of the clock and of packed file dates. Every year
// divisible by 4 counts as a leap year, so the counts hold from 1970 to 2099.

#include <array>

#include "fileutil/toolbox.hpp"
#include "platform/system.hpp"

namespace vyr::fileutil {
namespace {

// Days before each month, February counted with 28 days.
constexpr std::array<std::uint32_t, 13> kDaysBefore = {0,   31,  59,  90,  120, 151, 181,
                                                       212, 243, 273, 304, 334, 365};

// The day number of a date, 1 January 1970 = `dayOne`. Month 13 of a
// damaged stamp has the table's last entry before it (all 365 days); a
// month beyond the table (0, 14, 15) is taken as the nearest one in it.
std::uint32_t DayNumber(std::uint32_t year, std::uint32_t month, std::uint32_t day,
                        std::uint32_t dayOne) {
  month = month < 1 ? 1 : (month > 13 ? 13 : month);
  std::uint32_t days = (year - 1970) * 365 + (year - 1969) / 4 + kDaysBefore[month - 1] + day;
  if (year % 4 == 0 && month >= 3) ++days;
  return days - 1 + dayOne;
}

}  // namespace

std::uint32_t Toolbox::CurrentDayNumber() {
  const platform::DateTime now = platform::Now();
  return DayNumber(static_cast<std::uint32_t>(now.year), static_cast<std::uint32_t>(now.month),
                   static_cast<std::uint32_t>(now.day), 1);
}

std::uint32_t Toolbox::CurrentSeconds() {
  // One reading of the clock for the day and the time of day.
  const platform::DateTime now = platform::Now();
  const std::uint32_t day =
      DayNumber(static_cast<std::uint32_t>(now.year), static_cast<std::uint32_t>(now.month),
                static_cast<std::uint32_t>(now.day), 1);
  return day * 86400 + static_cast<std::uint32_t>(now.hour * 3600 + now.minute * 60 + now.second);
}

std::uint32_t Toolbox::FileDayNumber(std::uint32_t packed) {
  const std::uint32_t date = packed >> 16;
  return DayNumber(1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F, 0);
}

std::uint32_t Toolbox::FileTimeSeconds(std::uint32_t packed) {
  const std::uint32_t time = packed & 0xFFFF;
  return FileDayNumber(packed) * 86400 + (time >> 11) * 3600 + ((time >> 5) & 0x3F) * 60 +
         2 * (time & 0x1F);
}

std::uint32_t Toolbox::SecondsToFileTime(std::uint32_t seconds) {
  const std::uint32_t second = seconds % 60;
  const std::uint32_t minute = (seconds / 60) % 60;
  const std::uint32_t hour = (seconds / 3600) % 24;
  const std::int64_t days = seconds / 86400;

  // The year: step back from an estimate until the day of the year is not negative.
  std::int64_t y = days / 365 + 1;
  std::int64_t r = 0;
  do {
    --y;
    r = days - 365 * y - (y + 1) / 4;
  } while (r < 0);
  const std::int64_t year = 1970 + y;
  const std::int64_t leap = (year % 4 == 0 && r >= 59) ? 1 : 0;

  std::uint32_t month = 1;
  while (month < 12 && r >= static_cast<std::int64_t>(kDaysBefore[month]) + leap) ++month;
  std::int64_t day = r + 1 - kDaysBefore[month - 1];
  if (month != 2) day -= leap;

  // Years before 1980 have no field value; they wrap as the 7 bits do.
  const auto yearField = static_cast<std::uint32_t>(year - 1980) & 0x7F;
  const std::uint32_t date = yearField << 9 | month << 5 | (static_cast<std::uint32_t>(day) & 0x1F);
  const std::uint32_t time = hour << 11 | minute << 5 | second / 2;
  return date << 16 | time;
}

}  // namespace vyr::fileutil
