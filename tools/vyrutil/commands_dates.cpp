// vyrutil: the commands over the dates library.

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>

#include "commands.hpp"
#include "dates/calendar.hpp"
#include "dates/date_orders.hpp"
#include "platform/date_time.hpp"
#include "platform/system.hpp"

namespace vyr::vyrutil {
namespace {

struct DateArguments {
  int order = dates::kMonthDayYear;
  std::string separator = "-";
};

// Every date text of the Calendar for today, one per line after the name
// of its operation. The texts made from a date are given today's: its
// packed file date, and the short date text to be normalised.
int RunDate(const DateArguments& args) {
  dates::Calendar calendar;
  calendar.separator = args.separator[0];
  const int year = calendar.CurrentYear();
  const std::string shortDate = dates::Calendar::ShortDateText(
      calendar.CurrentDay(), calendar.CurrentMonth(), dates::TwoDigitYear(year));
  const std::uint16_t fileDate = platform::PackDateTime(platform::Now()).date;
  std::cout << "TodayText " << calendar.TodayText(args.order) << "\n"
            << "TodayDigits " << calendar.TodayDigits(args.order) << "\n"
            << "FileDateText " << calendar.FileDateText(args.order, fileDate) << "\n"
            << "TimeText " << calendar.TimeText() << "\n"
            << "Timestamp " << calendar.Timestamp() << "\n"
            << "ShortDateText " << shortDate << "\n"
            << "NormaliseDateText " << calendar.NormaliseDateText(shortDate) << "\n"
            << "MonthName " << calendar.MonthName() << "\n"
            << "WeekdayName " << calendar.WeekdayName() << "\n"
            << "DayOfYear " << calendar.DayOfYear() << "\n"
            << "CurrentYear " << year << "\n"
            << "CurrentMonth " << calendar.CurrentMonth() << "\n"
            << "CurrentDay " << calendar.CurrentDay() << "\n"
            << "Today " << calendar.Today() << "\n"
            << "PackDate "
            << dates::Calendar::PackDate(year, calendar.CurrentMonth(), calendar.CurrentDay())
            << "\n";
  return 0;
}

// "0 MM-DD-YY, 1 MM-YY-DD, ..." from the table of the date orders.
std::string DateOrderList() {
  std::string list;
  for (const platform::CodeName& order : dates::kDateOrders.names) {
    list += std::to_string(order.code) + " " + std::string(order.name) + ", ";
  }
  return list;
}

}  // namespace

void AddDatesCommands(CLI::App& app, CommandContext& context) {
  auto args = std::make_shared<DateArguments>();
  CLI::App* command =
      app.add_subcommand("date", "Today's date in every date text, one per line with its name");
  command->add_option("--order", args->order, "Date order: " + DateOrderList() + "-1 as 0")
      ->check(CLI::Range(-1, 5));
  command->add_option("--separator", args->separator, "The character between the parts")
      ->check(
          [](const std::string& text) {
            return text.size() == 1 ? std::string() : std::string("must be one character");
          },
          "CHARACTER");
  command->callback([args, &context] { context.exitCode = RunDate(*args); });
}

}  // namespace vyr::vyrutil
