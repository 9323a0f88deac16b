#pragma once
// The product's date object: today's day number fixed at construction,
// the month lengths of the year current then, the separator of numeric
// dates, and every date text of the product in its six numeric layouts.
//
// Day numbers here count 365 days for every year since 1980 and use the
// current year's month lengths for every year; they serve file ages and
// the days until a date, not calendars.
//
// The clock is the platform's (platform::Now), which tests replace.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "dates/date_orders.hpp"

namespace vyr::dates {

// The two-digit year of the date texts: the year minus 1900, minus another
// 100 when that is above 99 (1997 is 97, 2000 is 00, 2005 is 05).
int TwoDigitYear(int year);

class Calendar {
 public:
  Calendar();

  // Today's date in a layout. For an order outside -1..5 the text of the
  // previous call comes back unchanged (empty before the first).
  const std::string& TodayText(int order);
  // TodayText without its separator characters (971217 for order 4).
  std::string TodayDigits(int order);
  // "HH:MM".
  std::string TimeText() const;
  // "17 Dec 97 09:05:03".
  std::string Timestamp() const;
  // A packed file date (bits 15..9 years since 1980, 8..5 month, 4..0 day)
  // in a layout; an order outside -1..5 returns the previous call's text.
  const std::string& FileDateText(int order, std::uint16_t packedDate);
  // Days between a packed file date and today, never negative.
  std::int32_t FileDateAge(std::uint16_t packedDate) const;
  // Today within its year, 1 January = 1.
  int DayOfYear() const;
  // The date `days` days into the count from a base year, as MM-DD-YY;
  // empty for days 0xFFFF. See calendar.cpp for the day-count origin.
  std::string DayCountText(int baseYear, int days) const;
  // "17 Dec 97" as MM-DD-YY; a text with '-' or the separator comes back as it is.
  std::string NormaliseDateText(std::string_view text) const;
  // "%02d %s %02d" of day, three-letter month name ("Err" outside 1..12), year.
  static std::string ShortDateText(int day, int month, int year);
  // Days from today to a date (year counted from 1900); -1 when it is past
  // or for 0, 0, 100 (no date).
  std::int32_t DaysUntil(int month, int day, int yy) const;
  int CurrentYear() const;
  int CurrentMonth() const;
  int CurrentDay() const;
  std::string MonthName() const;
  std::string WeekdayName() const;
  // (year - 1980) x 512 + (month - 1) x 32 + (day - 1), in 16 bits.
  static std::uint16_t PackDate(int year, int month, int day);

  std::int32_t Today() const { return today_; }
  const std::array<std::int16_t, 12>& MonthLengths() const { return monthLengths_; }

  // The separator of numeric dates: '-' until the product sets the one of
  // its configuration.
  char separator = '-';

 private:
  // Days of the months before `month` (1-based; 0 or less: none, above 12: all).
  std::int32_t DaysBefore(int month) const;
  // The three parts in an order's sequence; false for an order outside the table.
  bool Format(int order, int month, int day, int yy, std::string& text) const;

  std::int32_t today_ = 0;
  std::array<std::int16_t, 12> monthLengths_{};
  // The texts an order outside the table leaves as they were.
  std::string todayText_;
  std::string fileDateText_;
};

}  // namespace vyr::dates
