#include "platform/path.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>

#include "platform/ascii.hpp"

namespace vyr::platform {
namespace {

constexpr int kDriveC = 3;

// Drive state of the process (single-threaded). The host's current
// directory is always the current directory of the current drive; for the
// other drives the directory last made current on them is remembered here,
// so that switching drives returns to it as the original systems do.
struct DriveState {
  int current = kDriveC;
  std::map<int, std::string> remembered;  // drive -> absolute host directory
};

DriveState& Drives() {
  static DriveState state;
  return state;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// Drive number of a leading "X:", 0 when the path has none, -1 when the
// character before the colon is not a letter (a drive that cannot exist).
int DriveOf(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return 0;
  const char letter = AsciiUpper(path[0]);
  if (letter < 'A' || letter > 'Z') return -1;
  return letter - 'A' + 1;
}

// Appends a name to a host directory; an empty base is the host's current
// directory and keeps the result relative.
std::string Join(const std::string& base, std::string_view name) {
  if (base.empty()) return std::string(name);
  if (base.back() == '/') return base + std::string(name);
  return base + '/' + std::string(name);
}

bool IsHostDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Where a path without a leading separator starts on a drive: the host's
// current directory (as "") for the current drive, else the drive's
// remembered directory while it still exists, else the drive's root.
std::optional<std::string> DriveDirectory(int drive) {
  std::optional<std::string> root = DriveRoot(drive);
  if (!root) return std::nullopt;
  DriveState& drives = Drives();
  if (drive == drives.current) return std::string();
  const auto it = drives.remembered.find(drive);
  if (it != drives.remembered.end() && IsHostDirectory(it->second)) return it->second;
  return root;
}

// The existing entry of a host directory that a name stands for: the name
// itself when it exists exactly, else the entry equal to it without regard
// to case (the lowest in byte order when several are, so the choice does not
// depend on the directory's order), else nothing.
std::optional<std::string> MatchEntry(const std::string& base, std::string_view name) {
  struct stat info {};
  if (lstat(Join(base, name).c_str(), &info) == 0) return std::string(name);
  DIR* directory = opendir(base.empty() ? "." : base.c_str());
  if (directory == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = readdir(directory)) {
    const std::string_view candidate = entry->d_name;
    if (EqualIgnoringAsciiCase(candidate, name) && (!best || candidate < *best)) {
      best = std::string(candidate);
    }
  }
  closedir(directory);
  return best;
}

}  // namespace

void AddDirectorySeparator(std::string& directory) {
  if (!directory.empty() && (directory.back() == '\\' || directory.back() == '/')) return;
  const bool hostStyle =
      directory.find('/') != std::string::npos && directory.find('\\') == std::string::npos;
  directory += hostStyle ? '/' : '\\';
}

PathParts SplitPath(std::string_view path) {
  PathParts parts;
  // Any character followed by a colon counts as a drive here, as in the C
  // library's splitting; whether the drive exists is not this function's concern.
  if (path.size() >= 2 && path[1] == ':') {
    parts.drive = std::string(path.substr(0, 2));
    path.remove_prefix(2);
  }
  std::size_t nameStart = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (IsSeparator(path[i])) nameStart = i + 1;
  }
  parts.directory = std::string(path.substr(0, nameStart));
  const std::string_view file = path.substr(nameStart);
  const std::size_t dot = file.rfind('.');
  if (dot == std::string_view::npos) {
    parts.name = std::string(file);
  } else {
    parts.name = std::string(file.substr(0, dot));
    parts.extension = std::string(file.substr(dot));
  }
  return parts;
}

int CurrentDrive() {
  return Drives().current;
}

std::optional<std::string> DriveRoot(int drive) {
  if (drive < 1 || drive > 26) return std::nullopt;
  const char* setting = std::getenv("VYR_DRIVES");
  // Unset or empty: the single default drive C: on the host's root.
  if (setting == nullptr || *setting == '\0') {
    if (drive == kDriveC) return std::string("/");
    return std::nullopt;
  }
  // Entries "X=/host/dir" separated by ';'. Letters ignore case, the first
  // entry of a letter counts, and only absolute host directories are taken,
  // since relative ones would move with every change of directory.
  std::string_view list = setting;
  while (!list.empty()) {
    const std::size_t end = list.find(';');
    std::string_view entry = list.substr(0, end);
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    if (entry.size() < 3 || entry[1] != '=' || entry[2] != '/') continue;
    if (AsciiUpper(entry[0]) != 'A' + drive - 1) continue;
    entry.remove_prefix(2);
    while (entry.size() > 1 && entry.back() == '/') entry.remove_suffix(1);
    return std::string(entry);
  }
  return std::nullopt;
}

bool SetCurrentDrive(int drive) {
  const std::optional<std::string> root = DriveRoot(drive);
  if (!root) return false;
  DriveState& drives = Drives();
  if (drive == drives.current) return true;
  const std::string here = CurrentDirectory();
  const auto it = drives.remembered.find(drive);
  const std::string target = it != drives.remembered.end() ? it->second : *root;
  // A remembered directory that has gone away falls back to the drive's root.
  if (chdir(target.c_str()) != 0 && chdir(root->c_str()) != 0) return false;
  if (!here.empty()) drives.remembered[drives.current] = here;
  drives.current = drive;
  return true;
}

Result<void> ChangeDirectory(std::string_view path) {
  const int drive = DriveOf(path);
  const std::optional<std::string> host = ResolvePath(path);
  if (!host) return SystemError(ENOENT);
  DriveState& drives = Drives();
  if (drive <= 0 || drive == drives.current) {
    if (chdir(host->c_str()) != 0) return LastSystemError();
    return Success();
  }
  // A directory on another drive only becomes that drive's directory; the
  // process stays where it is until the drive is made current.
  char absolute[PATH_MAX];
  if (realpath(host->c_str(), absolute) == nullptr) return LastSystemError();
  if (!IsHostDirectory(absolute)) return SystemError(ENOTDIR);
  drives.remembered[drive] = absolute;
  return Success();
}

std::string CurrentDirectory() {
  std::string buffer(256, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(buffer.find('\0'));
  return buffer;
}

std::optional<std::string> ResolvePath(std::string_view path) {
  const int drive = DriveOf(path);
  if (drive < 0) return std::nullopt;
  std::string result;  // empty: relative to the host's current directory
  if (drive > 0) {
    path.remove_prefix(2);
    std::optional<std::string> start =
        !path.empty() && IsSeparator(path.front()) ? DriveRoot(drive) : DriveDirectory(drive);
    if (!start) return std::nullopt;
    result = *start;
  } else if (!path.empty() && IsSeparator(path.front())) {
    // Without a drive, a leading separator means the host's root.
    result = "/";
  }

  bool missing = false;  // below a missing name nothing can match
  std::size_t i = 0;
  while (i < path.size()) {
    if (IsSeparator(path[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::string_view name = path.substr(i, end - i);
    i = end;
    if (name == "." || name == ".." || missing) {
      result = Join(result, name);
      continue;
    }
    const std::optional<std::string> entry = MatchEntry(result, name);
    missing = !entry;
    result = Join(result, entry ? std::string_view(*entry) : name);
  }
  if (!path.empty() && IsSeparator(path.back()) && !result.empty() && result.back() != '/') {
    result += '/';
  }
  // "C:" alone is the drive's current directory; an empty path stays empty
  // so that every operation on it fails as on the original systems.
  if (result.empty() && drive > 0) result = ".";
  return result;
}

std::optional<std::string> ProductPathOf(std::string_view hostPath) {
  if (hostPath.empty() || hostPath.front() != '/' ||
      hostPath.find('\\') != std::string_view::npos) {
    return std::nullopt;
  }
  // The rest of the path below a drive's directory; nothing when the
  // directory does not hold it (a name is a whole name: /media/cd does not
  // hold /media/cdrom).
  const auto below = [hostPath](std::string_view root) -> std::optional<std::string_view> {
    while (root.size() > 1 && root.back() == '/') root.remove_suffix(1);
    if (root == "/") return hostPath.substr(1);
    if (!hostPath.starts_with(root)) return std::nullopt;
    const std::string_view rest = hostPath.substr(root.size());
    if (!rest.empty() && rest.front() != '/') return std::nullopt;
    return rest.empty() ? rest : rest.substr(1);
  };
  int bestDrive = 0;
  std::string_view bestRest;
  for (int drive = 1; drive <= 26; ++drive) {
    const std::optional<std::string> root = DriveRoot(drive);
    if (!root) continue;
    const std::optional<std::string_view> rest = below(*root);
    // The deepest drive directory leaves the shortest rest.
    if (rest && (bestDrive == 0 || rest->size() < bestRest.size())) {
      bestDrive = drive;
      bestRest = *rest;
    }
  }
  if (bestDrive == 0) return std::nullopt;
  std::string product{static_cast<char>('A' + bestDrive - 1), ':', '\\'};
  for (const char c : bestRest) product += c == '/' ? '\\' : c;
  return product;
}

std::optional<DirectoryNames> DirectoryNames::Read(std::string_view directory) {
  std::optional<std::string> host = ResolvePath(directory);
  if (!host) return std::nullopt;
  DirectoryNames names;
  names.host_ = std::move(*host);
  if (DIR* listing = opendir(names.host_.empty() ? "." : names.host_.c_str())) {
    while (const dirent* entry = readdir(listing)) names.entries_.emplace_back(entry->d_name);
    closedir(listing);
  }
  std::sort(names.entries_.begin(), names.entries_.end());
  return names;
}

std::string DirectoryNames::Match(std::string_view name) const {
  if (name == "." || name == ".." ||
      std::binary_search(entries_.begin(), entries_.end(), name, std::less<>())) {
    return std::string(name);
  }
  // As MatchEntry: the lowest entry in byte order equal without regard to case.
  for (const std::string& entry : entries_) {
    if (EqualIgnoringAsciiCase(entry, name)) return entry;
  }
  return std::string(name);
}

std::string DirectoryNames::HostPath(std::string_view name) const {
  return Join(host_, Match(name));
}

bool DirectoryNames::Contains(std::string_view name) const {
  // "." and ".." are entries of every directory that can be read.
  if (std::binary_search(entries_.begin(), entries_.end(), name, std::less<>())) return true;
  if (!upperMade_) {
    upperEntries_.reserve(entries_.size());
    for (const std::string& entry : entries_) upperEntries_.push_back(AsciiUpper(entry));
    std::sort(upperEntries_.begin(), upperEntries_.end());
    upperMade_ = true;
  }
  return std::binary_search(upperEntries_.begin(), upperEntries_.end(), AsciiUpper(name));
}

void DirectoryNames::Add(std::string_view name) {
  // A name that matched an entry leaves the entries as they are.
  const std::string entry = Match(name);
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), entry);
  if (at == entries_.end() || *at != entry) entries_.insert(at, entry);
  upperMade_ = false;
  upperEntries_.clear();
}

}  // namespace vyr::platform
