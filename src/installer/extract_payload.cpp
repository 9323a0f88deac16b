#include "installer/extract_payload.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "installer/payload_directory.hpp"
#include "platform/filesystem.hpp"

namespace vyr::installer {
namespace {

constexpr std::size_t kBlockSize = 4096;

enum class Fault { None, Read, Write, Stamp };

// The directory from the end of the file, or the reason it cannot be used.
platform::Result<void> ReadDirectory(platform::File& installerFile, PayloadDirectory& directory) {
  const platform::Result<std::int64_t> fileLength = installerFile.Length();
  if (!fileLength) return platform::Failure("Unable to read the installer file");
  const std::int64_t length = *fileLength;
  // Too short to hold a directory at all: the check gives the reason.
  if (static_cast<std::uint64_t>(length) < kPayloadDirectorySize) {
    return ValidatePayloadDirectory(directory, static_cast<std::uint64_t>(length));
  }
  std::array<std::uint8_t, kPayloadDirectorySize> bytes{};
  if (!installerFile.Seek(length - static_cast<std::int64_t>(kPayloadDirectorySize),
                          platform::SeekFrom::Start) ||
      installerFile.Read(bytes.data(), bytes.size()) != bytes.size()) {
    return platform::Failure("Unable to read the installer file");
  }
  directory = DecodePayloadDirectory(bytes);
  return ValidatePayloadDirectory(directory, static_cast<std::uint64_t>(length));
}

// Copies one entry's bytes in blocks of 4096 (the last block holds the
// rest), then stamps and closes the target. A short read is a fault, not an
// end: the directory promised those bytes.
Fault CopyEntry(platform::File& installerFile, const PayloadEntry& entry, platform::File& target,
                std::array<char, kBlockSize>& buffer) {
  if (!installerFile.Seek(entry.offset.Get(), platform::SeekFrom::Start)) return Fault::Read;
  std::uint32_t remaining = entry.size.Get();
  while (remaining > 0) {
    const std::size_t block = std::min<std::size_t>(remaining, kBlockSize);
    if (installerFile.Read(buffer.data(), block) != block) return Fault::Read;
    if (!target.Write(buffer.data(), block)) return Fault::Write;
    remaining -= static_cast<std::uint32_t>(block);
  }
  // The tail may still be buffered: make it reach the disk before the stamp.
  if (!target.Flush()) return Fault::Write;
  if (!target.SetTimeStamp(kInstalledFileStamp)) return Fault::Stamp;
  if (!target.Close()) return Fault::Write;
  return Fault::None;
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

  std::array<char, kBlockSize> buffer{};
  const std::size_t used = directory.UsedCount();
  for (std::size_t i = 0; i < used; ++i) {
    const PayloadEntry& entry = directory.entries[i];
    const std::string name = entry.Name();
    const std::string target = installDir + name;
    const std::string shown = EscapeControlBytes(target);

    // Only a plain name keeps the file inside the installation directory.
    // The target is never followed if it is a symbolic link, and a
    // directory is refused; an existing file is cut only once the sharing
    // check has let us have it alone.
    std::optional<platform::File> file;
    if (IsPlainFileName(name)) {
      platform::Result<platform::File> opened = platform::File::Open(
          target, "w+b",
          platform::File::OpenOptions{platform::Share::DenyReadWrite, /*noFollow=*/true});
      if (opened) file = std::move(opened).value();
    }
    if (!file) {
      PrintLine(console, console::kLightRed, "! Unable to create " + shown);
      ++result.notInstalled;
      continue;
    }

    PrintLine(console, console::kLightGreen, "Installing " + shown);
    // The validated directory puts every entry right after the one before,
    // so seeking to each entry's own offset reads exactly what reading
    // straight on would, and stays in step after a failed entry.
    const Fault fault = CopyEntry(installerFile, entry, *file, buffer);
    if (fault == Fault::None) {
      ++result.installed;
      continue;
    }
    // A file cut short or left unstamped is not an installed file.
    (void)file->Close();
    (void)platform::DeleteFile(target);  // the fault line below is the report
    PrintLine(console, console::kLightRed, FaultLine(fault, shown));
    ++result.notInstalled;
  }
  (void)installerFile.Close();
  return result;
}

}  // namespace vyr::installer
