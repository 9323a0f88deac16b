#include "platform/file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "platform/path.hpp"

namespace vyr::platform {
namespace {

constexpr std::size_t kBufferSize = 4096;
// Binary writes that follow one another gather up to this size before they
// go out in one call: a file written record by record takes a few large
// writes, while reads and seeks in between go on without sending them.
constexpr std::size_t kLargestWriteBuffer = std::size_t{256} << 10;
// A write at least this long goes straight from the caller's memory to the
// file (after what waits), instead of through the buffer.
constexpr std::size_t kDirectWrite = std::size_t{64} << 10;
// A run written at least this long is handed to the disk at once in a file
// that is to be synced (File::SetWriteBehind).
constexpr std::size_t kWriteBehindRun = std::size_t{64} << 10;
// A file read on and on from where the last fill ended gets a larger read
// buffer at each fill, up to this size: a scan of a large file then takes a
// few large reads, while a file read here and there keeps one page.
constexpr std::size_t kLargestReadBuffer = std::size_t{256} << 10;

// File-to-file copies: the most one kernel copy is asked for at a time, and
// the block of the read-and-write copy, whole pages at a page boundary.
constexpr std::size_t kLargestCopy = std::size_t{1} << 30;
constexpr std::size_t kPageSize = 4096;
constexpr std::size_t kCopyBlockSize = std::size_t{256} << 10;

struct AlignedDelete {
  void operator()(char* block) const { ::operator delete (block, std::align_val_t{kPageSize}); }
};

struct ModeFlags {
  bool read = false;
  bool write = false;
  bool create = false;  // create if missing, truncate if present
  bool text = false;
};

// "r", "w", then any of '+', 'b', 't'. Without 'b' the file is in text
// mode, the C library's default. Appending modes are not used by the product.
std::optional<ModeFlags> ParseMode(std::string_view mode) {
  if (mode.empty()) return std::nullopt;
  ModeFlags flags;
  if (mode[0] == 'r') {
    flags.read = true;
  } else if (mode[0] == 'w') {
    flags.write = flags.create = true;
  } else {
    return std::nullopt;
  }
  bool binary = false;
  bool text = false;
  for (const char c : mode.substr(1)) {
    if (c == '+') {
      flags.read = flags.write = true;
    } else if (c == 'b') {
      binary = true;
    } else if (c == 't') {
      text = true;
    } else {
      return std::nullopt;
    }
  }
  if (binary && text) return std::nullopt;
  flags.text = !binary;
  return flags;
}

// Sharing is kept with open-file-description locks on token bytes far
// beyond any real data, one byte per fact about an open. Each open holds
// shared locks on the facts true of it; shared locks never block one
// another, so an open first takes its own and only then looks for holders
// of facts it cannot live with. Two racing opens can then both fail, never
// both succeed. Description locks belong to the open, not the process, so
// two opens in one process see each other too.
enum Token : int { kHasRead, kHasWrite, kDeniesRead, kDeniesWrite };
constexpr off_t kTokenBase = std::numeric_limits<off_t>::max() - 16;

// One call for each run of neighbouring tokens in a set (bit n: token n):
// locks them (F_OFD_SETLK) or asks whether another open holds any of them
// (F_OFD_GETLK). False when the call failed; a probe that finds a holder
// sets *held.
bool LockTokenRuns(int fd, unsigned tokens, int command, short type, bool* held = nullptr) {
  for (int first = 0; first < 4; ++first) {
    if ((tokens & (1u << first)) == 0) continue;
    int last = first;
    while (last + 1 < 4 && (tokens & (1u << (last + 1))) != 0) ++last;
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kTokenBase + first;
    lock.l_len = last - first + 1;
    if (fcntl(fd, command, &lock) != 0) return false;
    if (held != nullptr && lock.l_type != F_UNLCK) {
      *held = true;
      return true;
    }
    first = last;
  }
  return true;
}

// 0 when the open may go ahead, else EACCES. A file system without locks
// cannot keep sharing at all, and its files are then opened unshared;
// *enforced tells whether the sharing holds.
int ClaimSharing(int fd, bool read, bool write, Share share, bool* enforced) {
  *enforced = false;
  const bool denyRead = share == Share::DenyReadWrite;
  const bool denyWrite = share != Share::DenyNone;
  // Each fact of this open and the fact of another open it cannot live with.
  struct Claim {
    bool held;
    Token mine;
    Token conflicting;
  };
  const Claim claims[] = {{read, kHasRead, kDeniesRead},
                          {write, kHasWrite, kDeniesWrite},
                          {denyRead, kDeniesRead, kHasRead},
                          {denyWrite, kDeniesWrite, kHasWrite}};
  unsigned mine = 0;
  unsigned conflicting = 0;
  for (const Claim& claim : claims) {
    if (!claim.held) continue;
    mine |= 1u << claim.mine;
    conflicting |= 1u << claim.conflicting;
  }
  if (!LockTokenRuns(fd, mine, F_OFD_SETLK, F_RDLCK)) {
    return (errno == EAGAIN || errno == EACCES) ? EACCES : 0;
  }
  // Asking for an exclusive lock reports any other open's shared lock.
  bool held = false;
  if (!LockTokenRuns(fd, conflicting, F_OFD_GETLK, F_WRLCK, &held)) return 0;
  *enforced = !held;
  return held ? EACCES : 0;
}

}  // namespace

struct File::State {
  int fd = -1;
  bool readable = false;
  bool writable = false;
  bool text = false;
  std::int64_t position = 0;  // byte offset in the file of the next read or write
  // File bytes from readStart on. Seeks keep them; a write through this
  // open puts its bytes into them too, so they stay what the file holds.
  std::vector<char> readBuffer = std::vector<char>(kBufferSize);
  std::int64_t readStart = 0;
  std::size_t readLength = 0;
  // Bytes waiting to be written at writeStart, one run of the file. In text
  // mode, while any wait, writeStart + writeBuffer.size() == position; a
  // binary open may seek and read elsewhere meanwhile (reads that could
  // meet the waiting bytes send them first).
  std::vector<char> writeBuffer;
  std::int64_t writeStart = 0;
  // Nobody but this open can change the file's length while it is open
  // (its sharing denies every other writer), so the length once measured
  // is kept: diskLength is what the file holds without the waiting bytes,
  // -1 when not known.
  bool soleWriter = false;
  std::int64_t diskLength = -1;
  bool writeBehind = false;  // SetWriteBehind
  // The errno value of a read that failed inside Peek, 0 if none.
  int readError = 0;

