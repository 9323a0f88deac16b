// vyrutil: the system operator's maintenance tool, a thin command-line
// driver over the product's library. Results go to standard output,
// messages to standard error; exit code 0 done, 1 failed (or declined,
// with nothing changed), 2 usage error.

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "commands.hpp"
#include "config/configuration.hpp"
#include "platform/fatal_signals.hpp"
#include "platform/message_text.hpp"

namespace {

constexpr int kUsageError = 2;

std::string CommandNames(const CLI::App& app) {
  std::string names;
  for (const CLI::App* command : app.get_subcommands({})) {
    names += (names.empty() ? "" : ", ") + command->get_name();
  }
  return names;
}

bool IsCommand(const CLI::App& app, const std::string& word) {
  for (const CLI::App* command : app.get_subcommands({})) {
    if (command->get_name() == word) return true;
  }
  return false;
}

// The command word: the first argument that is no option (the tool's own
// options, --help and --version, take no value). Nothing when there is none.
const std::string* CommandWord(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--") return nullptr;
    if (argument.empty() || argument.front() != '-') return &argument;
  }
  return nullptr;
}

bool AskedForHelpOrVersion(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h" || argument == "--version") return true;
  }
  return false;
}

}  // namespace

// CLI11 throws only for a parser built wrong, which every run of the tests
// would meet first.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  // A signal that ends the tool gives the terminal back; a file-size limit
  // makes writes fail like a full disk, which the commands report.
  vyr::platform::InstallFatalSignalHandlers();
  // A relative VYR names the same directory however often it is entered.
  vyr::config::Configuration::AnchorConfigDirectory();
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
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // Said in our words before the parser, which would only ask for "a
  // subcommand" whatever was typed.
  const std::string* word = CommandWord(arguments);
  if (word != nullptr && !IsCommand(app, *word)) {
    std::cerr << "vyrutil: unknown command " << vyr::vyrutil::Quoted(*word)
              << "; the commands: " << CommandNames(app) << " ('vyrutil --help' describes them)\n";
    return kUsageError;
  }
  if (word == nullptr && !AskedForHelpOrVersion(arguments)) {
    std::cerr << "vyrutil: no command given; the commands: " << CommandNames(app)
              << " ('vyrutil --help' describes them)\n";
    return kUsageError;
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForAllHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForVersion& version) {
    return app.exit(version);
  } catch (const CLI::ParseError& error) {
    // The parser's reason quotes what was typed, however long it is.
    std::cerr << "vyrutil: " << vyr::platform::WithLongArgumentsShortened(error.what(), arguments)
              << "\n"
              << "Run 'vyrutil " << (word != nullptr ? *word + " " : std::string())
              << "--help' for more information.\n";
    return kUsageError;
  }
  return context.exitCode;
}
