#pragma once
// The ways a BBS package stores its areas, each with how they are opened,
// counted and read. Every row of the package registry names its way
// (package_formats.cpp); BBSInfo opens a kind of area through it and reads
// the areas from the AreaSource it gives, whichever way it is.
//
//   kFixedRecords    records of the row's length back to back from offset 0
//   kConcordRecords  the same, their lengths kept in Concord's "CONFIG.DAT"
//   kControlFiles    the Maximus text control files, expanded with their
//                    INCLUDE lines into a work file and read block by block

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bbsimport/decoded_area.hpp"
#include "platform/date_time.hpp"
#include "platform/file.hpp"
#include "platform/result.hpp"

namespace vyr::bbsimport {

struct BbsSettings;
struct PackageFormat;

// The areas of one kind of one package, from the first on.
class AreaSource {
 public:
  virtual ~AreaSource() = default;
  AreaSource(const AreaSource&) = delete;
  AreaSource& operator=(const AreaSource&) = delete;

  // Whether the file gives more than `most` areas; it is left at its start.
  virtual bool HasMoreThan(std::uint32_t most) = 0;
  // The next area, or nothing when it cannot be read.
  virtual std::optional<DecodedFileArea> NextFileArea(RecordContext context) = 0;
  virtual std::optional<DecodedMsgArea> NextMsgArea(RecordContext context) = 0;

  // True when no byte is left to read (a read error ends the areas too).
  virtual bool AtEnd();
  // The stamp of the file that stands for the package's areas.
  platform::PackedDateTime Stamp() const { return stamp_; }

 protected:
  explicit AreaSource(platform::File file) : file_(std::move(file)) {}

  platform::File file_;
  platform::PackedDateTime stamp_{};
};

// What the opening of one kind of area is given, and whom it tells what
// went wrong.
struct AreaOpening {
  const PackageFormat& package;
  const BbsSettings& settings;
  bool fileAreas;
  // A failure, as the parts of its error line: "open", the path, the reason.
  std::function<void(std::string_view what, const std::string& path, const platform::Error&)> fail;
  // The error lines of the files a control file includes.
  std::function<void(const std::string& line)> report;
  std::uint32_t mostAreas;  // a file that gives more is refused

  // The package's file of this kind, and another file of the package, in the BBS directory.
  std::string AreaPath() const;
  std::string InBbsDirectory(std::string_view name) const;
};

struct AreaStorage {
  // The areas of the kind, ready to be read; nothing after `fail` was told why.
  std::unique_ptr<AreaSource> (*open)(const AreaOpening& opening);
  // Only the stamp of the package's file of the kind, as an import stores
  // it; nothing after `fail` was told why.
  std::optional<platform::PackedDateTime> (*takeStamp)(const AreaOpening& opening);
};

// A directory text followed by a name. The product keeps directories with
// their trailing backslash; one typed without it still names the directory,
// and one named the host's way (/srv/bbs/) keeps its own separator.
std::string InDirectory(std::string directory, std::string_view name);

extern const AreaStorage kFixedRecords;
extern const AreaStorage kConcordRecords;
extern const AreaStorage kControlFiles;

}  // namespace vyr::bbsimport