  std::int64_t WriteEnd() const {
    return writeStart + static_cast<std::int64_t>(writeBuffer.size());
  }

  // After size bytes reached the file at `at` (or, with ok false, some of
  // them may have).
  void Wrote(std::int64_t at, std::size_t size, bool ok) {
    if (!ok) {
      diskLength = -1;
    } else if (diskLength >= 0) {
      diskLength = std::max(diskLength, at + static_cast<std::int64_t>(size));
    }
  }

  // A long run that reached the file starts on its way to the disk while
  // the program goes on. Only a request: what it may fail with, the sync
  // that follows reports (it waits for the same pages).
  void WriteBehind(std::int64_t at, std::size_t size) const {
    if (!writeBehind || size < kWriteBehindRun) return;
    (void)sync_file_range(fd, static_cast<off_t>(at), static_cast<off_t>(size),
                          SYNC_FILE_RANGE_WRITE);
  }

  Result<void> FlushWrites() {
    std::size_t done = 0;
    Result<void> ok;
    const bool atEnd = position == WriteEnd();
    while (done < writeBuffer.size()) {
      const ssize_t count = pwrite(fd, writeBuffer.data() + done, writeBuffer.size() - done,
                                   static_cast<off_t>(writeStart) + static_cast<off_t>(done));
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) {
        ok = SystemError(count < 0 ? errno : ENOSPC);
        readLength = 0;  // it may hold bytes that never reached the file
        // A position right after the waiting bytes stays after what
        // actually reached the file.
        if (atEnd) position = writeStart + static_cast<std::int64_t>(done);
        break;
      }
      done += static_cast<std::size_t>(count);
    }
    Wrote(writeStart, done, ok.ok());
    if (ok) WriteBehind(writeStart, done);
    writeBuffer.clear();
    writeStart = position;
    return ok;
  }

