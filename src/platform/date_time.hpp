#pragma once
// Dates and times of the product: the clock's local date and time, and the
// packed form that file stamps and the product's records hold.

#include <cstdint>
#include <ctime>

#include "platform/result.hpp"

namespace vyr::platform {

// Local date and time of the system clock.
struct DateTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  int dayOfWeek = 4;  // 0 = Sunday
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// The packed date and time of the original file systems, in local time.
// time: bits 0-4 seconds / 2, 5-10 minutes, 11-15 hours.
// date: bits 0-4 day, 5-8 month, 9-15 years since 1980.
struct PackedDateTime {
  std::uint16_t date = 0;
  std::uint16_t time = 0;
  friend bool operator==(const PackedDateTime&, const PackedDateTime&) = default;
};

// The first and last moments a packed stamp can hold.
inline constexpr PackedDateTime kFirstPackedDateTime{0x0021, 0x0000};  // 1 January 1980 00:00:00
inline constexpr PackedDateTime kLastPackedDateTime{0xFF9F, 0xBF7D};   // 31 December 2107 23:59:58

// Packs a date and time (dayOfWeek is not used). Seconds are kept in steps
// of two, an odd second rounded down; years before 1980 give the first
// moment a stamp can hold, years after 2107 the last.
PackedDateTime PackDateTime(const DateTime& local);

// The date and time of a stamp, with its day of the week. An Error (EINVAL)
// when the stamp names no moment: month 0 or above 12, day 0 or beyond the
// month's last (30 February), hour above 23, minute above 59, second above 58.
Result<DateTime> UnpackDateTime(PackedDateTime packed);

// A host clock value as a stamp in local time (clamped as PackDateTime does).
PackedDateTime PackHostTime(std::time_t when);
// The host clock value of a stamp read as local time; the zone's rules
// decide whether summer time applies. An Error (EINVAL) as UnpackDateTime.
Result<std::time_t> HostTimeOf(PackedDateTime packed);

}  // namespace vyr::platform
