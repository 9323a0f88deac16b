#pragma once
// vyrutil's commands, one group per library subsystem, each in a file of
// its own. A group adds its subcommands to the application; a command's
// callback stores its exit code in `exitCode`:
// 0 success, 1 failure, 2 usage error (CLI11's own parse errors become 2 in main),
// and the library's own codes where it ends the program.

#include <CLI/CLI.hpp>

namespace vyr::vyrutil {

struct CommandContext {
  int exitCode = 0;
};

void AddFileutilCommands(CLI::App& app, CommandContext& context);
void AddDatesCommands(CLI::App& app, CommandContext& context);
void AddConfigCommands(CLI::App& app, CommandContext& context);
void AddImportCommands(CLI::App& app, CommandContext& context);
void AddEditorCommands(CLI::App& app, CommandContext& context);

}  // namespace vyr::vyrutil