  // Before a binary read at the position: waiting bytes it could meet (any
  // at or after the position, since the buffer fills from there) go out
  // first; those before it are in the buffer already.
  Result<void> FlushBeforeRead() {
    if (writeBuffer.empty() || WriteEnd() <= position) return Success();
    return FlushWrites();
  }

  std::int64_t BufferedEnd() const { return readStart + static_cast<std::int64_t>(readLength); }

  // Before a fill at the position: a fill that goes on where a whole one
  // ended doubles the buffer (up to kLargestReadBuffer).
  void GrowForSequentialFill() {
    if (readLength == readBuffer.size() && position == BufferedEnd() &&
        readBuffer.size() < kLargestReadBuffer) {
      readBuffer.resize(std::min(readBuffer.size() * 2, kLargestReadBuffer));
    }
  }

  // Fills the buffer from the position; false at end of file or on a read
  // error (readError then says which).
  bool Fill() {
    GrowForSequentialFill();
    ssize_t count;
    do {
      count = pread(fd, readBuffer.data(), readBuffer.size(), static_cast<off_t>(position));
    } while (count < 0 && errno == EINTR);
    readStart = position;
    readLength = count > 0 ? static_cast<std::size_t>(count) : 0;
    if (count < 0) readError = errno;
    return readLength > 0;
  }

  // The byte at position + ahead (ahead 0 or 1), refilling the buffer from
  // the position when needed; -1 at end of file or on a read error.
  int Peek(std::size_t ahead) {
    const std::int64_t wanted = position + static_cast<std::int64_t>(ahead);
    if (wanted < readStart || wanted >= BufferedEnd()) {
      Fill();
      if (wanted >= BufferedEnd()) return -1;
    }
    return static_cast<unsigned char>(readBuffer[static_cast<std::size_t>(wanted - readStart)]);
  }

  // The buffered bytes from the position on (none when it lies outside them).
  std::string_view Buffered() const {
    if (position < readStart || position >= BufferedEnd()) return {};
    const auto offset = static_cast<std::size_t>(position - readStart);
    return {readBuffer.data() + offset, readLength - offset};
  }

  // A write of `size` bytes at `at` through this open: the buffered bytes
  // it covers take the new values.
  void PutIntoReadBuffer(std::int64_t at, const char* in, std::size_t size) {
    const std::int64_t from = std::max(at, readStart);
    const std::int64_t to = std::min(at + static_cast<std::int64_t>(size), BufferedEnd());
    if (from >= to) return;
    std::memcpy(readBuffer.data() + (from - readStart), in + (from - at),
                static_cast<std::size_t>(to - from));
  }

  // Binary reads: bytes the buffer holds at the position come from it; a
  // rest of at least a buffer's size goes straight from the file into the
  // caller's memory, a smaller one through the buffer. Short only at the
  // end of the file.
  Result<std::size_t> ReadBinary(char* out, std::size_t size) {
    std::size_t delivered = 0;
    const std::int64_t bufferedEnd = readStart + static_cast<std::int64_t>(readLength);
    if (position >= readStart && position < bufferedEnd) {
      const auto offset = static_cast<std::size_t>(position - readStart);
      delivered = std::min(readLength - offset, size);
      std::memcpy(out, readBuffer.data() + offset, delivered);
      position += static_cast<std::int64_t>(delivered);
    }
    while (delivered < size) {
      const std::size_t rest = size - delivered;
      if (rest < readBuffer.size()) GrowForSequentialFill();
      const bool direct = rest >= readBuffer.size();
      char* into = direct ? out + delivered : readBuffer.data();
      ssize_t count;
      do {
        count = pread(fd, into, direct ? rest : readBuffer.size(), static_cast<off_t>(position));
      } while (count < 0 && errno == EINTR);
      if (count < 0) return LastSystemError();
      if (count == 0) break;
      auto got = static_cast<std::size_t>(count);
      if (!direct) {
        readStart = position;
        readLength = got;
        got = std::min(got, rest);
        std::memcpy(out + delivered, readBuffer.data(), got);
      }
      delivered += got;
      position += static_cast<std::int64_t>(got);
    }
    return delivered;
  }

