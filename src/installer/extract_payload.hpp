#pragma once
// Copies every file stored in the installer file into the installation
// directory, listing one progress line per file in the current window.

#include <cstdint>
#include <string>
#include <vector>

#include "console/console_services.hpp"
#include "platform/file.hpp"

namespace vyr::installer {

// Last-write date and time of every installed file: 30 November 1997 03:15:00 local time.
inline constexpr platform::PackedDateTime kInstalledFileStamp{0x237E, 0x19E0};

// A stored file is copied in steps of at most this many bytes, and a Ctrl-C
// is looked for before each. A multiple of the page size, so that the
// steps of a file that begins on a page boundary stay on page boundaries.
inline constexpr std::uint64_t kCopyStepSize = std::uint64_t{4} << 20;

// A stored file that was not installed, and why, in words for the user.
struct FileNotInstalled {
  std::string target;    // as shown in the progress window
  std::string hostPath;  // as the host names it (the target when the name is no file name)
  std::string reason;
};

struct ExtractResult {
  int installed = 0;     // files written whole (stamped or not)
  int notInstalled = 0;  // files refused or failed; none of them is left behind
  // Set when the file directory was refused (a one-line text for the message
  // row); then nothing was written or printed and both counts are 0.
  std::string refusal;
  // Each file not installed, in order, with its reason.
  std::vector<FileNotInstalled> failures;
  // Files installed whole whose date and time could not be set, as the host
  // names them.
  std::vector<std::string> undated;
};

// Reads the directory from the last 630 bytes of installerFile, checks it,
// and installs each stored file as installDir (empty, or a directory ending
// in '\') followed by its name. Progress lines, each ended by "\r\n":
//   light green (10)  "Installing %s"          the target was created; copying follows
//   light red (12)    "! Unable to create %s"  name refused, or the target could not be
//                                              created (in use, read-only, a directory,
//                                              a symbolic link, directory missing)
//   light red (12)    "! Unable to write %s"   a write failed (disk full)
//   light red (12)    "! %s: installer file is damaged"
//                                              its bytes could not all be read
//   yellow (14)       "! Unable to set the date of %s"
//                                              written whole, but the file's date could
//                                              not be set (another user's file): it
//                                              stays, and counts as installed
// A write or read failure follows the file's "Installing" line and removes
// the partial file, even one the umask left without write permission; so
// does a signal that ends the program meanwhile (once the program's signal
// handlers are installed, platform/fatal_signals.hpp). Between two blocks
// the console is asked whether the user pressed Ctrl-C, which ends the
// program the same way. Control bytes in the target path show as \xNN; a
// directory typed with '/' shows its targets with '/' throughout.
// The foreground stays at the last colour set. Closes installerFile.
ExtractResult ExtractPayload(platform::File& installerFile, const std::string& installDir,
                             console::ConsoleServices& console);

// The whole-file check that runs before the user is asked anything: nothing
// when installerFile is an installer with files to install; otherwise the
// reason in plain words, one line for the message row. Leaves the file open.
platform::Result<void> CheckInstallerFile(platform::File& installerFile);

}  // namespace vyr::installer
