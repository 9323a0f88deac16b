// vyrutil: the system operator's maintenance tool, a thin command-line
// driver over the product's library. Results go to standard output,
// messages to standard error.

#include <cstdio>

#include "commands.hpp"
#include "platform/fatal_signals.hpp"

int main(int argc, char** argv) {
  // A signal that ends the tool gives the terminal back; a file-size limit
  // makes writes fail like a full disk, which the commands report.
  vyr::platform::InstallFatalSignalHandlers();
  CLI::App app{"VYR maintenance tool: the product's configuration, areas, dates and files",
               "vyrutil"};
  app.set_version_flag("--version", "VYR 3.15");
  app.require_subcommand(1);
  app.fallthrough(false);

  vyr::vyrutil::CommandContext context;
  vyr::vyrutil::AddFileutilCommands(app, context);
  vyr::vyrutil::AddDatesCommands(app, context);
  vyr::vyrutil::AddConfigCommands(app, context);
  vyr::vyrutil::AddImportCommands(app, context);
  vyr::vyrutil::AddEditorCommands(app, context);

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
