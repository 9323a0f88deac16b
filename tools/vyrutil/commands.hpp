#pragma once
// vyrutil's commands, one group per library subsystem, each in a file of
// its own. A group adds its subcommands to the application; a command's
// callback stores its exit code in `exitCode`:
// 0 success, 1 failure, 2 usage error (CLI11's own parse errors become 2 in main),
// and the library's own codes where it ends the program.

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>

#include "console/code_page_437.hpp"

namespace vyr::vyrutil {

struct CommandContext {
  int exitCode = 0;
};

// A text of the product's files (code page 437) as UTF-8 for the command line.
inline std::string PrintableText(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      text += c;
    } else {
      text += console::Cp437ToUtf8(byte);
    }
  }
  return text;
}

void AddFileutilCommands(CLI::App& app, CommandContext& context);
void AddDatesCommands(CLI::App& app, CommandContext& context);
void AddConfigCommands(CLI::App& app, CommandContext& context);
void AddImportCommands(CLI::App& app, CommandContext& context);
void AddEditorCommands(CLI::App& app, CommandContext& context);

}  // namespace vyr::vyrutil
