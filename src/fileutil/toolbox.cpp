#include "fileutil/toolbox.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <optional>
#include <vector>

#include "platform/ascii.hpp"
#include "platform/durable_files.hpp"
#include "platform/filesystem.hpp"
#include "platform/path.hpp"
#include "platform/result.hpp"

namespace vyr::fileutil {
namespace {

using platform::File;
using platform::Share;

constexpr std::size_t kCopyBlock = 4096;
// The longest piece of a list file line read at a time.
constexpr std::size_t kListLineRoom = 253;

constexpr std::array<std::string_view, 14> kProductFiles = {
    "BULLETIN.VYR", "CONFIG.VYR",  "ARCHIVES.VYR", "MAINT.VYR",  "LOGS.VYR",
    "FILEAREA.VYR", "MSGAREA.VYR", "ENFORCE.VYR",  "LISTS.VYR",  "USERMSGS.VYR",
    "NOADOPT.CTL",  "TRASH.CTL",   "ADD.CTL",      "LOCKED.CTL",
};

std::string DriveAndDirectory(std::string_view path) {
  const platform::PathParts parts = platform::SplitPath(path);
  return parts.drive + parts.directory;
}

// Removes a file found in a directory being cleaned. A symbolic link is
// removed as a name: its read-only state is the target's, which lies
// outside what we were asked to delete, so it is not touched.
void RemoveFoundFile(const std::string& path) {
  if (!platform::IsSymbolicLink(path)) (void)platform::SetReadOnly(path, false);
  (void)platform::DeleteFile(path);
}

// A run of decimal digits from `at`, saturating instead of overflowing.
std::int64_t ReadDigits(std::string_view text, std::size_t& at) {
  std::int64_t value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    value = std::min<std::int64_t>(value * 10 + (text[at] - '0'),
                                   std::numeric_limits<std::int32_t>::max() + std::int64_t{1});
    ++at;
  }
  return value;
}

}  // namespace

void Toolbox::LogMessage(std::string_view text, int level) {
  if (sink_) sink_(text, level);
}

void Toolbox::ReportFailure(std::string message) {
  if (message.size() > kMessageRoom) message.resize(kMessageRoom);
  messageText_ = std::move(message);
  CountError();
  LogMessage(messageText_, -1);
}

bool Toolbox::CopyFile(std::string_view source, std::string_view target) {
  const auto fail = [this](std::string_view message, std::string_view path,
                           const platform::Error& error) {
    ReportFailure(platform::ErrorLine(message, path, error));
    return false;
  };
  // Only a regular file is copied: a FIFO or a device would not end.
  platform::Result<File> in =
      File::Open(source, "rb", {.share = Share::DenyNone, .regularOnly = true});
  if (!in) return fail("[COPYFILE] Could not open source file", source, in.error());
  // An existing target must be one we could open for writing (a regular
  // file, not read-only, not held by another process); it is only
  // opened to find that out and is not changed before the copy is whole.
  const bool targetExists = platform::Exists(target);
  if (targetExists) {
    const platform::Result<File> probe =
        File::Open(target, "r+b", {.share = Share::DenyNone, .regularOnly = true});
    if (!probe) return fail("[COPYFILE] Could not open target file", target, probe.error());
  }
  // Beside the target under a name of this process alone, made
  // exclusively and never through a link, so that neither a concurrent
  // copy nor a planted link can take the bytes; put on the disk and then
  // renamed into place with the target's permissions. Given up (an early
  // return), it is removed and the target stays as it was.
  platform::Result<platform::ReplacementFile> out = platform::ReplacementFile::Begin(target);
  if (!out) return fail("[COPYFILE] Could not open target file", target, out.error());
  constexpr std::string_view kReadFailed = "[COPYFILE] Could not read source file";
  constexpr std::string_view kWriteFailed = "[COPYFILE] Could not write target file";

  const platform::Result<platform::PackedDateTime> stamp = in->GetTimeStamp();
  std::vector<char> buffer(kCopyBlock);
  for (;;) {
    const platform::Result<std::size_t> got = in->Read(buffer.data(), buffer.size());
    if (!got) return fail(kReadFailed, source, got.error());
    if (*got == 0) break;
    if (platform::Result<void> wrote = out->file().Write(buffer.data(), *got); !wrote) {
      return fail(kWriteFailed, target, wrote.error());
    }
  }
  if (platform::Result<void> flushed = out->file().Flush(); !flushed) {
    return fail(kWriteFailed, target, flushed.error());
  }
  // A stamp the host cannot represent leaves the copy with today's; the
  // bytes are what matters.
  if (stamp) (void)out->file().SetTimeStamp(*stamp);
  if (platform::Result<void> committed = out->Commit(); !committed) {
    return fail(kWriteFailed, target, committed.error());
  }
  return true;
}

