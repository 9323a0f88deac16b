#pragma once
// The six layouts of a numeric date, by the code the configuration stores
// (the date format of the main record and of dated archives), and their
// names: the one table the editor, its pickers and the command line show.

#include <array>

#include "platform/code_names.hpp"

namespace vyr::dates {

// The layout of a numeric date; each part two digits, joined by the separator.
enum DateOrder : int {
  kMonthDayYear = 0,  // MM-DD-YY, also for -1
  kMonthYearDay = 1,  // MM-YY-DD
  kDayMonthYear = 2,  // DD-MM-YY
  kDayYearMonth = 3,  // DD-YY-MM
  kYearMonthDay = 4,  // YY-MM-DD
  kYearDayMonth = 5,  // YY-DD-MM
};

inline constexpr auto kDateOrderNames = std::to_array<platform::CodeName>({
    {kMonthDayYear, "MM-DD-YY"},
    {kMonthYearDay, "MM-YY-DD"},
    {kDayMonthYear, "DD-MM-YY"},
    {kDayYearMonth, "DD-YY-MM"},
    {kYearMonthDay, "YY-MM-DD"},
    {kYearDayMonth, "YY-DD-MM"},
});
inline constexpr platform::CodeTable kDateOrders{"date order", kDateOrderNames};

}  // namespace vyr::dates
