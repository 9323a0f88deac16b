#pragma once
// File system services on paths in the product's form (see path.hpp). A
// path on a drive that is not mapped fails with ENOENT.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"

namespace vyr::platform {

// True when the name exists at all: file, directory or anything else.
bool Exists(std::string_view path);
bool IsDirectory(std::string_view path);
// Deletes a file: not a directory (EISDIR), not a read-only file (EACCES).
Result<void> DeleteFile(std::string_view path);
Result<void> MakeDirectory(std::string_view path);
Result<void> RemoveDirectory(std::string_view path);
// Renames or moves; an existing target is never replaced (EEXIST).
Result<void> RenameFile(std::string_view from, std::string_view to);
// Puts a file in the place of another in one step: afterwards the target
// name holds either its old contents or the new file, never nothing.
Result<void> ReplaceFile(std::string_view from, std::string_view to);
// True when the path's last name is a symbolic link (whatever it points at).
bool IsSymbolicLink(std::string_view path);
// Gives a file the permission bits of another (and its owner and group,
// where the system allows), so that a file written to replace it is no
// more open to others than the one it replaces.
Result<void> TakePermissions(std::string_view path, std::string_view model);

// Attributes of the original file systems, mapped onto the host:
// read-only = no write permission bit at all; hidden = the name begins with
// '.'; system = neither a regular file nor a directory (device, pipe, socket).
enum Attribute : unsigned {
  kReadOnly = 0x01,
  kHidden = 0x02,
  kSystem = 0x04,
  kDirectory = 0x10,
};
Result<unsigned> GetAttributes(std::string_view path);
// Sets or clears the read-only attribute (removes or restores the owner's write bit).
Result<void> SetReadOnly(std::string_view path, bool readOnly);

// One entry found by a wildcard search.
struct FoundEntry {
  std::string name;  // as stored on the host
  unsigned attributes = 0;
  std::uint64_t size = 0;
};

// Wildcard search with the meaning of the original systems: the pattern's
// last name may hold '*' and '?' ("*.*" is every name, "*.VYR" every name
// with that extension, '?' any one character); matching ignores case.
// Ordinary files are always found; hidden, system files and directories only
// when their attribute bit is in `include`. "." and ".." are found as
// directories when directories are included. Sorted by name.
std::vector<FoundEntry> FindFiles(std::string_view pattern, unsigned include);
// The same search for a caller that must tell "nothing found" from "the
// directory could not be read": an Error with the reason for the latter.
Result<std::vector<FoundEntry>> SearchFiles(std::string_view pattern, unsigned include);
// The wildcard match alone, on one name.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Free space of a drive (1 = A:, 0 = the current drive), in the units the
// original systems report; bytes free computed without overflow. A drive
// that is not mapped gives ENODEV.
struct DiskSpace {
  std::uint64_t freeUnits = 0;
  std::uint64_t sectorsPerUnit = 0;
  std::uint64_t bytesPerSector = 0;
  std::uint64_t FreeBytes() const { return freeUnits * sectorsPerUnit * bytesPerSector; }
};
Result<DiskSpace> FreeSpace(int drive);

}  // namespace vyr::platform
