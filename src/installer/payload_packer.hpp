#pragma once
// Builds an installer file: the program image, then the stored files back
// to back in name order, then the 630-byte file directory. Works on host
// paths; the installer program itself only ever reads such a file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"

namespace vyr::installer {

// The name a host file is stored under: its last path name in upper case,
// or nothing when that is not an 8.3 name (1-8 characters, optionally a dot
// and 1-3 more, of letters, digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~).
std::optional<std::string> StoredName(std::string_view hostPath);

// Writes a complete installer to output: the program image, zero bytes up
// to the next multiple of 4096 (when there are files to store), the files
// back to back in name order, the directory. Refuses, before output is touched,
// more than 30 files, names that are not 8.3 or that repeat once upper-cased,
// anything but regular files (a FIFO or device is refused without waiting on
// it), files over 4 GiB, data that would start beyond 4 GiB, and an output
// that is the program image, one of the files, or an existing file that is
// not an installer. The file is built under a temporary name beside output
// and renamed into place when whole, so a failure never leaves a partial
// output (an output that existed before stays as it was), and neither does
// a signal that ends the program once its handlers are installed
// (platform/fatal_signals.hpp). It gets the permissions of a new program
// (0777 less the umask). On failure the Error's text holds every reason
// found, one line each.
platform::Result<void> PackInstaller(const std::string& output, const std::string& programImage,
                                     const std::vector<std::string>& files);

// The installer program built with the tool: "vyrinst-program" (build tree)
// or "VYRINST" (installed package) beside the running executable; nothing
// when there is none.
std::optional<std::string> DefaultProgramImage();

}  // namespace vyr::installer
