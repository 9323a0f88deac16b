#pragma once
// Paths as the product writes them: drive letters, '\' or '/' separators,
// names that match existing entries without regard to case.
//
// Drive letters map to host directories through the environment variable
// VYR_DRIVES, a list such as "C=/;D=/media/cdrom" (letter, '=', host
// directory; entries separated by ';'). Without it, drive C: is the host's
// root directory and no other drive exists. The current drive starts as C:.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"

namespace vyr::platform {

// The four parts of a path, as the product's path splitting gives them:
// drive "C:" (or empty), directory "\VYR\" (with its trailing separator, or
// empty), name "INSTALL", extension ".EXE" (with its dot, or empty).
struct PathParts {
  std::string drive;
  std::string directory;
  std::string name;
  std::string extension;
};

PathParts SplitPath(std::string_view path);

// Ends a directory text with a separator so that a name can be appended:
// nothing when it already ends in '\' or '/', else the one its other
// separators use: '/' for a host-style path such as /opt/vyr (one that holds
// '/' and no '\'), '\' otherwise. An empty text becomes "\". For the
// product's own paths this is the plain appending of a backslash; a
// directory named the host's way stays in one form (/OPT/VYR/, never
// /OPT/VYR/\ or /OPT/VYR\).
void AddDirectorySeparator(std::string& directory);

// Drive numbers: 1 = A:, 2 = B:, 3 = C: ...
int CurrentDrive();
// Makes a drive current; false when the drive is not mapped to a host directory.
bool SetCurrentDrive(int drive);
// Host directory of a drive, or nothing when the drive is not mapped.
std::optional<std::string> DriveRoot(int drive);

// Changes the current directory (path in the product's form).
Result<void> ChangeDirectory(std::string_view path);
// The current directory in host form.
std::string CurrentDirectory();

// Turns a path in the product's form into the host path to use: the drive
// letter becomes its host directory, separators become '/', and each name
// along the way is matched against the existing entries of its directory
// (an exact match first, else the first entry equal without regard to case).
// Names that do not exist are kept as given, so new entries are created as
// typed. Nothing when the path names a drive that is not mapped.
std::optional<std::string> ResolvePath(std::string_view path);

// The product's form of an absolute host path: the drive whose host
// directory holds it (the deepest one when several do), then the rest with
// '\' separators, names as the host spells them. Without VYR_DRIVES,
// /home/u/dist/ is C:\home\u\dist\. Nothing when no mapped drive holds the
// path, when it is relative, or when one of its names holds a '\' (the
// product's form would read that as a separator).
std::optional<std::string> ProductPathOf(std::string_view hostPath);

// One directory in the product's form, resolved once and its entries read
// once, for naming many entries in it: HostPath(name) gives what
// ResolvePath gives for the directory followed by the name, without
// walking the path and reading the directory again for each name. Entries
// made since are known once they are told with Add.
class DirectoryNames {
 public:
  // Nothing when the path names a drive that is not mapped. A directory
  // that cannot be read (or does not exist) has no entries to match.
  static std::optional<DirectoryNames> Read(std::string_view directory);

  // The host path of a single name in the directory.
  std::string HostPath(std::string_view name) const;
  // Records that the entry HostPath(name) names now exists (was just made).
  void Add(std::string_view name);
  // Whether the directory has an entry the name stands for (itself or one
  // equal to it without regard to case): what Exists gives for the
  // directory followed by the name, as the directory was when read.
  bool Contains(std::string_view name) const;

 private:
  // The entry a name stands for: itself, else the lowest entry equal to it
  // without regard to case, else the name as given.
  std::string Match(std::string_view name) const;

  std::string host_;                  // empty: the host's current directory
  std::vector<std::string> entries_;  // sorted in byte order
  // The entries upper-cased and sorted, made when Contains first needs them.
  mutable std::vector<std::string> upperEntries_;
  mutable bool upperMade_ = false;
};

}  // namespace vyr::platform
