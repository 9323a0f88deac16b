#pragma once
// The values a new main configuration record starts with, and the built-in
// table of external compression programs and virus scanners.

#include <string_view>

#include "config/config_record.hpp"

namespace vyr::config {

// Writes the built-in program names and parameters into the archiver and
// scanner tables; every other byte of the tables keeps its value.
void SetUtilityDefaults(ConfigRecord& record);

// A new main record: all zero, then the defaults. `directory` is the
// configuration directory ending with a backslash, or empty; it becomes the
// configuration directory field and the prefix of the log file name.
// A directory longer than the field's room is refused (false, record
// untouched) rather than stored cut short.
bool MakeDefaultConfigRecord(std::string_view directory, ConfigRecord& record);

}  // namespace vyr::config