  // Binary writes: small ones gather in the buffer; once a write would fill
  // it, the buffer goes out, and a block of at least kDirectWrite goes out
  // after it straight from the caller's memory to the file. On failure the
  // position stays after what reached the file.
  Result<void> WriteBinary(const char* in, std::size_t size) {
    // Bytes that do not go on from the waiting ones make a run of their own.
    if (!writeBuffer.empty() && position != WriteEnd()) {
      if (Result<void> flushed = FlushWrites(); !flushed) return flushed;
    }
    if (writeBuffer.empty()) writeStart = position;
    if (size < kDirectWrite && writeBuffer.size() + size < kLargestWriteBuffer) {
      writeBuffer.insert(writeBuffer.end(), in, in + size);
      position = WriteEnd();
      return Success();
    }
    if (Result<void> flushed = FlushWrites(); !flushed) return flushed;
    if (size < kDirectWrite) {
      writeBuffer.assign(in, in + size);
      position += static_cast<std::int64_t>(size);
      return Success();
    }
    std::size_t done = 0;
    const std::int64_t at = position;
    while (done < size) {
      const ssize_t count = pwrite(fd, in + done, size - done, static_cast<off_t>(position));
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) {
        Wrote(at, done, false);
        writeStart = position;
        readLength = 0;  // it may hold bytes that never reached the file
        return SystemError(count < 0 ? errno : ENOSPC);
      }
      done += static_cast<std::size_t>(count);
      position += count;
    }
    Wrote(at, done, true);
    WriteBehind(at, done);
    writeStart = position;
    return Success();
  }
};

File::File(std::unique_ptr<State> state) : state_(std::move(state)) {}

File::File(File&& other) noexcept = default;

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (IsOpen()) (void)Close();
    state_ = std::move(other.state_);
  }
  return *this;
}

File::~File() {
  if (IsOpen()) (void)Close();
}

Result<File> File::Open(std::string_view path, std::string_view mode, OpenOptions options) {
  if (!ParseMode(mode)) return SystemError(EINVAL);
  const std::optional<std::string> host = ResolvePath(path);
  if (!host) return SystemError(ENOENT);
  return OpenHostPath(*host, mode, options);
}

Result<File> File::OpenHostPath(const std::string& hostPath, std::string_view mode,
                                OpenOptions options) {
  const auto fail = [](int code) -> Result<File> { return SystemError(code); };
  const std::optional<ModeFlags> flags = ParseMode(mode);
  if (!flags) return fail(EINVAL);
  if (options.exclusive && !flags->create) return fail(EINVAL);
  const char* const host = hostPath.c_str();

  // Always with read access, even for "w": the sharing locks need it.
  int openFlags = O_CLOEXEC | (flags->write ? O_RDWR : O_RDONLY);
  if (options.noFollow) openFlags |= O_NOFOLLOW;
  // A FIFO would wait here for a writer; opened without waiting, it is
  // refused below like any other file that is not a regular one.
  if (options.regularOnly) openFlags |= O_NONBLOCK | O_NOCTTY;
  // No O_TRUNC: the file may only be cut once the sharing check has passed.
  // Creating exclusively tells a new file (writable whatever the umask says)
  // from an existing read-only one, and is tried first so that a new file
  // takes one open. An existing name is then opened as it is; should it
  // vanish in between (or be a link to a missing file) a plain create follows.
  int fd = -1;
  bool created = false;
  if (flags->create) {
    fd = open(host, openFlags | O_CREAT | O_EXCL, 0666);
    created = fd >= 0;
    if (fd < 0 && errno == EEXIST && !options.exclusive) {
      fd = open(host, openFlags);
      if (fd < 0 && errno == ENOENT) fd = open(host, openFlags | O_CREAT, 0666);
    }
  } else {
    fd = open(host, openFlags);
  }
  if (fd < 0) return fail(errno);
  const auto close_and_fail = [&](int code) {
    close(fd);
    return fail(code);
  };

  // A file this open has just created is a new plain file; anything else
  // is looked at first. Read-only is the absence of every write bit,
  // checked here because the host lets a privileged user write such files
  // anyway.
  if (!created) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return close_and_fail(errno);
    if (S_ISDIR(info.st_mode)) return close_and_fail(EISDIR);
    if (options.regularOnly && !S_ISREG(info.st_mode)) {
      close(fd);
      return Failure("not a regular file");
    }
    if (flags->write && (info.st_mode & 0222) == 0) return close_and_fail(EACCES);
  }
  if (options.regularOnly && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    return close_and_fail(errno);
  }
  bool enforced = false;
  if (const int refused = ClaimSharing(fd, flags->read, flags->write, options.share, &enforced)) {
    return close_and_fail(refused);
  }
  if (flags->create && !created && ftruncate(fd, 0) != 0) return close_and_fail(errno);

  auto state = std::make_unique<State>();
  state->soleWriter = enforced && options.share != Share::DenyNone;
  if (flags->create) state->diskLength = 0;
  state->fd = fd;
  state->readable = flags->read;
  state->writable = flags->write;
  state->text = flags->text;
  return File(std::move(state));
}

