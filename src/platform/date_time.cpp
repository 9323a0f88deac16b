/*
 * Converts between calendar fields, packed 16-bit date and time stamps, and host clock values.
 * Packing clamps years a stamp cannot hold, while unpacking refuses fields that name no moment.
 * The host clock conversions go through these two, so the bit layout and its checks stay in one
 * place.
 */
#include "platform/date_time.hpp"

#include <cerrno>

namespace vyr::platform {
namespace {

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// 0 = Sunday, for a date of the proleptic Gregorian calendar.
int DayOfWeek(int year, int month, int day) {
  constexpr int kMonthOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count as the end of the year before, so that a leap day comes last: 1
  // January 1980 gives 1979 + 494 - 19 + 4 + 0 + 1 = 2459, and 2459 % 7 = 2, Tuesday.
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + kMonthOffsets[month - 1] + day) % 7;
}

}  // namespace

PackedDateTime PackDateTime(const DateTime& local) {
  // The year offset has seven bits, so 2107 - 1980 = 127 is the largest that fits.
  if (local.year < 1980) return kFirstPackedDateTime;
  if (local.year > 2107) return kLastPackedDateTime;
  PackedDateTime packed;
  packed.date =
      static_cast<std::uint16_t>(((local.year - 1980) << 9) | (local.month << 5) | local.day);
  packed.time =
      static_cast<std::uint16_t>((local.hour << 11) | (local.minute << 5) | (local.second / 2));
  return packed;
}

Result<DateTime> UnpackDateTime(PackedDateTime packed) {
  DateTime local;
  local.year = (packed.date >> 9) + 1980;
  local.month = (packed.date >> 5) & 0x0F;
  local.day = packed.date & 0x1F;
  local.hour = packed.time >> 11;
  local.minute = (packed.time >> 5) & 0x3F;
  local.second = (packed.time & 0x1F) * 2;
  // The month must be tested before DaysInMonth, which indexes its table with month - 1. Five bits
  // of doubled seconds reach 62, hence the last test.
  if (local.month < 1 || local.month > 12 || local.day < 1 ||
      local.day > DaysInMonth(local.year, local.month) || local.hour > 23 || local.minute > 59 ||
      local.second > 59) {
    return SystemError(EINVAL);
  }
  local.dayOfWeek = DayOfWeek(local.year, local.month, local.day);
  return local;
}

PackedDateTime PackHostTime(std::time_t when) {
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) {
    // The value has no local calendar form, so its sign picks the nearer limit.
    return when < 0 ? kFirstPackedDateTime : kLastPackedDateTime;
  }
  return PackDateTime(DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                               local.tm_min, local.tm_sec, local.tm_wday});
}

Result<std::time_t> HostTimeOf(PackedDateTime packed) {
  const Result<DateTime> local = UnpackDateTime(packed);
  if (!local) return local.error();
  std::tm host{};
  host.tm_year = local->year - 1900;
  host.tm_mon = local->month - 1;
  host.tm_mday = local->day;
  host.tm_hour = local->hour;
  host.tm_min = local->minute;
  host.tm_sec = local->second;
  host.tm_isdst = -1;  // the zone's rules decide whether summer time applies
  const std::time_t when = std::mktime(&host);
  // Stamps start in 1980, so -1 cannot be a real result here, only a failure.
  if (when == static_cast<std::time_t>(-1)) return SystemError(EINVAL);
  return when;
}

}  // namespace vyr::platform
