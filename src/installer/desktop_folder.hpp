#pragma once
// The last step: offers to create the product's desktop folder by running
// the folder script INSTALL2.CMD from the installation directory, then goes
// back to where the installer was started.

#include "console/console_services.hpp"
#include "installer/installer_flow.hpp"

namespace vyr::installer {

inline constexpr const char* kFolderScript = "INSTALL2.CMD";

void RunDesktopFolderStep(InstallerState& state, console::ConsoleServices& console);

}  // namespace vyr::installer
