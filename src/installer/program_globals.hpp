#pragma once
// The program's global objects, constructed in one place and in one order
// before the installation runs, and destroyed in the reverse order at exit.
// Subsystems add their global object here, in its place in the order:
// BBS description, status screen, screen snapshot (Utility2), screen kit,
// configuration, toolbox, calendar.

#include "bbsimport/bbs_info.hpp"
#include "config/configuration.hpp"
#include "console/console_services.hpp"
#include "console/screen_kit.hpp"
#include "console/utility2.hpp"
#include "dates/calendar.hpp"
#include "editor/status_screen.hpp"
#include "fileutil/toolbox.hpp"

namespace vyr::installer {

struct ProgramGlobals {
  explicit ProgramGlobals(console::ConsoleServices& console)
      : statusScreen(console),
        utility(console),
        screenKit(console, &utility),
        configuration(console) {}
  ProgramGlobals(const ProgramGlobals&) = delete;
  ProgramGlobals& operator=(const ProgramGlobals&) = delete;

  // Member order is construction order.
  // The program's BBS description; each import makes one of its own.
  bbsimport::BBSInfo bbsInfo;
  editor::StatusScreen statusScreen;
  console::Utility2 utility;
  console::ScreenKit screenKit;
  // Reads COMSPEC when constructed; no step of the installation uses it.
  config::Configuration configuration;
  // Its messages go nowhere in the installer; its error count starts at 0.
  fileutil::Toolbox toolbox;
  // Takes today's date from the clock as the program starts.
  dates::Calendar calendar;
};

}  // namespace vyr::installer