bool File::IsOpen() const {
  return state_ != nullptr && state_->fd >= 0;
}

Result<std::size_t> File::Read(void* buffer, std::size_t size) {
  if (!IsOpen() || !state_->readable) return SystemError(EBADF);
  State& s = *state_;
  char* out = static_cast<char*>(buffer);
  if (!s.text) {
    if (Result<void> flushed = s.FlushBeforeRead(); !flushed) return flushed.error();
    return s.ReadBinary(out, size);
  }
  if (Result<void> flushed = s.FlushWrites(); !flushed) return flushed.error();
  s.readError = 0;
  std::size_t delivered = 0;
  while (delivered < size) {
    const int c = s.Peek(0);
    if (c < 0) break;
    if (c == '\r' && s.Peek(1) == '\n') {
      out[delivered++] = '\n';
      s.position += 2;
    } else {
      // A carriage return not followed by a line feed is kept.
      out[delivered++] = static_cast<char>(c);
      s.position += 1;
    }
  }
  if (s.readError != 0) return SystemError(s.readError);
  return delivered;
}

// Reads as many characters at a time as the buffer holds up to the line
// feed, as Read would deliver them one by one.
std::optional<std::string> File::ReadLine(std::size_t maxChars) {
  std::string line;
  if (!ReadLine(line, maxChars)) return std::nullopt;
  return line;
}

bool File::ReadLine(std::string& line, std::size_t maxChars) {
  line.clear();
  if (!IsOpen() || !state_->readable) return false;
  State& s = *state_;
  if (!s.FlushWrites()) return false;
  while (line.size() < maxChars) {
    if (s.Peek(0) < 0) break;
    const std::string_view buffered = s.Buffered();
    const std::string_view piece = buffered.substr(0, maxChars - line.size());
    // The first line feed, or in text mode a carriage return before it.
    std::size_t end = piece.find('\n');
    if (s.text) end = std::min(end, piece.substr(0, end).find('\r'));
    if (end == std::string_view::npos) {
      line.append(piece);
      s.position += static_cast<std::int64_t>(piece.size());
      continue;
    }
    line.append(piece.substr(0, end));
    s.position += static_cast<std::int64_t>(end);
    if (piece[end] == '\n') {
      line += '\n';
      s.position += 1;
      break;
    }
    // Text mode: CR LF is one line feed; a carriage return alone is kept.
    if (s.Peek(1) == '\n') {
      line += '\n';
      s.position += 2;
      break;
    }
    line += '\r';
    s.position += 1;
  }
  return !line.empty();
}

Result<void> File::Write(const void* buffer, std::size_t size) {
  if (!IsOpen() || !state_->writable) return SystemError(EBADF);
  State& s = *state_;
  const char* in = static_cast<const char*>(buffer);
  if (!s.text) {
    // The buffered bytes stay the file's: the write's own go into them.
    s.PutIntoReadBuffer(s.position, in, size);
    return s.WriteBinary(in, size);
  }
  if (s.writeBuffer.empty()) s.writeStart = s.position;
  s.readLength = 0;  // text mode writes other bytes than it is given
  // Text mode: each line feed goes out as CR LF; the pieces between line
  // feeds are copied whole.
  std::size_t done = 0;
  while (done < size) {
    const void* found = std::memchr(in + done, '\n', size - done);
    const std::size_t end =
        found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - in) : size;
    s.writeBuffer.insert(s.writeBuffer.end(), in + done, in + end);
    if (found != nullptr) {
      s.writeBuffer.push_back('\r');
      s.writeBuffer.push_back('\n');
    }
    done = found != nullptr ? end + 1 : end;
    s.position = s.writeStart + static_cast<std::int64_t>(s.writeBuffer.size());
    if (s.writeBuffer.size() >= kLargestWriteBuffer) {
      if (Result<void> flushed = s.FlushWrites(); !flushed) return flushed;
    }
  }
  return Success();
}

