#pragma once
// The BBS package's area definitions as the import sees them: BBSInfo opens
// the package's file of file areas or of message areas, hands out one area
// at a time in the product's record layout, and remembers the last-write
// stamp of the file it read, which tells later whether the BBS's areas
// changed since the last import.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bbsimport/area_sources.hpp"
#include "config/config_record.hpp"
#include "config/record_layouts.hpp"
#include "fileutil/toolbox.hpp"
#include "platform/file.hpp"
#include "platform/path.hpp"
#include "platform/result.hpp"

namespace vyr::bbsimport {

struct PackageFormat;

// Where the package's files are, taken from the main configuration record
// when a kind of area is opened.
struct BbsSettings {
  std::int16_t bbsType = 0;
  std::string bbsDirectory;        // the package's configuration files
  std::string workDirectory;       // the product's work files
  std::string cdRomListDirectory;  // FILES.n lists of RemoteAccess 1.11

  static BbsSettings From(const config::ConfigRecord& main);
};

class BBSInfo {
 public:
  // Open failures go to LogMessage of the object's toolbox, and so to `sink`.
  explicit BBSInfo(fileutil::Toolbox::MessageSink sink = {}) : toolbox_(std::move(sink)) {}
  ~BBSInfo();
  BBSInfo(const BBSInfo&) = delete;
  BBSInfo& operator=(const BBSInfo&) = delete;

  // Open, read until a read returns false, close. One kind at a time.
  // A failed open leaves the reason in ErrorText() ("! Unable to open ...").
  bool OpenFileAreas(const BbsSettings& settings);
  bool OpenMsgAreas(const BbsSettings& settings);
  // Fills the working record with the next area; false at the end. The
  // working record holds the product's defaults for the fields a package
  // does not carry.
  bool ReadFileArea(config::FileAreaRecord& area);
  bool ReadMsgArea(config::MsgAreaRecord& area);
  void CloseFileAreas();
  void CloseMsgAreas();

  // The packed last-write time and date words of the file opened last.
  std::uint16_t FileAreaTime() const { return static_cast<std::uint16_t>(fileAreaTime_); }
  std::uint16_t FileAreaDate() const { return static_cast<std::uint16_t>(fileAreaDate_); }
  std::uint16_t MsgAreaTime() const { return static_cast<std::uint16_t>(msgAreaTime_); }
  std::uint16_t MsgAreaDate() const { return static_cast<std::uint16_t>(msgAreaDate_); }

  // Takes the stamps of the package's file as an open of that kind would,
  // without reading any area: a control file is not expanded, its own
  // stamps are the ones an import stores. False, with the reason in
  // ErrorText(), when the file cannot be opened.
  bool TakeFileAreaStamps(const BbsSettings& settings);
  bool TakeMsgAreaStamps(const BbsSettings& settings);

  // Whether the package's file changed since the import that stored its
  // stamps in the header; false too when the file cannot be opened.
  bool FileAreasOutdated(const BbsSettings& settings, const config::ConfigHeader& header);
  bool MsgAreasOutdated(const BbsSettings& settings, const config::ConfigHeader& header);

  const std::string& ErrorText() const { return errorText_; }

  // The most areas one package file may give: as many as an area selection
  // holds. A file that would give more is refused at the open.
  static constexpr std::uint32_t kMostAreas = config::kSelectableAreas;
  // The texts of the area read last that were cut: to the room of the
  // product's field they went into, to the length the area's rules allow,
  // or to the room of the format (a control file's 40 characters); each
  // field once, with the most characters it was given.
  const std::vector<CutText>& CutValues() const { return cuts_; }

 private:
  enum class Kind { FileAreas, MsgAreas };
  bool Open(Kind kind, const BbsSettings& settings);
  bool TakeStamps(Kind kind, const BbsSettings& settings);
  // Where the package's areas of a kind are opened; false, with the
  // failure reported, for a code that names no package.
  bool Begin(Kind kind, const BbsSettings& settings);
  // What the package's storage is given to open the kind's areas (Begin first).
  AreaOpening OpeningOf(Kind kind);
  void SetStamp(Kind kind, platform::PackedDateTime stamp);
  void Close();
  void ReportFailure(std::string_view what, const std::string& path, const platform::Error& error);
  void CleanUp(config::FileAreaRecord& area);
  void CleanUp(config::MsgAreaRecord& area);
  // Stores a text into a field of the area, noting it when it is cut.
  template <std::size_t N>
  void Store(platform::Text<N>& field, std::string_view name, std::string_view text);
  void NoteCut(std::string_view field, std::size_t given, std::size_t kept);
  // Whether a path exists, its directory read once per import.
  bool Exists(const std::string& path) const;
  std::string InBbsDirectory(std::string_view name) const;

  // The packed date and time words of the two kinds' files.
  std::uint32_t fileAreaDate_ = 0;
  std::uint32_t fileAreaTime_ = 0;
  std::uint32_t msgAreaDate_ = 0;
  std::uint32_t msgAreaTime_ = 0;
  // Read attempts since the open: the position of the area just read, from 1.
  std::uint16_t fileAreaCounter_ = 0;
  std::uint16_t msgAreaCounter_ = 0;
  fileutil::Toolbox toolbox_;
  // The areas being read, the way the package's row stores them.
  std::unique_ptr<AreaSource> source_;
  std::string errorText_;
  std::vector<CutText> cuts_;
  const PackageFormat* package_ = nullptr;
  BbsSettings settings_;
  // The directories the clean-up has looked into since the open, by their
  // names as the areas give them (nothing: a drive that is not mapped).
  // Areas name the same few directories over and over; each is resolved
  // and read once. Emptied when the areas are closed.
  mutable std::map<std::string, std::optional<platform::DirectoryNames>, std::less<>> directories_;
  // The answers the host gave since the open, by the path asked about (a
  // path without a directory part).
  mutable std::map<std::string, bool, std::less<>> existing_;
};

}  // namespace vyr::bbsimport
