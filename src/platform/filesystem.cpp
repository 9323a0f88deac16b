#include "platform/filesystem.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <vector>

#include "platform/ascii.hpp"
#include "platform/path.hpp"

namespace vyr::platform {
namespace {

std::string LastName(std::string host) {
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  const std::size_t slash = host.rfind('/');
  return slash == std::string::npos ? host : host.substr(slash + 1);
}

unsigned AttributesOf(const struct stat& info, std::string_view name) {
  unsigned attributes = 0;
  if ((info.st_mode & 0222) == 0) attributes |= kReadOnly;
  // "." and ".." are plain directories, not hidden ones.
  if (!name.empty() && name.front() == '.' && name != "." && name != "..") attributes |= kHidden;
  if (S_ISDIR(info.st_mode)) {
    attributes |= kDirectory;
  } else if (!S_ISREG(info.st_mode)) {
    attributes |= kSystem;
  }
  return attributes;
}

// Attributes follow a symbolic link to what it names; a dangling link is
// described by the link itself (a system file).
bool StatFollowing(const std::string& host, struct stat& info) {
  return stat(host.c_str(), &info) == 0 || lstat(host.c_str(), &info) == 0;
}

// Whether the pattern matches the name, in time and space bounded by the
// product of their lengths: row[j] tells whether the pattern from
// position i on matches the name from position j on, computed for i from
// the pattern's end back to its start, so that no suffix pair is ever
// tried twice (a backtracking match takes exponential time on patterns
// such as *A*A*A*B).
bool Match(std::string_view pattern, std::string_view name) {
  const std::size_t n = name.size();
  std::vector<char> next(n + 1, 0);  // row i + 1
  std::vector<char> row(n + 1, 0);   // row i
  next[n] = 1;                       // the empty pattern matches only the empty rest
  bool onlyWildcardsAfter = true;    // pattern[i + 1 ...] holds nothing but '*' and '?'
  for (std::size_t i = pattern.size(); i-- > 0;) {
    const char p = pattern[i];
    for (std::size_t j = n + 1; j-- > 0;) {
      const bool atEnd = j == n;
      bool matches = false;
      if (p == '*') {
        matches = next[j] != 0 || (!atEnd && row[j + 1] != 0);
      } else if (p == '?') {
        // '?' may also stand for nothing at the end of a name or before a
        // dot, so FILE????.TXT finds FILE.TXT.
        matches = ((atEnd || name[j] == '.') && next[j] != 0) || (!atEnd && next[j + 1] != 0);
      } else if (p == '.' && atEnd) {
        // A name without extension matches "NAME.*" and so "*.*".
        matches = onlyWildcardsAfter;
      } else {
        matches = !atEnd && AsciiUpper(p) == AsciiUpper(name[j]) && next[j + 1] != 0;
      }
      row[j] = matches ? 1 : 0;
    }
    std::swap(row, next);
    onlyWildcardsAfter = onlyWildcardsAfter && (p == '*' || p == '?');
  }
  return next[0] != 0;
}

}  // namespace

bool Exists(std::string_view path) {
  const std::optional<std::string> host = ResolvePath(path);
  struct stat info {};
  return host && lstat(host->c_str(), &info) == 0;
}

bool IsDirectory(std::string_view path) {
  const std::optional<std::string> host = ResolvePath(path);
  struct stat info {};
  return host && stat(host->c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

Result<void> DeleteFile(std::string_view path) {
  const std::optional<std::string> host = ResolvePath(path);
  if (!host) return SystemError(ENOENT);
  struct stat info {};
  if (lstat(host->c_str(), &info) != 0) return LastSystemError();
  if (S_ISDIR(info.st_mode)) return SystemError(EISDIR);
  // A read-only file must have its attribute cleared before it can go.
  if (S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0) return SystemError(EACCES);
  if (unlink(host->c_str()) != 0) return LastSystemError();
  return Success();
}

Result<void> MakeDirectory(std::string_view path) {
  const std::optional<std::string> host = ResolvePath(path);
  if (!host) return SystemError(ENOENT);
  if (mkdir(host->c_str(), 0777) != 0) return LastSystemError();
  return Success();
}

Result<void> RemoveDirectory(std::string_view path) {
  const std::optional<std::string> host = ResolvePath(path);
  if (!host) return SystemError(ENOENT);
  if (rmdir(host->c_str()) != 0) return LastSystemError();
  return Success();
}

Result<void> RenameFile(std::string_view from, std::string_view to) {
  const std::optional<std::string> source = ResolvePath(from);
  const std::optional<std::string> target = ResolvePath(to);
  if (!source || !target) return SystemError(ENOENT);
  // An existing target is never replaced, as on the original systems.
  if (renameat2(AT_FDCWD, source->c_str(), AT_FDCWD, target->c_str(), RENAME_NOREPLACE) != 0) {
    return LastSystemError();
  }
  return Success();
}

Result<void> ReplaceFile(std::string_view from, std::string_view to) {
  const std::optional<std::string> source = ResolvePath(from);
  const std::optional<std::string> target = ResolvePath(to);
  if (!source || !target) return SystemError(ENOENT);
  if (rename(source->c_str(), target->c_str()) != 0) return LastSystemError();
  return Success();
}

bool IsSymbolicLink(std::string_view path) {
  const std::optional<std::string> host = ResolvePath(path);
  struct stat info {};
  return host && lstat(host->c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

Result<void> TakePermissions(std::string_view path, std::string_view model) {
  const std::optional<std::string> host = ResolvePath(path);
  const std::optional<std::string> from = ResolvePath(model);
  if (!host || !from) return SystemError(ENOENT);
  struct stat info {};
  if (stat(from->c_str(), &info) != 0) return LastSystemError();
  // Owner first: changing it may clear set-id bits that the mode then restores.
  if (chown(host->c_str(), info.st_uid, info.st_gid) != 0 && errno != EPERM) {
    return LastSystemError();
  }
  if (chmod(host->c_str(), info.st_mode & 07777) != 0) return LastSystemError();
  return Success();
}

Result<unsigned> GetAttributes(std::string_view path) {
  const std::optional<std::string> host = ResolvePath(path);
  if (!host) return SystemError(ENOENT);
  struct stat info {};
  if (!StatFollowing(*host, info)) return LastSystemError();
  return AttributesOf(info, LastName(*host));
}

Result<void> SetReadOnly(std::string_view path, bool readOnly) {
  const std::optional<std::string> host = ResolvePath(path);
  if (!host) return SystemError(ENOENT);
  struct stat info {};
  if (stat(host->c_str(), &info) != 0) return LastSystemError();
  const mode_t mode = readOnly ? (info.st_mode & ~mode_t{0222}) : (info.st_mode | S_IWUSR);
  if (chmod(host->c_str(), mode & 07777) != 0) return LastSystemError();
  return Success();
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  return Match(pattern, name);
}

Result<std::vector<FoundEntry>> SearchFiles(std::string_view pattern, unsigned include) {
  std::vector<FoundEntry> found;
  const PathParts parts = SplitPath(pattern);
  const std::string names = parts.name + parts.extension;
  if (names.empty()) return found;
  const std::string where = parts.drive + parts.directory;
  const std::optional<std::string> directory =
      where.empty() ? std::string(".") : ResolvePath(where);
  if (!directory) return SystemError(ENOENT);
  DIR* listing = opendir(directory->c_str());
  if (listing == nullptr) return LastSystemError();
  const std::string prefix = directory->back() == '/' ? *directory : *directory + '/';
  const unsigned special = kHidden | kSystem | kDirectory;
  int readError = 0;
  for (;;) {
    // Only readdir's own failure is a failure of the search.
    errno = 0;
    const dirent* entry = readdir(listing);
    if (entry == nullptr) {
      readError = errno;
      break;
    }
    const std::string name = entry->d_name;
    if (!WildcardMatch(names, name)) continue;
    struct stat info {};
    if (!StatFollowing(prefix + name, info)) continue;  // gone meanwhile
    const unsigned attributes = AttributesOf(info, name);
    // Every special attribute of an entry must be asked for.
    if ((attributes & special & ~include) != 0) continue;
    const std::uint64_t size = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
    found.push_back({name, attributes, size});
  }
  closedir(listing);
  if (readError != 0) return SystemError(readError);
  std::sort(found.begin(), found.end(),
            [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
  return found;
}

std::vector<FoundEntry> FindFiles(std::string_view pattern, unsigned include) {
  return SearchFiles(pattern, include).value_or(std::vector<FoundEntry>{});
}

Result<DiskSpace> FreeSpace(int drive) {
  if (drive == 0) drive = CurrentDrive();
  // The drive's current directory decides which host file system is asked.
  if (drive < 1 || drive > 26) return SystemError(ENODEV);
  const char letter[] = {static_cast<char>('A' + drive - 1), ':', '\0'};
  const std::optional<std::string> host = ResolvePath(letter);
  if (!host) return SystemError(ENODEV);
  struct statvfs info {};
  if (statvfs(host->c_str(), &info) != 0) return LastSystemError();
  const std::uint64_t unitBytes = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  if (unitBytes == 0) return Failure("the file system reports no block size");
  DiskSpace space;
  // Units as the host counts them, in 512-byte sectors when they divide evenly.
  if (unitBytes % 512 == 0) {
    space.bytesPerSector = 512;
    space.sectorsPerUnit = unitBytes / 512;
  } else {
    space.bytesPerSector = unitBytes;
    space.sectorsPerUnit = 1;
  }
  // Blocks free to ordinary users; capped so that FreeBytes cannot overflow.
  space.freeUnits =
      std::min<std::uint64_t>(info.f_bavail, std::numeric_limits<std::uint64_t>::max() / unitBytes);
  return space;
}

}  // namespace vyr::platform