Result<void> File::Flush() {
  if (!IsOpen()) return SystemError(EBADF);
  return state_->FlushWrites();
}

void File::SetWriteBehind(bool on) {
  if (IsOpen()) state_->writeBehind = on;
}

Result<void> File::Sync() {
  if (!IsOpen()) return SystemError(EBADF);
  if (Result<void> flushed = state_->FlushWrites(); !flushed) return flushed;
  int synced;
  do {
    synced = fdatasync(state_->fd);
  } while (synced != 0 && errno == EINTR);
  if (synced != 0) return LastSystemError();
  return Success();
}

Result<void> File::Seek(std::int64_t offset, SeekFrom from) {
  if (!IsOpen()) return SystemError(EBADF);
  State& s = *state_;
  // Binary: the buffered bytes stay, and bytes waiting to be written wait
  // on (a read that could meet them sends them first). Text mode writes
  // only at the end of what waits.
  if (s.text) {
    if (Result<void> flushed = s.FlushWrites(); !flushed) return flushed;
  }
  std::int64_t origin = 0;
  if (from == SeekFrom::Current) origin = s.position;
  if (from == SeekFrom::End) {
    const Result<std::int64_t> length = Length();
    if (!length) return length.error();
    origin = *length;
  }
  if (offset > std::numeric_limits<std::int64_t>::max() - origin || origin + offset < 0) {
    return SystemError(EINVAL);
  }
  s.position = origin + offset;
  return Success();
}

std::int64_t File::Tell() const {
  return IsOpen() ? state_->position : -1;
}

Result<std::int64_t> File::Length() const {
  if (!IsOpen()) return SystemError(EBADF);
  State& s = *state_;
  std::int64_t onDisk = s.diskLength;
  if (!s.soleWriter || onDisk < 0) {
    struct stat info {};
    if (fstat(s.fd, &info) != 0) return LastSystemError();
    onDisk = info.st_size;
    if (s.soleWriter) s.diskLength = onDisk;
  }
  return std::max<std::int64_t>(onDisk, s.writeBuffer.empty() ? 0 : s.WriteEnd());
}

Result<void> File::Truncate(std::int64_t length) {
  if (!IsOpen() || !state_->writable) return SystemError(EBADF);
  State& s = *state_;
  if (Result<void> flushed = s.FlushWrites(); !flushed) return flushed;
  s.readLength = 0;
  if (length < 0) return SystemError(EINVAL);
  s.diskLength = -1;
  if (ftruncate(s.fd, static_cast<off_t>(length)) != 0) return LastSystemError();
  s.diskLength = length;
  return Success();
}

Result<PackedDateTime> File::GetTimeStamp() const {
  if (!IsOpen()) return SystemError(EBADF);
  struct stat info {};
  if (fstat(state_->fd, &info) != 0) return LastSystemError();
  return PackHostTime(info.st_mtim.tv_sec);
}

Result<void> File::SetTimeStamp(PackedDateTime stamp) {
  if (!IsOpen()) return SystemError(EBADF);
  const Result<std::time_t> when = HostTimeOf(stamp);
  if (!when) return when.error();
  return SetHostTimeStamp(*when);
}

Result<void> File::SetHostTimeStamp(std::time_t when) {
  if (!IsOpen()) return SystemError(EBADF);
  State& s = *state_;
  // Pending bytes go out first, or writing them later would move the stamp.
  if (Result<void> flushed = s.FlushWrites(); !flushed) return flushed;
  struct timespec times[2]{};
  times[0].tv_nsec = UTIME_OMIT;  // access time stays
  times[1].tv_sec = when;
  if (futimens(s.fd, times) != 0) return LastSystemError();
  return Success();
}

