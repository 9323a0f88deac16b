#include "installer/extract_payload.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <optional>

#include "installer/payload_directory.hpp"
#include "platform/date_time.hpp"
#include "platform/fatal_signals.hpp"
#include "platform/filesystem.hpp"
#include "platform/path.hpp"

namespace vyr::installer {
namespace {

enum class Fault { None, Read, Write, Stamp };

constexpr const char* kNoFiles =
    "This program carries no files to install; make an installer with VYRPACK";
constexpr const char* kCutShort = "The installer file is incomplete: it was cut short";
constexpr const char* kUnreadable = "The installer file cannot be read";

// The length of the program image alone when the file begins with one of
// the host's 64-bit little-endian ELF programs: its section header table
// comes last. Lets a bare program (no files packed behind it) and one cut
// short be told from a damaged table. Nothing for any other file.
std::optional<std::uint64_t> ProgramImageLength(platform::File& file) {
  std::array<std::uint8_t, 64> header{};
  if (!file.Seek(0, platform::SeekFrom::Start)) return std::nullopt;
  const platform::Result<std::size_t> read = file.Read(header.data(), header.size());
  if (!read || *read != header.size()) return std::nullopt;
  if (header[0] != 0x7F || header[1] != 'E' || header[2] != 'L' || header[3] != 'F' ||
      header[4] != 2 || header[5] != 1) {
    return std::nullopt;
  }
  const auto field = [&](std::size_t offset, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;) value = value << 8 | header[offset + i];
    return value;
  };
  const std::uint64_t sectionTable = field(0x28, 8);
  const std::uint64_t entrySize = field(0x3A, 2);
  const std::uint64_t entries = field(0x3C, 2);
  if (sectionTable == 0 || entries == 0 || sectionTable > (std::uint64_t{1} << 40)) {
    return std::nullopt;
  }
  return sectionTable + entrySize * entries;
}

// The directory from the end of the file, or the reason it cannot be used.
platform::Result<void> ReadDirectory(platform::File& installerFile, PayloadDirectory& directory) {
  const platform::Result<std::int64_t> fileLength = installerFile.Length();
  if (!fileLength) return platform::Failure(kUnreadable);
  const auto length = static_cast<std::uint64_t>(*fileLength);
  if (const std::optional<std::uint64_t> image = ProgramImageLength(installerFile)) {
    if (*image == length) return platform::Failure(kNoFiles);
    if (*image > length) return platform::Failure(kCutShort);
  }
  // Too short to hold a directory at all: the check gives the reason.
  if (length < kPayloadDirectorySize) return ValidatePayloadDirectory(directory, length);
  std::array<std::uint8_t, kPayloadDirectorySize> bytes{};
  if (!installerFile.Seek(static_cast<std::int64_t>(length - kPayloadDirectorySize),
                          platform::SeekFrom::Start)) {
    return platform::Failure(kUnreadable);
  }
  const platform::Result<std::size_t> read = installerFile.Read(bytes.data(), bytes.size());
  if (!read || *read != bytes.size()) return platform::Failure(kUnreadable);
  directory = DecodePayloadDirectory(bytes);
  return ValidatePayloadDirectory(directory, length);
}

struct Outcome {
  Fault fault = Fault::None;
  std::string reason;  // for the user, when there is a fault
};

// Copies one entry's bytes, then stamps and closes the target. The copy
// goes from file to file in the fastest way the host offers (see
// File::CopyFrom), in steps of kCopyStepSize bytes: between two steps a
// Ctrl-C ends the program. How the copy is cut is not seen in the result.
// A short read is a fault, not an end: the directory promised those bytes.
// A stamp that cannot be set (the file belongs to another user) leaves the
// file whole: it is reported, not undone.
Outcome CopyEntry(platform::File& installerFile, const PayloadEntry& entry, platform::File& target,
                  const platform::Result<std::time_t>& stamp, console::ConsoleServices& console) {
  const auto readFault = [](const platform::Error& error) {
    return Outcome{Fault::Read, "the installer file could not be read (" + error.text + ")"};
  };
  const auto writeFault = [](const platform::Error& error) {
    return Outcome{Fault::Write, error.text};
  };
  if (auto sought = installerFile.Seek(entry.offset.Get(), platform::SeekFrom::Start); !sought) {
    return readFault(sought.error());
  }
  std::uint64_t remaining = entry.size.Get();
  while (remaining > 0) {
    console.CheckInterrupt();
    const std::uint64_t step = std::min(remaining, kCopyStepSize);
    const platform::File::CopyOutcome copied = target.CopyFrom(installerFile, step);
    switch (copied.end) {
      case platform::File::CopyEnd::Done:
        break;
      case platform::File::CopyEnd::SourceEnded:
        return Outcome{Fault::Read, "the installer file is cut short"};
      case platform::File::CopyEnd::ReadFailed:
        return readFault(copied.error);
      case platform::File::CopyEnd::WriteFailed:
        return writeFault(copied.error);
    }
    remaining -= step;
  }
  if (auto flushed = target.Flush(); !flushed) return writeFault(flushed.error());
  const platform::Result<void> stamped =
      stamp ? target.SetHostTimeStamp(*stamp) : platform::Result<void>(stamp.error());
  if (auto closed = target.Close(); !closed) return writeFault(closed.error());
  if (!stamped) return Outcome{Fault::Stamp, stamped.error().text};
  return Outcome{};
}

// A partial file goes whatever its permissions: the umask may have left a
// new file without any write permission, which to the read-only check of
// DeleteFile looks like a file to keep.
void RemovePartialFile(const std::string& target) {
  (void)platform::SetReadOnly(target, false);
  (void)platform::DeleteFile(target);  // the fault line is the report
}

// One progress line, shown at once so that progress is seen as it happens.
void PrintLine(console::ConsoleServices& console, int colour, const std::string& text) {
  console.SetForeground(colour);
  console.PrintText(text);
  console.PrintText("\r\n");
  console.Flush();
}

std::string FaultLine(Fault fault, const std::string& shown) {
  switch (fault) {
    case Fault::Read:
      return "! " + shown + ": installer file is damaged";
    case Fault::Write:
      return "! Unable to write " + shown;
    case Fault::Stamp:
    case Fault::None:
      break;
  }
  return "! Unable to set the date of " + shown;
}

// The target as the progress window shows it. The product joins the
// directory and the name with a backslash; a directory typed the host's
// way (with '/', such as /OPT/VYR) is shown with '/' throughout, never as
// /OPT/VYR\VYR.DOC. Both separators name the same file.
std::string ShownTarget(const std::string& installDir, const std::string& target) {
  std::string shown = target;
  if (installDir.find('/') != std::string::npos)
    std::replace(shown.begin(), shown.end(), '\\', '/');
  return EscapeControlBytes(shown);
}

}  // namespace

