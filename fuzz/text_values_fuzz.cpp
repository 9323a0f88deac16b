// Values that come from files and command lines and are turned into
// numbers or texts: packed dates and times of records, day counts, the
// area switches of a command line (LISTS[1,3,5-9]), privilege names of
// control files and decimal fields. The first 16 bytes are the numbers,
// the rest the text.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bbsimport/maximus_control_files.hpp"
#include "dates/calendar.hpp"
#include "fileutil/toolbox.hpp"
#include "platform/string_tools.hpp"

namespace {

std::uint32_t Le32(const std::uint8_t* bytes) {
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t{bytes[3]} << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vyr::fileutil::Toolbox;
  if (size < 16) return 0;
  const std::uint32_t first = Le32(data);
  const std::uint32_t second = Le32(data + 4);
  const auto third = static_cast<std::int32_t>(Le32(data + 8));
  const auto order = static_cast<std::int8_t>(data[12]);
  const std::string_view text(reinterpret_cast<const char*>(data + 16), size - 16);

  (void)Toolbox::FileDayNumber(first);
  (void)Toolbox::FileTimeSeconds(first);
  (void)Toolbox::SecondsToFileTime(second);
  (void)Toolbox::ArchiveFileName(text, third);
  std::string path(text);
  Toolbox::SetArchiveExtension(path, third);
  (void)Toolbox::ArchiveTypeOfName(text);
  (void)Toolbox::IsProductFile(text);
  (void)Toolbox::RawCrcOfLowerName(text);

  vyr::dates::Calendar calendar;
  (void)calendar.FileDateText(order, static_cast<std::uint16_t>(first));
  (void)calendar.FileDateAge(static_cast<std::uint16_t>(first >> 16));
  (void)calendar.DayCountText(static_cast<std::int16_t>(second),
                              static_cast<std::int16_t>(second >> 16));
  (void)calendar.NormaliseDateText(text);
  (void)vyr::dates::Calendar::ShortDateText(static_cast<std::int8_t>(data[13]),
                                            static_cast<std::int8_t>(data[14]),
                                            static_cast<std::int8_t>(data[15]));
  (void)calendar.DaysUntil(static_cast<std::int8_t>(data[13]), static_cast<std::int8_t>(data[14]),
                           static_cast<std::int16_t>(third));

  (void)vyr::bbsimport::PrivilegeLevel(text);
  (void)vyr::platform::StringTools::DigitsValue(text);

  // The text as a command line: words split at blanks, after a program name.
  std::vector<std::string> arguments{"VYRMAINT"};
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t blank = std::min(text.find(' ', start), text.size());
    arguments.emplace_back(text.substr(start, blank - start));
    start = blank + 1;
  }
  (void)Toolbox::SwitchSelects(arguments, "LISTS", third);
  return 0;
}
