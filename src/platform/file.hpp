#pragma once
// Files opened the way the product opens them: the C library's modes with
// an explicit sharing mode that is enforced between processes and between
// opens within this process, as the original file systems do.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/date_time.hpp"
#include "platform/result.hpp"

namespace vyr::platform {

// Who else may open the file while this open holds it.
enum class Share {
  DenyNone,       // everybody may read and write
  DenyWrite,      // others may only read
  DenyReadWrite,  // nobody else may open it
};

enum class SeekFrom { Start, Current, End };

// An open file. Modes: "rb", "r+b", "w+b" (created, truncated), "rt", "w+t".
// Text mode reads CR LF as LF and writes LF as CR LF; positions are always
// byte offsets in the file. Movable, not copyable; closes on destruction.
class File {
 public:
  struct OpenOptions {
    Share share = Share::DenyNone;
    // Refuse to open (or create through) a symbolic link as the last name.
    bool noFollow = false;
    // Refuse anything but a regular file, without waiting for it: a FIFO or
    // a device named by mistake would block the open or never end.
    bool regularOnly = false;
    // With a creating mode ("w+b", "w+t"): create a new file or fail. Any
    // name that exists, a symbolic link (dangling or not) included, fails
    // with EEXIST, so nothing another user planted is ever written through.
    // With a mode that does not create, EINVAL.
    bool exclusive = false;
  };

  // Opens a file; the Error holds the errno value (EINVAL for a mode the
  // product does not use, ENOENT for a drive that is not mapped, EACCES
  // for a sharing conflict or a read-only file opened for writing).
  static Result<File> Open(std::string_view path, std::string_view mode, OpenOptions options);
  static Result<File> Open(std::string_view path, std::string_view mode, Share share) {
    return Open(path, mode, OpenOptions{share, false});
  }
  // Opens a file by a host path taken as it stands (one that ResolvePath
  // or a DirectoryNames gave), without matching its names again.
  static Result<File> OpenHostPath(const std::string& hostPath, std::string_view mode,
                                   OpenOptions options);

  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  // Reads up to size bytes (text mode: after CR LF translation); the count
  // delivered, short only at end of file.
  Result<std::size_t> Read(void* buffer, std::size_t size);
  // Writes size bytes (text mode: LF written as CR LF); an Error when not
  // all of them could be written (ENOSPC for a full disk). Binary writes
  // that follow one another gather in a buffer (up to 256 KiB) and wait
  // there across seeks and across reads that cannot meet them; a failure
  // to write them is reported by whatever sends them: a later write
  // elsewhere, a read over them, Flush, Sync, Truncate or Close.
  Result<void> Write(const void* buffer, std::size_t size);
  Result<void> WriteText(std::string_view text) { return Write(text.data(), text.size()); }
  // Reads one line of at most maxChars characters (its line feed counted,
  // CR LF being one character in text mode), stopping after a line feed;
  // nothing at end of file, and nothing on a read error as well, which
  // ends the lines just as the end of the file does.
  std::optional<std::string> ReadLine(std::size_t maxChars);
  // The same into a text kept by the caller (its room used again line
  // after line); false where the other gives nothing.
  bool ReadLine(std::string& line, std::size_t maxChars);

  Result<void> Seek(std::int64_t offset, SeekFrom from);
  // The position; -1 when the file is not open.
  std::int64_t Tell() const;
  // The length, counting bytes still waiting to be written. While the open
  // denies others writing, nobody else changes the length: it is measured
  // once and then followed.
  Result<std::int64_t> Length() const;
  Result<void> Flush();
  // Writes what waits in the buffer and has the system put the file's
  // bytes on the disk, so that they survive a power loss.
  Result<void> Sync();
  // For a file that is written at length and then synced: each long run of
  // bytes that reaches the file is handed to the disk at once, so that the
  // disk writes while the program goes on and the sync has little left to
  // wait for. Sync still decides (and reports) what reached the disk.
  void SetWriteBehind(bool on);
  // Cuts or extends the file to a length.
  Result<void> Truncate(std::int64_t length);

  Result<PackedDateTime> GetTimeStamp() const;
  Result<void> SetTimeStamp(PackedDateTime stamp);
  // Sets the last-write time to a host clock value, for stamping many files
  // alike with one conversion (HostTimeOf reads the time zone's rules).
  Result<void> SetHostTimeStamp(std::time_t when);

  // How CopyFrom ended.
  enum class CopyEnd {
    Done,         // every byte asked for was copied
    SourceEnded,  // the source ended first
    ReadFailed,   // reading the source failed; error says why
    WriteFailed,  // writing this file failed (disk full); error says why
  };
  struct CopyOutcome {
    std::uint64_t copied = 0;  // bytes that reached this file
    CopyEnd end = CopyEnd::Done;
    Error error;
  };
  // Copies count bytes from source's position to this file's position and
  // moves both on by what was copied. Binary files go by the kernel's
  // file-to-file copy where it is offered, else (and after a copy that is
  // refused or stops short) by reads and writes through a large
  // page-aligned buffer that tell exactly which side ended or failed; in
  // text mode through Read and Write with their translation.
  CopyOutcome CopyFrom(File& source, std::uint64_t count);

  // Flushes and closes; an Error when a pending write failed.
  Result<void> Close();
  bool IsOpen() const;

 private:
  struct State;
  explicit File(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace vyr::platform
