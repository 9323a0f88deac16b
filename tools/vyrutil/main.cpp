// vyrutil: the system operator's maintenance tool, a thin command-line
// driver over the product's library. Results go to standard output,
// messages to standard error.

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <string_view>

#include "commands.hpp"
#include "platform/fatal_signals.hpp"

int main(int argc, char** argv) {
  // A signal that ends the tool gives the terminal back; a file-size limit
  // makes writes fail like a full disk, which the commands report.
  vyr::platform::InstallFatalSignalHandlers();
  CLI::App app{"VYR maintenance tool: the product's configuration, areas, dates and files",
               "vyrutil"};
  constexpr const char* kVersion = "VYR 3.15";
  app.set_version_flag("--version", kVersion);
  app.require_subcommand(1);
  app.fallthrough(false);

  vyr::vyrutil::CommandContext context;
  // A command named first needs only its own group: building the parser
  // of every command is most of the time a short command takes. Anything
  // else (no command, an option, a name not in the table) gets them all.
  using Adder = void (*)(CLI::App&, vyr::vyrutil::CommandContext&, std::string_view only);
  struct Group {
    Adder add;
    std::initializer_list<std::string_view> commands;
  };
  using vyr::vyrutil::CommandContext;
  const Group groups[] = {
      {vyr::vyrutil::AddFileutilCommands, {"crc", "archive", "track", "stamp"}},
      {[](CLI::App& a, CommandContext& c, std::string_view) {
         vyr::vyrutil::AddDatesCommands(a, c);
       },
       {"date"}},
      {[](CLI::App& a, CommandContext& c, std::string_view) {
         vyr::vyrutil::AddConfigCommands(a, c);
       },
       {"create", "show", "set", "pack", "upgrade"}},
      {[](CLI::App& a, CommandContext& c, std::string_view) {
         vyr::vyrutil::AddImportCommands(a, c);
       },
       {"import", "outdated", "areas"}},
      {[](CLI::App& a, CommandContext& c, std::string_view) {
         vyr::vyrutil::AddEditorCommands(a, c);
       },
       {"pick", "select", "help"}},
  };
  const Group* only = nullptr;
  std::string_view command;
  for (const Group& group : groups) {
    for (const std::string_view name : group.commands) {
      if (argc >= 2 && name == argv[1]) {
        only = &group;
        command = name;
      }
    }
  }
  for (const Group& group : groups) {
    if (only == nullptr || only == &group) group.add(app, context, command);
  }

  // The two answers asked for most are given straight away: the parser
  // would give them by throwing through its whole parse, as it does below
  // for the help of a command.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::cout << kVersion << std::endl;
    return 0;
  }
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::cout << app.help();
    return 0;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForVersion& version) {
    return app.exit(version);
  } catch (const CLI::ParseError& error) {
    app.exit(error);  // prints the reason and the usage on standard error
    return 2;
  }
  return context.exitCode;
}