void Toolbox::ApplyFileList(std::string_view listPath, int mode) {
  platform::Result<File> list =
      File::Open(listPath, "rt", {.share = Share::DenyWrite, .regularOnly = true});
  if (!list) return;
  while (std::optional<std::string> line = list->ReadLine(kListLineRoom)) {
    std::string spec = std::move(*line);
    platform::StringTools::StripLineEnd(spec);
    platform::StringTools::TrimLeft(spec);
    platform::StringTools::TrimRight(spec);
    if (spec.empty() || spec.front() == ';') continue;
    const std::string from = DriveAndDirectory(spec);
    for (const platform::FoundEntry& found : platform::FindFiles(spec, 0)) {
      if (mode == 0) {
        CopyFile(from + found.name, found.name);
      } else if (mode == 1) {
        (void)platform::DeleteFile(found.name);
      }
    }
  }
  (void)list->Close();
}

void Toolbox::DeleteMatching(std::string_view spec) {
  const std::string where = DriveAndDirectory(spec);
  for (const platform::FoundEntry& found : platform::FindFiles(spec, 0)) {
    RemoveFoundFile(where + found.name);
  }
}

void Toolbox::DeleteTree() {
  for (const platform::FoundEntry& found : platform::FindFiles("*.*", 0)) {
    RemoveFoundFile(found.name);
  }
  const std::string here = platform::CurrentDirectory();
  for (const platform::FoundEntry& found : platform::FindFiles("*.*", platform::kDirectory)) {
    if ((found.attributes & platform::kDirectory) == 0) continue;
    if (found.name == "." || found.name == "..") continue;
    // A link to a directory is a name in this tree, not part of it: the
    // link goes, what it points at stays.
    if (platform::IsSymbolicLink(found.name)) {
      (void)platform::DeleteFile(found.name);
      continue;
    }
    if (!platform::ChangeDirectory(found.name)) continue;
    // Descend only into the directory that lies here; if the name was
    // swapped for a link meanwhile, leave what it points at alone.
    if (platform::CurrentDirectory() == (here == "/" ? here : here + "/") + found.name) {
      DeleteTree();
    }
    // Back by the path we came from, not by "..", which after a swapped
    // link would lead somewhere else.
    if (::chdir(here.c_str()) != 0) return;
    (void)platform::RemoveDirectory(found.name);
  }
}

void Toolbox::ChangeToDirectory(std::string_view path) {
  if (path.empty()) return;
  const platform::PathParts parts = platform::SplitPath(path);
  if (parts.drive.empty()) return;
  const int drive = platform::AsciiUpper(parts.drive[0]) - 'A' + 1;
  if (!platform::SetCurrentDrive(drive)) return;
  std::string directory(path);
  // A drive's root keeps its backslash: "C:" alone would name the drive's
  // current directory, not its root.
  if (directory.size() > 3) platform::StringTools::StripBackslash(directory);
  (void)platform::ChangeDirectory(directory);
}

bool Toolbox::HasFreeSpace(std::int32_t needed, std::string_view path) {
  const platform::PathParts parts = platform::SplitPath(path);
  const int drive = parts.drive.empty() ? platform::CurrentDrive()
                                        : platform::AsciiUpper(parts.drive[0]) - 'A' + 1;
  const platform::Result<platform::DiskSpace> space = platform::FreeSpace(drive);
  if (!space) return false;
  if (needed < 0) return true;
  return space->FreeBytes() > static_cast<std::uint64_t>(needed);
}

bool Toolbox::IsProductFile(std::string_view name) {
  const platform::PathParts parts = platform::SplitPath(name);
  const std::string candidate = parts.name + (parts.extension.empty() ? ".VYR" : parts.extension);
  return std::any_of(kProductFiles.begin(), kProductFiles.end(), [&](std::string_view known) {
    return candidate.find(known) != std::string::npos;
  });
}

// The list is read item by item: digits, then '-' and the upper bound, or
// ',' or ']'. Any other character is passed over without taking the number
// before it, so every step moves on and a damaged list selects nothing
// it does not spell out.
int Toolbox::SwitchSelects(std::span<std::string> arguments, std::string_view switchWord,
                           std::int32_t number) {
  if (arguments.size() <= 1) return 1;
  for (std::string& argument : arguments.subspan(1)) {
    argument = platform::AsciiUpper(argument);
    if (argument.find(switchWord) == std::string::npos) continue;
    if (number <= 0) return 1;
    const std::size_t open = argument.find('[');
    if (open == std::string::npos) return -1;
    std::size_t at = open + 1;
    while (at < argument.size() && argument[at] != ']') {
      const std::int64_t lower = ReadDigits(argument, at);
      if (at >= argument.size()) break;
      const char next = argument[at];
      if (next == '-') {
        ++at;
        const std::int64_t upper = ReadDigits(argument, at);
        if (lower <= number && number <= upper) return 1;
      } else if (next == ',' || next == ']') {
        ++at;
        if (lower == number) return 1;
      } else {
        ++at;
      }
    }
    return 0;
  }
  return 0;
}

}  // namespace vyr::fileutil
