#include "installer/payload_packer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "installer/payload_directory.hpp"
#include "platform/ascii.hpp"
#include "platform/fatal_signals.hpp"
#include "platform/result.hpp"

namespace vyr::installer {
namespace {

// Where the first stored file begins: the next multiple of the page size.
constexpr std::size_t kDataAlignment = 4096;
constexpr std::uint64_t kLargestField = std::numeric_limits<std::uint32_t>::max();

// A file descriptor closed when it goes out of scope.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Reset(); }

  int Get() const { return fd_; }
  // Closes now; false when closing reported an error.
  bool Reset() {
    if (fd_ < 0) return true;
    const bool ok = close(fd_) == 0;
    fd_ = -1;
    return ok;
  }

 private:
  int fd_ = -1;
};

// The packer's one-line reason: what failed, then the system's text.
platform::Error SystemError(const std::string& what) {
  const int code = errno;
  return platform::Error{code, what + ": " + platform::ErrorText(code)};
}

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         (c != '\0' && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr);
}

// One file to store, opened and measured before anything is written.
struct Source {
  std::string path;
  std::string name;
  Descriptor fd;
  std::uint64_t size = 0;
  dev_t device = 0;
  ino_t inode = 0;

  bool IsFile(const struct stat& info) const {
    return fd.Get() >= 0 && info.st_dev == device && info.st_ino == inode;
  }
};

// Opens a file to store. Its type is looked at before the open, and the
// open itself does not wait, so that a FIFO or a device named by mistake is
// refused at once instead of blocking on its first reader or writer.
platform::Result<void> OpenSource(const std::string& path, Source& source) {
  source.path = path;
  struct stat named {};
  if (stat(path.c_str(), &named) != 0) return SystemError(path);
  if (!S_ISREG(named.st_mode)) return platform::Failure(path + ": not a regular file");
  source.fd = Descriptor(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (source.fd.Get() < 0) return SystemError(path);
  struct stat info {};
  if (fstat(source.fd.Get(), &info) != 0) return SystemError(path);
  if (!S_ISREG(info.st_mode)) return platform::Failure(path + ": not a regular file");
  source.size = static_cast<std::uint64_t>(info.st_size);
  source.device = info.st_dev;
  source.inode = info.st_ino;
  return platform::Success();
}

platform::Result<void> WriteAll(int fd, const void* data, std::size_t size,
                                const std::string& output) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t count = write(fd, bytes, size);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      if (count == 0) errno = ENOSPC;
      return SystemError(output);
    }
    bytes += count;
    size -= static_cast<std::size_t>(count);
  }
  return platform::Success();
}

// Copies exactly the size measured at open; a file that has changed since
// would make the directory wrong, so that is an error.
platform::Result<void> CopySource(const Source& source, int to, const std::string& output) {
  std::array<char, 65536> buffer{};
  std::uint64_t remaining = source.size;
  while (remaining > 0) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(remaining, buffer.size()));
    const ssize_t count = read(source.fd.Get(), buffer.data(), want);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return SystemError(source.path);
    if (count == 0) return platform::Failure(source.path + ": changed while being packed");
    if (auto done = WriteAll(to, buffer.data(), static_cast<std::size_t>(count), output); !done) {
      return done;
    }
    remaining -= static_cast<std::uint64_t>(count);
  }
  char extra = 0;
  ssize_t more = 0;
  do {
    more = read(source.fd.Get(), &extra, 1);
  } while (more < 0 && errno == EINTR);
  if (more != 0) return platform::Failure(source.path + ": changed while being packed");
  return platform::Success();
}

// Whether a file is an installer: a regular file whose last bytes hold a
// file directory that describes it.
bool IsInstaller(const std::string& path) {
  Descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (fd.Get() < 0 || fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const auto length = static_cast<std::uint64_t>(info.st_size);
  if (length < kPayloadDirectorySize) return false;
  std::array<std::uint8_t, kPayloadDirectorySize> bytes{};
  const ssize_t count = pread(fd.Get(), bytes.data(), bytes.size(),
                              static_cast<off_t>(length - kPayloadDirectorySize));
  if (count != static_cast<ssize_t>(bytes.size())) return false;
  return ValidatePayloadDirectory(DecodePayloadDirectory(bytes), length).ok();
}

// Every reason found, one line each, as one failure.
platform::Error Problems(const std::vector<std::string>& problems) {
  std::string text;
  for (const std::string& problem : problems) text += (text.empty() ? "" : "\n") + problem;
  return platform::Failure(std::move(text));
}

platform::Result<void> WriteInstaller(int fd, const Source& program, std::uint64_t padding,
                                      const std::vector<Source>& sources,
                                      const PayloadDirectory& directory,
                                      const std::string& output) {
  if (auto done = CopySource(program, fd, output); !done) return done;
  const std::array<char, kDataAlignment> zeros{};
  if (auto done = WriteAll(fd, zeros.data(), static_cast<std::size_t>(padding), output); !done) {
    return done;
  }
  for (const Source& source : sources) {
    if (auto done = CopySource(source, fd, output); !done) return done;
  }
  const auto bytes = EncodePayloadDirectory(directory);
  if (auto done = WriteAll(fd, bytes.data(), bytes.size(), output); !done) return done;
  if (fsync(fd) != 0) return SystemError(output);
  mode_t mask = umask(0);
  umask(mask);
  if (fchmod(fd, static_cast<mode_t>(0777 & ~mask)) != 0) return SystemError(output);
  return platform::Success();
}

}  // namespace

