#include "dates/calendar.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/ascii.hpp"
#include "platform/system.hpp"

namespace vyr::dates {
namespace {

constexpr std::array<const char*, 12> kShortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 12> kUpperMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::array<const char*, 12> kFullMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
// The month lengths DayCountText walks: February always 28.
constexpr std::array<int, 12> kPlainMonthLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kNoDayCount = 0xFFFF;

std::string Printed(const char* format, auto... values) {
  const int size = std::snprintf(nullptr, 0, format, values...);
  if (size <= 0) return std::string();
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, values...);
  text.resize(static_cast<std::size_t>(size));
  return text;
}

std::string NumericDate(int first, char separator, int second, int third) {
  return Printed("%02d%c%02d%c%02d", first, separator, second, separator, third);
}

}  // namespace

int TwoDigitYear(int year) {
  // Wide, so that no year overflows on the way.
  std::int64_t yy = std::int64_t{year} - 1900;
  if (yy > 99) yy -= 100;
  return static_cast<int>(yy);
}

Calendar::Calendar() {
  monthLengths_ = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const platform::DateTime now = platform::Now();
  if (now.year % 4 == 0) monthLengths_[1] = 29;
  today_ = (now.year - 1980) * 365 + DaysBefore(now.month) + now.day;
  separator = '-';
}

std::int32_t Calendar::DaysBefore(int month) const {
  std::int32_t days = 0;
  for (int m = 1; m < month && m <= 12; ++m) days += monthLengths_[m - 1];
  return days;
}

bool Calendar::Format(int order, int month, int day, int yy, std::string& text) const {
  switch (order) {
    case -1:
    case kMonthDayYear:
      text = NumericDate(month, separator, day, yy);
      return true;
    case kMonthYearDay:
      text = NumericDate(month, separator, yy, day);
      return true;
    case kDayMonthYear:
      text = NumericDate(day, separator, month, yy);
      return true;
    case kDayYearMonth:
      text = NumericDate(day, separator, yy, month);
      return true;
    case kYearMonthDay:
      text = NumericDate(yy, separator, month, day);
      return true;
    case kYearDayMonth:
      text = NumericDate(yy, separator, day, month);
      return true;
    default:
      return false;
  }
}

const std::string& Calendar::TodayText(int order) {
  const platform::DateTime now = platform::Now();
  Format(order, now.month, now.day, TwoDigitYear(now.year), todayText_);
  return todayText_;
}

std::string Calendar::TodayDigits(int order) {
  std::string digits;
  for (const char c : TodayText(order)) {
    if (c != separator) digits += c;
  }
  return digits;
}

std::string Calendar::TimeText() const {
  const platform::DateTime now = platform::Now();
  return Printed("%02d:%02d", now.hour, now.minute);
}

std::string Calendar::Timestamp() const {
  const platform::DateTime now = platform::Now();
  const char* month = now.month >= 1 && now.month <= 12 ? kShortMonths[now.month - 1] : "Err";
  return Printed("%02d %s %02d %02d:%02d:%02d", now.day, month, TwoDigitYear(now.year), now.hour,
                 now.minute, now.second);
}

const std::string& Calendar::FileDateText(int order, std::uint16_t packedDate) {
  const int year = 1980 + (packedDate >> 9);
  const int month = (packedDate >> 5) & 0x0F;
  const int day = packedDate & 0x1F;
  Format(order, month, day, TwoDigitYear(year), fileDateText_);
  return fileDateText_;
}

std::int32_t Calendar::FileDateAge(std::uint16_t packedDate) const {
  const std::int32_t n =
      (packedDate >> 9) * 365 + DaysBefore((packedDate >> 5) & 0x0F) + (packedDate & 0x1F);
  return std::abs(today_ - n);
}

int Calendar::DayOfYear() const {
  const platform::DateTime now = platform::Now();
  return DaysBefore(now.month) + now.day;
}

