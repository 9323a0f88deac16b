/*
 * Turns one Concord file or message area record into a decoded area, with an option bit choosing
 * between file list and file database and the storage kind choosing the message base type.
 */
#include "bbsimport/concord_areas.hpp"

namespace vyr::bbsimport {
namespace {

constexpr std::uint32_t kOnCdRom = 0x40;
constexpr std::uint32_t kFileListInsteadOfDatabase = 0x200;

MsgBaseType BaseOfStorageKind(std::uint8_t kind) {
  switch (kind) {
    case 0:
      return MsgBaseType::Hudson;
    case 1:
      return MsgBaseType::Jam;
    case 2:
      return MsgBaseType::StarDotMsg;
    case 3:
      return MsgBaseType::Squish;
    default:
      return MsgBaseType::Other;
  }
}

}  // namespace

DecodedFileArea ReadConcordFileArea(const ConcordFileArea& record, const RecordContext&) {
  DecodedFileArea area;
  area.name = record.name.Get();
  const std::string directory = record.fileDirectory.Get();
  area.downloadDirectory = directory;
  area.fileList = record.fileList.Get();
  // The name is joined without adding a separator, so "C:\FILES\" gives "C:\FILES\FILES.BBS"; the
  // directory has to end in one.
  if (area.fileList->empty()) area.fileList = directory + "FILES.BBS";
  area.securityLevel = record.securityLevel;
  area.password = record.passwordMarker.Get() != 0;
  area.cdRom = (record.optionBits & kOnCdRom) != 0;
  area.baseType = FileBaseType::FilesBbs;
  // With bit 0x200 clear, the database path replaces the list path chosen above, even when it is
  // empty.
  if ((record.optionBits & kFileListInsteadOfDatabase) == 0) {
    area.fileList = LengthPrefixedText(record, offsetof(ConcordFileArea, fileDatabase));
    area.baseType = FileBaseType::ConcordFdb;
  }
  return area;
}

DecodedMsgArea ReadConcordMsgArea(const ConcordMsgArea& record, const RecordContext&) {
  DecodedMsgArea area;
  area.baseType = BaseOfStorageKind(record.storageKind);
  area.basePath = LengthPrefixedText(record, offsetof(ConcordMsgArea, basePath));
  area.name = record.name.Get();
  // Board 0, or any other base type, leaves the number at 0: the area is numbered by its position.
  if (area.baseType == MsgBaseType::Hudson && record.hudsonBoard > 0) {
    area.board = record.hudsonBoard;
  }
  area.securityLevel = record.securityLevel;
  return area;
}

}  // namespace vyr::bbsimport