ExtractResult ExtractPayload(platform::File& installerFile, const std::string& installDir,
                             console::ConsoleServices& console) {
  ExtractResult result;
  PayloadDirectory directory;
  // A directory that cannot describe this file is refused before anything
  // is created: its names and sizes are not to be trusted either.
  if (const platform::Result<void> read = ReadDirectory(installerFile, directory); !read) {
    result.refusal = read.error().text;
    (void)installerFile.Close();  // only read from: nothing to lose
    return result;
  }

  // Once per extraction, not per file: the installation directory's host
  // path and names (a drive that is not mapped leaves every file
  // uncreatable), and the host time of the fixed stamp.
  std::optional<platform::DirectoryNames> names = platform::DirectoryNames::Read(installDir);
  const platform::Result<std::time_t> stamp = platform::HostTimeOf(kInstalledFileStamp);
  const std::size_t used = directory.UsedCount();
  for (std::size_t i = 0; i < used; ++i) {
    const PayloadEntry& entry = directory.entries[i];
    const std::string name = entry.Name();
    const std::string target = installDir + name;
    const std::string shown = ShownTarget(installDir, target);

    console.CheckInterrupt();
    // As the host names the file, whole from the root, for the report after
    // the program ends; the shown target for a name that names no file
    // here. Only asked for when a file is reported.
    const auto hostPath = [&] {
      if (!names || !IsPlainFileName(name)) return std::string(shown);
      std::string host = names->HostPath(name);
      if (host.empty() || host.front() != '/') {
        host = platform::CurrentDirectory().append("/").append(host);
      }
      return EscapeControlBytes(host);
    };

    // Only a plain name keeps the file inside the installation directory.
    // The target is never followed if it is a symbolic link, and a
    // directory is refused; an existing file is cut only once the sharing
    // check has let us have it alone. From the moment the file exists, a
    // signal that ends the program removes it with it.
    std::optional<platform::File> file;
    std::optional<platform::RemoveOnFatalSignal> removeOnSignal;
    std::string reason = "its stored name is not a plain file name";
    if (IsPlainFileName(name) && !names) {
      reason = platform::SystemError(ENOENT).text;  // a drive that is not mapped
    } else if (IsPlainFileName(name)) {
      const std::string host = names->HostPath(name);
      const platform::HeldSignals held;
      platform::Result<platform::File> opened = platform::File::OpenHostPath(
          host, "w+b",
          platform::File::OpenOptions{platform::Share::DenyReadWrite, /*noFollow=*/true});
      if (opened) {
        file = std::move(opened).value();
        names->Add(name);
        // Named from the root in the report of a program that a signal ended.
        removeOnSignal.emplace(host, hostPath());
      } else {
        reason = opened.error().text;
      }
    }
    if (!file) {
      PrintLine(console, console::kLightRed, "! Unable to create " + shown);
      ++result.notInstalled;
      result.failures.push_back({shown, hostPath(), reason});
      continue;
    }

    PrintLine(console, console::kLightGreen, "Installing " + shown);
    // The validated directory puts every entry right after the one before,
    // so seeking to each entry's own offset reads exactly what reading
    // straight on would, and stays in step after a failed entry.
    const Outcome outcome = CopyEntry(installerFile, entry, *file, stamp, console);
    removeOnSignal.reset();
    if (outcome.fault == Fault::None) {
      ++result.installed;
      continue;
    }
    if (outcome.fault == Fault::Stamp) {
      // Written whole: the bytes stay, only the date is not ours to set.
      PrintLine(console, console::kYellow, FaultLine(outcome.fault, shown));
      ++result.installed;
      result.undated.push_back(hostPath());
      continue;
    }
    // A file cut short is not an installed file.
    (void)file->Close();
    RemovePartialFile(target);
    PrintLine(console, console::kLightRed, FaultLine(outcome.fault, shown));
    ++result.notInstalled;
    result.failures.push_back({shown, hostPath(), outcome.reason});
  }
  (void)installerFile.Close();
  return result;
}

platform::Result<void> CheckInstallerFile(platform::File& installerFile) {
  PayloadDirectory directory;
  if (platform::Result<void> read = ReadDirectory(installerFile, directory); !read) return read;
  if (directory.UsedCount() == 0) return platform::Failure(kNoFiles);
  return platform::Success();
}

}  // namespace vyr::installer