// The count's origin is whatever the walk makes of it: with base 1900 a
// count of 1 is 01-01-00, 40 is 02-09-00, and 31 is 02-00-00 (a month is
// left only while at least its length remains, and the day is what
// remains). Years from 2000 are written with the two-digit year of the
// other date texts; a text that still is not 8 characters long (a year
// before 1891 or after 2099) is empty.
std::string Calendar::DayCountText(int baseYear, int days) const {
  if (days == kNoDayCount) return std::string();
  // Wide, so that no base year or count overflows. Only the years 1891
  // (-9) to 2099 (99) print their two-digit year in two characters; any
  // other would not give an 8-character text.
  const std::int64_t year = std::int64_t{baseYear} + days / 365;
  if (year < 1891 || year > 2099) return std::string();
  std::int64_t d = days % 365 - (days / 365) / 4 + (1900 - std::int64_t{baseYear}) / 100;
  int month = 1;
  while (month <= 12 && d - kPlainMonthLengths[month - 1] >= 0) {
    d -= kPlainMonthLengths[month - 1];
    ++month;
  }
  const std::string text = NumericDate(month, separator, static_cast<int>(d < 0 ? -d : d),
                                       TwoDigitYear(static_cast<int>(year)));
  return text.size() == 8 ? text : std::string();
}

// A text of the form "17 Dec 97": day, one character, the month word up to
// the next blank, one character, year. The last of the twelve names found
// in the upper-cased word gives the month, so "December" is 12 as well. A
// text that does not read that way (no day, no month name, no year) comes
// back as it is, cut like any copy to 11 characters.
std::string Calendar::NormaliseDateText(std::string_view text) const {
  constexpr std::size_t kRoom = 11;
  std::string copy(text.substr(0, kRoom));
  if (text.find('-') != std::string_view::npos || text.find(separator) != std::string_view::npos) {
    return copy;
  }
  const std::string whole(text);
  const char* at = whole.c_str();
  char* end = nullptr;
  const long day = std::strtol(at, &end, 10);
  if (end == at || *end == '\0') return copy;
  at = end + 1;  // the character after the day
  while (*at == ' ') ++at;
  std::string word;
  while (*at != '\0' && *at != ' ') word += platform::AsciiUpper(*at++);
  if (*at == '\0') return copy;
  ++at;  // the character after the word
  const long year = std::strtol(at, &end, 10);
  if (end == at) return copy;
  int month = 0;
  for (int m = 1; m <= 12; ++m) {
    if (word.find(kUpperMonths[m - 1]) != std::string::npos) month = m;
  }
  if (month == 0 || day < std::numeric_limits<int>::min() ||
      day > std::numeric_limits<int>::max() || year < std::numeric_limits<int>::min() ||
      year > std::numeric_limits<int>::max()) {
    return copy;
  }
  return NumericDate(month, separator, static_cast<int>(day), static_cast<int>(year));
}

std::string Calendar::ShortDateText(int day, int month, int year) {
  const char* name = month >= 1 && month <= 12 ? kShortMonths[month - 1] : "Err";
  return Printed("%02d %s %02d", day, name, year);
}

std::int32_t Calendar::DaysUntil(int month, int day, int yy) const {
  if (month == 0 && day == 0 && yy == 100) return -1;
  const platform::DateTime now = platform::Now();
  const int ty = now.year - 1900;
  // The dates compared as the digits "%d%02d%02d" make of them.
  const auto number = [](int y, int m, int d) {
    return std::strtoll(Printed("%d%02d%02d", y, m, d).c_str(), nullptr, 10);
  };
  if (number(ty, now.month, now.day) > number(yy, month, day)) return -1;
  const std::int64_t days = (std::int64_t{yy} * 365 + DaysBefore(month) + day) -
                            (std::int64_t{ty} * 365 + DaysBefore(now.month) + now.day);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      days, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

int Calendar::CurrentYear() const {
  return platform::Now().year;
}
int Calendar::CurrentMonth() const {
  return platform::Now().month;
}
int Calendar::CurrentDay() const {
  return platform::Now().day;
}

std::string Calendar::MonthName() const {
  const int month = platform::Now().month;
  return month >= 1 && month <= 12 ? kFullMonths[month - 1] : "Invalid";
}

std::string Calendar::WeekdayName() const {
  const int weekday = platform::Now().dayOfWeek;
  return weekday >= 0 && weekday <= 6 ? kWeekdays[weekday] : "Invalid";
}

std::uint16_t Calendar::PackDate(int year, int month, int day) {
  // Wide, then cut to 16 bits: no argument overflows on the way.
  const std::int64_t key =
      (std::int64_t{year} - 1980) * 512 + (std::int64_t{month} - 1) * 32 + (std::int64_t{day} - 1);
  return static_cast<std::uint16_t>(key);
}

}  // namespace vyr::dates