std::optional<std::string> StoredName(std::string_view hostPath) {
  const std::size_t slash = hostPath.rfind('/');
  std::string name(slash == std::string_view::npos ? hostPath : hostPath.substr(slash + 1));
  name = platform::AsciiUpper(name);
  const std::size_t dot = name.find('.');
  const std::size_t baseLength = dot == std::string::npos ? name.size() : dot;
  const std::size_t extensionLength = dot == std::string::npos ? 0 : name.size() - dot - 1;
  if (baseLength < 1 || baseLength > 8) return std::nullopt;
  if (dot != std::string::npos && (extensionLength < 1 || extensionLength > 3)) return std::nullopt;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (i != dot && !IsNameCharacter(name[i])) return std::nullopt;
  }
  return name;
}

platform::Result<void> PackInstaller(const std::string& output, const std::string& programImage,
                                     const std::vector<std::string>& files) {
  // Every problem of the inputs is found before any is reported, so that
  // one run shows all there is to mend.
  std::vector<std::string> problems;
  if (files.size() > kPayloadEntryCount) {
    problems.push_back(std::to_string(files.size()) + " files given; an installer holds at most " +
                       std::to_string(kPayloadEntryCount));
  }
  // Stored name and path of each file, in the order they are stored.
  std::vector<std::pair<std::string, std::string>> named;
  for (const std::string& file : files) {
    std::optional<std::string> name = StoredName(file);
    if (!name) {
      problems.push_back(file + ": not an 8.3 file name");
      continue;
    }
    named.emplace_back(std::move(*name), file);
  }
  std::sort(named.begin(), named.end());
  std::vector<Source> sources;
  for (std::size_t i = 0; i < named.size(); ++i) {
    if (i > 0 && named[i].first == named[i - 1].first) {
      problems.push_back(named[i - 1].second + " and " + named[i].second + " are both stored as " +
                         named[i].first);
      continue;
    }
    Source& source = sources.emplace_back();
    source.name = named[i].first;
    if (auto opened = OpenSource(named[i].second, source); !opened) {
      problems.push_back(opened.error().text);
    } else if (source.size > kLargestField) {
      problems.push_back(named[i].second + ": too large to store (4 GiB or more)");
    }
  }

  Source program;
  if (auto opened = OpenSource(programImage, program); !opened) {
    problems.push_back(opened.error().text);
  }

  // The output replaces whatever it names once it is whole: never one of
  // the files it is made from, and nothing but an earlier installer (a
  // forgotten OUTPUT, as in "vyrpack *.TXT", would make the first file it).
  struct stat existing {};
  if (stat(output.c_str(), &existing) == 0) {
    bool isInput = program.IsFile(existing);
    if (isInput) problems.push_back(output + ": is the program image; give another OUTPUT");
    for (const Source& source : sources) {
      if (source.IsFile(existing)) {
        isInput = true;
        problems.push_back(output + ": is one of the files to store; give another OUTPUT");
      }
    }
    if (!isInput && !IsInstaller(output)) {
      problems.push_back(output +
                         ": exists and is not an installer, so it is not replaced (OUTPUT comes "
                         "first)");
    }
  }
  if (!problems.empty()) return Problems(problems);

  // The stored files begin on a page boundary after the program image, so
  // that the installer's copy of the first one (the largest, often) moves
  // whole pages; the zero bytes in between belong to no file. Installers
  // without them install all the same.
  const std::uint64_t padding =
      sources.empty() ? 0 : (kDataAlignment - program.size % kDataAlignment) % kDataAlignment;
  PayloadDirectory directory;
  std::uint64_t offset = program.size + padding;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (offset > kLargestField) {
      return platform::Failure(sources[i].path + ": would start beyond 4 GiB in the installer");
    }
    PayloadEntry& entry = directory.entries[i];
    entry.SetName(sources[i].name);
    entry.size.Set(static_cast<std::uint32_t>(sources[i].size));
    entry.offset.Set(static_cast<std::uint32_t>(offset));
    offset += sources[i].size;
  }

  std::string temporary = output + ".XXXXXX";
  Descriptor fd;
  // A signal that ends the packing takes the half-built file with it, from
  // the moment the file exists.
  std::optional<platform::RemoveOnFatalSignal> removeOnSignal;
  {
    const platform::HeldSignals held;
    fd = Descriptor(mkstemp(temporary.data()));
    if (fd.Get() >= 0) removeOnSignal.emplace(temporary);
  }
  if (fd.Get() < 0) return SystemError(output);
  platform::Result<void> written =
      WriteInstaller(fd.Get(), program, padding, sources, directory, output);
  if (written && !fd.Reset()) written = SystemError(output);
  if (written && rename(temporary.c_str(), output.c_str()) != 0) written = SystemError(output);
  if (!written) {
    fd.Reset();
    unlink(temporary.c_str());
  }
  return written;
}

std::optional<std::string> DefaultProgramImage() {
  std::vector<char> buffer(4096);
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return std::nullopt;
  std::string self(buffer.data(), static_cast<std::size_t>(length));
  const std::size_t slash = self.rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  // In the build tree the program is vyrinst-program; in an installed
  // package it is VYRINST beside VYRPACK.
  for (const char* name : {"vyrinst-program", "VYRINST"}) {
    std::string image = self.substr(0, slash + 1) + name;
    if (access(image.c_str(), F_OK) == 0) return image;
  }
  return std::nullopt;
}

}  // namespace vyr::installer
