#pragma once
// Files opened the way the product opens them: the C library's modes with
// an explicit sharing mode that is enforced between processes and between
// opens within this process, as the original file systems do.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vyr::platform {

// Who else may open the file while this open holds it.
enum class Share {
  DenyNone,       // everybody may read and write
  DenyWrite,      // others may only read
  DenyReadWrite,  // nobody else may open it
};

// The packed date and time of the original file systems, in local time.
// time: bits 0-4 seconds / 2, 5-10 minutes, 11-15 hours.
// date: bits 0-4 day, 5-8 month, 9-15 years since 1980.
struct PackedDateTime {
  std::uint16_t date = 0;
  std::uint16_t time = 0;
  friend bool operator==(const PackedDateTime&, const PackedDateTime&) = default;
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
  };

  // Opens a file; on failure returns nothing and *error (if given) is the errno value.
  static std::optional<File> Open(std::string_view path, std::string_view mode, OpenOptions options,
                                  int* error = nullptr);
  static std::optional<File> Open(std::string_view path, std::string_view mode, Share share,
                                  int* error = nullptr) {
    return Open(path, mode, OpenOptions{share, false}, error);
  }

  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  // Reads up to size bytes (text mode: after CR LF translation); returns the count delivered.
  std::size_t Read(void* buffer, std::size_t size);
  // Writes size bytes (text mode: LF written as CR LF); returns the count of
  // source bytes written, less than size on failure (disk full).
  std::size_t Write(const void* buffer, std::size_t size);
  bool WriteText(std::string_view text) { return Write(text.data(), text.size()) == text.size(); }
  // Reads one line of at most maxChars characters (its line feed counted,
  // CR LF being one character in text mode), stopping after a line feed;
  // nothing at end of file. A longer line comes in pieces of maxChars.
  std::optional<std::string> ReadLine(std::size_t maxChars);

  bool Seek(std::int64_t offset, SeekFrom from);
  std::int64_t Tell() const;
  std::int64_t Length() const;
  bool Flush();
  // Cuts or extends the file to a length.
  bool Truncate(std::int64_t length);

  std::optional<PackedDateTime> GetTimeStamp() const;
  bool SetTimeStamp(PackedDateTime stamp);

  // Flushes and closes; false when a pending write failed.
  bool Close();
  bool IsOpen() const;
  // errno of the last failed operation on this file, 0 if none.
  int LastError() const;

 private:
  struct State;
  explicit File(State* state);
  State* state_ = nullptr;
};

}  // namespace vyr::platform