File::CopyOutcome File::CopyFrom(File& source, std::uint64_t count) {
  CopyOutcome outcome;
  const auto stop = [&outcome](CopyEnd end, Error error) {
    outcome.end = end;
    outcome.error = std::move(error);
    return outcome;
  };
  if (!source.IsOpen() || !source.state_->readable) {
    return stop(CopyEnd::ReadFailed, SystemError(EBADF));
  }
  if (!IsOpen() || !state_->writable) return stop(CopyEnd::WriteFailed, SystemError(EBADF));
  State& in = *source.state_;
  State& out = *state_;
  if (Result<void> flushed = in.FlushWrites(); !flushed) {
    return stop(CopyEnd::ReadFailed, flushed.error());
  }
  if (Result<void> flushed = out.FlushWrites(); !flushed) {
    return stop(CopyEnd::WriteFailed, flushed.error());
  }
  out.readLength = 0;   // this file's bytes are about to change
  out.diskLength = -1;  // and perhaps its length

  if (in.text || out.text) {
    std::vector<char> block(kCopyBlockSize);
    while (outcome.copied < count) {
      const auto want =
          static_cast<std::size_t>(std::min<std::uint64_t>(count - outcome.copied, block.size()));
      const Result<std::size_t> got = source.Read(block.data(), want);
      if (!got) return stop(CopyEnd::ReadFailed, got.error());
      if (*got == 0) return stop(CopyEnd::SourceEnded, Error{});
      if (Result<void> wrote = Write(block.data(), *got); !wrote) {
        return stop(CopyEnd::WriteFailed, wrote.error());
      }
      outcome.copied += *got;
    }
    return outcome;
  }

  // The kernel copies between the files' pages without passing them
  // through this process. Any refusal (files on different kinds of file
  // system, a kernel without it), failure or copy of nothing hands the rest
  // to reads and writes, which say which side ended or failed.
  while (outcome.copied < count) {
    auto from = static_cast<loff_t>(in.position);
    auto to = static_cast<loff_t>(out.position);
    const auto want =
        static_cast<std::size_t>(std::min<std::uint64_t>(count - outcome.copied, kLargestCopy));
    const ssize_t copied = copy_file_range(in.fd, &from, out.fd, &to, want, 0);
    if (copied < 0 && errno == EINTR) continue;
    if (copied <= 0) break;
    in.position += copied;
    out.position += copied;
    outcome.copied += static_cast<std::uint64_t>(copied);
  }
  if (outcome.copied == count) {
    out.writeStart = out.position;
    return outcome;
  }

  // Short of memory, one page on the stack does the same, only slower.
  const std::unique_ptr<char, AlignedDelete> large(static_cast<char*>(
      ::operator new (kCopyBlockSize, std::align_val_t{kPageSize}, std::nothrow)));
  alignas(kPageSize) char page[kPageSize];
  char* const block = large ? large.get() : page;
  const std::size_t blockSize = large ? kCopyBlockSize : kPageSize;
  while (outcome.copied < count) {
    const auto want =
        static_cast<std::size_t>(std::min<std::uint64_t>(count - outcome.copied, blockSize));
    ssize_t got;
    do {
      got = pread(in.fd, block, want, static_cast<off_t>(in.position));
    } while (got < 0 && errno == EINTR);
    if (got < 0) return stop(CopyEnd::ReadFailed, LastSystemError());
    if (got == 0) return stop(CopyEnd::SourceEnded, Error{});
    in.position += got;
    std::size_t written = 0;
    while (written < static_cast<std::size_t>(got)) {
      const ssize_t put = pwrite(out.fd, block + written, static_cast<std::size_t>(got) - written,
                                 static_cast<off_t>(out.position));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        out.writeStart = out.position;
        return stop(CopyEnd::WriteFailed, SystemError(put < 0 ? errno : ENOSPC));
      }
      written += static_cast<std::size_t>(put);
      out.position += put;
      outcome.copied += static_cast<std::uint64_t>(put);
    }
  }
  out.writeStart = out.position;
  return outcome;
}

Result<void> File::Close() {
  if (!IsOpen()) return SystemError(EBADF);
  State& s = *state_;
  Result<void> ok = s.FlushWrites();
  // Closing the descriptor releases the sharing locks with it.
  if (close(s.fd) != 0 && ok) ok = LastSystemError();
  s.fd = -1;
  return ok;
}

}  // namespace vyr::platform
