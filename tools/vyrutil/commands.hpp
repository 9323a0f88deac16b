#pragma once
// vyrutil's commands, one group per library subsystem, each in a file of
// its own. A group adds its subcommands to the application; a command's
// callback stores its exit code in `exitCode`:
// 0 success, 1 failure, 2 usage error (CLI11's own parse errors become 2 in main),
// and the library's own codes where it ends the program.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "console/code_page_437.hpp"
#include "console/console_services.hpp"
#include "console/headless_backend.hpp"
#include "platform/message_text.hpp"
#include "platform/path.hpp"
#include "platform/result.hpp"

namespace vyr::vyrutil {

struct CommandContext {
  int exitCode = 0;
};

// Texts of the product's files (code page 437) as UTF-8 for the command line.
using console::PrintableText;

// UTF-8 text padded with blanks to a width in characters (a multi-byte
// character is one), for the columns of a listing.
inline std::string Padded(std::string text, std::size_t width) {
  std::size_t shown = 0;
  for (const char c : text) shown += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  if (shown < width) text.append(width - shown, ' ');
  return text;
}

// What the library wrote on a console nobody sees, on standard error: each
// line without its trailing blanks, the empty ones left out.
inline void CopyConsoleToStandardError(const console::ConsoleServices& console) {
  const std::string screen = console::DumpText(console);
  std::size_t start = 0;
  while (start < screen.size()) {
    const std::size_t end = std::min(screen.find('\n', start), screen.size());
    std::string line = screen.substr(start, end - start);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!line.empty()) std::cerr << line << "\n";
    start = end + 1;
  }
}

// A file as the messages name it: the host path the user can use, whatever
// form (drive letter, backslashes, case) the library's name has, so that
// one separator runs through it (/cfg/TRACKING.VYR, never /cfg\TRACKING.VYR).
inline std::string HostName(std::string_view path) {
  const std::optional<std::string> host = platform::ResolvePath(path);
  return host ? *host : std::string(path);
}

// A text the user gave, quoted in a message; a long one shortened to its
// start and its length.
inline std::string Quoted(std::string_view text) {
  return "'" + platform::ShownText(text) + "'";
}

// A file named in a message: its host name, quoted.
inline std::string QuotedFile(std::string_view path) {
  return Quoted(HostName(path));
}

// "vyrutil: cannot open 'FILE': the system's reason", and the like.
inline void CannotDo(std::string_view what, std::string_view path, const platform::Error& error) {
  std::cerr << "vyrutil: cannot " << what << " " << QuotedFile(path) << ": " << error.text << "\n";
}

// `only` names the one command to add; empty adds them all.
void AddFileutilCommands(CLI::App& app, CommandContext& context, std::string_view only = {});
void AddDatesCommands(CLI::App& app, CommandContext& context);
void AddConfigCommands(CLI::App& app, CommandContext& context);
void AddImportCommands(CLI::App& app, CommandContext& context);
void AddEditorCommands(CLI::App& app, CommandContext& context);

}  // namespace vyr::vyrutil
