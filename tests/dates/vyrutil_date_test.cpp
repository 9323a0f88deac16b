// vyrutil date run as a real process: every date text of today, one per
// line after its operation's name, in the order and separator asked for.

#include <gtest/gtest.h>

#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.hpp"

namespace vyr::dates {
namespace {

// The longest text asked for here, the Timestamp one, has 16 characters, so 64 leaves room for it
// and for the terminating zero that the returned string is built from.
std::string Formatted(const char* format, const std::tm& local) {
  char text[64];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  // localtime_r fills this function's own struct, so a later reading can't overwrite an earlier
  // one, as it could with the shared buffer of localtime.
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

testing::ChildResult Date(const std::vector<std::string>& arguments) {
  testing::ChildOptions options;
  options.separateErrors = true;
  return testing::RunChild(VYRUTIL_PATH, arguments, options);
}

TEST(VyrutilDateTest, EveryTextOfTodayWithItsName) {
  const std::tm before = LocalNow();
  const testing::ChildResult run = Date({"date", "--order", "4", "--separator", "/"});
  const std::tm after = LocalNow();
  // Two clock readings bracket the run: if 10:14 became 10:15 meanwhile, either time could be
  // right, so the case is skipped rather than failed.
  if (before.tm_mday != after.tm_mday || before.tm_min != after.tm_min) {
    GTEST_SKIP() << "the clock passed a minute while the command ran";
  }
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  const std::tm& t = before;
  // Order 4 puts the year first: 5 March 2024 reads 24/03/05. The Timestamp text stops at the
  // colon after the minutes, since the two readings don't pin down the seconds.
  const std::string expected = "TodayText " + Formatted("%y/%m/%d", t) + "\n" +     //
                               "TodayDigits " + Formatted("%y%m%d", t) + "\n" +     //
                               "FileDateText " + Formatted("%y/%m/%d", t) + "\n" +  //
                               "TimeText " + Formatted("%H:%M", t) + "\n" +         //
                               "Timestamp " + Formatted("%d %b %y %H:%M:", t);      //
  ASSERT_GE(run.output.size(), expected.size());
  EXPECT_EQ(run.output.substr(0, expected.size()), expected);

  std::istringstream lines(run.output);
  std::vector<std::string> names;
  for (std::string line; std::getline(lines, line);)
    names.push_back(line.substr(0, line.find(' ')));
  EXPECT_EQ(names, (std::vector<std::string>{"TodayText", "TodayDigits", "FileDateText", "TimeText",
                                             "Timestamp", "ShortDateText", "NormaliseDateText",
                                             "MonthName", "WeekdayName", "DayOfYear", "CurrentYear",
                                             "CurrentMonth", "CurrentDay", "Today", "PackDate"}));
  // The leading newline ties the name to the start of a line. With that newline at 0, a one-digit
  // CurrentDay has its value at 12 and its line end at 13: 13 - 0 - 10 - 2 is one character.
  const auto line = [&](const std::string& name) {
    const std::size_t at = run.output.find("\n" + name + " ");
    return run.output.substr(at + name.size() + 2,
                             run.output.find('\n', at + 1) - at - name.size() - 2);
  };
  EXPECT_EQ(line("ShortDateText"), Formatted("%d %b %y", t));
  EXPECT_EQ(line("NormaliseDateText"), Formatted("%m/%d/%y", t));
  EXPECT_EQ(line("MonthName"), Formatted("%B", t));
  EXPECT_EQ(line("WeekdayName"), Formatted("%A", t));
  EXPECT_EQ(line("DayOfYear"), std::to_string(t.tm_yday + 1));
  EXPECT_EQ(line("CurrentYear"), std::to_string(t.tm_year + 1900));
  EXPECT_EQ(line("CurrentDay"), std::to_string(t.tm_mday));
  // Years count from 1980, months and days from zero: 5 March 2024 packs to 44 * 512 + 2 * 32 + 4
  // = 22596.
  EXPECT_EQ(line("PackDate"),
            std::to_string((t.tm_year - 80) * 512 + t.tm_mon * 32 + t.tm_mday - 1));
}

TEST(VyrutilDateTest, DefaultOrderAndUsageErrors) {
  const std::tm now = LocalNow();
  const testing::ChildResult plain = Date({"date"});
  EXPECT_EQ(plain.exitCode, 0);
  // The text is compared only if the day didn't turn; 19 is the name with its space (10), the date
  // (8) and the newline.
  if (LocalNow().tm_mday == now.tm_mday) {
    EXPECT_EQ(plain.output.substr(0, 19), "TodayText " + Formatted("%m-%d-%y", now) + "\n");
  }
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"date", "--order", "6"},
        {"date", "--order", "x"},
        {"date", "--separator", "ab"},
        {"date", "extra"}}) {
    const testing::ChildResult run = Date(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments.back();
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.errors, "");
  }
}

}  // namespace
}  // namespace vyr::dates
