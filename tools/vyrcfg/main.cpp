// vyrcfg: the configuration editor. It edits the configuration the library
// finds ("VYR", else the current directory) on the terminal, holding it for
// its whole run so that no other program changes it meanwhile; `vyrcfg
// -UPGRADE` converts a configuration of layout 8 or 9 without the terminal.
//
// Exit codes: 0 done (also when the operator declined to create a
// configuration), 1 a problem with the terminal, the files, the layout
// version, the password or the upgrade, 2 a usage error.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "config/configuration.hpp"
#include "config/stored_records.hpp"
#include "console/console_services.hpp"
#include "console/headless_backend.hpp"
#include "console/screen_kit.hpp"
#include "editor/config_editor.hpp"
#include "editor/title_screen.hpp"
#include "platform/ascii.hpp"
#include "platform/durable_files.hpp"
#include "platform/fatal_signals.hpp"
#include "platform/file.hpp"
#include "platform/filesystem.hpp"
#include "platform/path.hpp"
#include "terminal/terminal_backend.hpp"
#include "terminal_programs.hpp"

namespace {

using vyr::config::ConfigFile;
using vyr::config::Configuration;

constexpr int kFailed = 1;
constexpr int kUsageError = 2;
constexpr const char* kVersion = "VYR 3.15";
constexpr const char* kUsage =
    "Usage: vyrcfg [-UPGRADE]\n"
    "The VYR configuration editor, on the terminal (80 x 25 at least). It edits the\n"
    "configuration in the directory named by VYR, else in the current directory,\n"
    "and offers to create one where there is none.\n"
    "  -UPGRADE   convert a configuration of layout version 8 or 9 to version 10\n"
    "             (no terminal needed)\n"
    "  --version  print the version\n";

// A file as messages name it: its host path.
std::string HostName(std::string_view path) {
  return vyr::platform::ResolvePath(path).value_or(std::string(path));
}

std::string MainFilePath() {
  return Configuration::ConfigDirectory() + std::string(vyr::config::kMainFileName);
}

// The configuration, with its library messages on a console nobody sees
// and its error lines on standard error until the editor takes them.
struct Library {
  Library() {
    configuration.SetMessageSink([](std::string_view text, int level) {
      if (level < 0) std::cerr << "vyrcfg: " << text << "\n";
    });
  }
  vyr::console::HeadlessBackend backend;
  vyr::console::ConsoleServices console{backend};
  Configuration configuration{console};
};

// The lines the library printed on its console, on a stream.
void CopyConsole(const vyr::console::ConsoleServices& console, std::ostream& out) {
  const std::string screen = vyr::console::DumpText(console);
  std::size_t start = 0;
  while (start < screen.size()) {
    const std::size_t end = std::min(screen.find('\n', start), screen.size());
    std::string line = screen.substr(start, end - start);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!line.empty()) out << line << "\n";
    start = end + 1;
  }
}

bool Hold(Configuration& configuration) {
  const vyr::platform::Result<void> held = configuration.Hold();
  if (held) return true;
  const std::string directory = Configuration::ConfigDirectory();
  const std::string where =
      directory.empty() ? vyr::platform::CurrentDirectory() : HostName(directory);
  if (held.error().code == EBUSY) {
    std::cerr << "vyrcfg: the configuration in '" << where << "' is " << vyr::platform::kInUseText
              << "\n";
  } else {
    std::cerr << "vyrcfg: cannot hold the configuration in '" << where << "' - ("
              << held.error().text << ")\n";
  }
  return false;
}

int Upgrade() {
  const std::string path = MainFilePath();
  if (!vyr::platform::Exists(path)) {
    std::cerr << "vyrcfg: '" << HostName(path) << "' not found; nothing to upgrade\n";
    return kFailed;
  }
  Library library;
  if (!Hold(library.configuration)) return kFailed;
  if (!library.configuration.OpenConfigFile(ConfigFile::MainFile)) return kFailed;
  const bool current = library.configuration.UpgradeConfiguration();
  CopyConsole(library.console, std::cout);
  return current ? 0 : kFailed;
}

// What must hold before the terminal is taken: a main file that is there
// is of the current layout and whole. False with the reason told (a file
// of another layout version is the library's to tell, and it ends the
// program).
bool CheckMainFile(const std::string& path) {
  const vyr::config::MainFileState state = vyr::config::InspectMainFile(path);
  if (state.length < 0) {
    const auto opened = vyr::platform::File::Open(path, "rb", vyr::platform::Share::DenyNone);
    std::cerr << "vyrcfg: cannot open '" << HostName(path)
              << "': " << (opened ? std::string("unknown reason") : opened.error().text) << "\n";
    return false;
  }
  if (state.version >= 0 && state.version != vyr::config::kConfigVersion) {
    Library library;
    library.configuration.SetExitHandler([&](int code) {
      std::cout.flush();
      const bool convertible = state.version == 8 || state.version == 9;
      std::cerr << "vyrcfg: '" << HostName(path) << "' has layout version " << state.version
                << (convertible ? "; 'vyrcfg -UPGRADE' converts it\n"
                                : "; only versions 8 and 9 can be converted\n");
      std::exit(code);
    });
    if (library.configuration.OpenMainFileForReading()) library.configuration.LoadConfiguration();
    return false;
  }
  if (state.length < static_cast<std::int64_t>(vyr::config::kConfigFileSize)) {
    std::cerr << "vyrcfg: '" << HostName(path) << "' is damaged: " << state.length << " of "
              << vyr::config::kConfigFileSize << " bytes; nothing was changed\n";
    return false;
  }
  return true;
}

int Edit() {
  const std::string path = MainFilePath();
  const bool exists = vyr::platform::Exists(path);
  if (exists && !CheckMainFile(path)) return kFailed;
  Library library;
  Configuration& configuration = library.configuration;
  if (!Hold(configuration)) return kFailed;
  if (exists &&
      (!configuration.OpenConfigFile(ConfigFile::MainFile) || !configuration.LoadConfiguration())) {
    return kFailed;
  }

  auto opened = vyr::terminal::TerminalBackend::Open();
  if (!opened) {
    std::cerr << "vyrcfg: cannot use the terminal: " << opened.error().text << "\n";
    return kFailed;
  }
  std::unique_ptr<vyr::terminal::TerminalBackend> terminal = std::move(opened).value();
  vyr::console::ConsoleServices console(*terminal);
  vyr::console::ScreenKit kit(console);
  vyr::vyrcfg::TerminalPrograms programs;
  vyr::editor::ConfigEditor editor(kit, configuration, programs);
  const auto giveBack = [&] {
    // Row 25 holds the last prompt, which would otherwise stay on the
    // normal screen after the program.
    kit.StatusMessage("");
    console.SetCursorShape(static_cast<int>(vyr::console::CursorShape::Normal));
    console.Flush();
    terminal->Shutdown();
    for (const std::string& error : editor.Errors()) std::cerr << "vyrcfg: " << error << "\n";
  };
  vyr::editor::DrawTitleScreen(kit);

  if (!exists) {
    switch (editor.OfferNewConfiguration()) {
      case vyr::editor::ConfigEditor::Creation::Created:
        break;
      case vyr::editor::ConfigEditor::Creation::Declined:
        giveBack();
        std::cout << "vyrcfg: no configuration was created\n";
        return 0;
      case vyr::editor::ConfigEditor::Creation::Failed:
        giveBack();
        std::cerr << "vyrcfg: unable to create '" << HostName(path) << "'\n";
        return kFailed;
    }
  }
  if (!editor.AskPassword()) {
    giveBack();
    std::cerr << "vyrcfg: wrong password\n";
    return kFailed;
  }
  const vyr::editor::EditorOutcome outcome = editor.Run();
  giveBack();
  switch (outcome) {
    case vyr::editor::EditorOutcome::Saved:
      std::cout << "vyrcfg: the configuration was saved in '" << HostName(path) << "'\n";
      break;
    case vyr::editor::EditorOutcome::Discarded:
      std::cout << "vyrcfg: the changes to the main record were not saved\n";
      break;
    case vyr::editor::EditorOutcome::Unchanged:
      break;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Every signal that ends the program gives the terminal back first.
  vyr::platform::InstallFatalSignalHandlers();
  // A relative VYR names the same directory however often it is entered.
  vyr::config::Configuration::AnchorConfigDirectory();
  if (argc == 1) return Edit();
  const std::string argument = argc == 2 ? argv[1] : "";
  // The switch in any case, as the product's other switches are read.
  if (argc == 2 && vyr::platform::EqualIgnoringAsciiCase(argument, "-UPGRADE")) return Upgrade();
  if (argc == 2 && argument == "--version") {
    std::cout << kVersion << "\n";
    return 0;
  }
  if (argc == 2 && (argument == "--help" || argument == "-h" || argument == "-?")) {
    std::cout << kUsage;
    return 0;
  }
  std::cerr << "vyrcfg: unknown argument '" << (argc >= 2 ? argv[1] : "") << "'\n" << kUsage;
  return kUsageError;
}
