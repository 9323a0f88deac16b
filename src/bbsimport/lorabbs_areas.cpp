/*
 * Turns one fixed-size area record of LoraBBS 2.40 or 2.99 into the common decoded form, one
 * function per version and area kind. Each call fills a fresh result from its record alone and
 * leaves fields the record does not supply at their defaults. For message areas, 2.40 implies the
 * storage through an option bit and two board numbers, while 2.99 gives a code that is translated
 * here.
 */
#include "bbsimport/lorabbs_areas.hpp"

namespace vyr::bbsimport {
namespace {

constexpr std::uint8_t kFileOnCdRom = 0x01;
constexpr std::uint32_t kMsgSquishBase = 0x40;
constexpr std::uint8_t kFileListKindFilesBbs = 1;

// Codes without a case, such as 2 or 4, give Other instead of failing, so the area is still
// returned.
MsgBaseType BaseOfStorageKind299(std::uint16_t kind) {
  switch (kind) {
    case 0:
      return MsgBaseType::Jam;
    case 1:
      return MsgBaseType::Squish;
    case 3:
      return MsgBaseType::StarDotMsg;
    case 5:
      return MsgBaseType::Hudson;
    case 6:
      return MsgBaseType::GoldBase;
    default:
      return MsgBaseType::Other;
  }
}

}  // namespace

DecodedFileArea ReadLoraBbs240FileArea(const LoraBbs240FileArea& record, const RecordContext&) {
  DecodedFileArea area;
  area.name = AtMost(record.name.Get(), 40);
  area.downloadDirectory = AtMost(record.fileDirectory.Get(), 39);
  area.fileList = AtMost(record.fileList.Get(), 40);
  area.securityLevel = record.securityLevel;
  // Only bit 0 counts: option bits 0x03 give true, 0x02 gives false.
  area.cdRom = (record.optionBits & kFileOnCdRom) != 0;
  area.baseType = FileBaseType::FilesBbs;
  return area;
}

// The storage tests run in this order and a later one that applies wins:
// the option bit picks Squish or *.MSG, a Hudson board makes the area
// Hudson, a GoldBase board makes it GoldBase.
DecodedMsgArea ReadLoraBbs240MsgArea(const LoraBbs240MsgArea& record, const RecordContext&) {
  DecodedMsgArea area;
  area.name = NulTerminatedText(record, offsetof(LoraBbs240MsgArea, name));
  area.basePath = NulTerminatedText(record, offsetof(LoraBbs240MsgArea, basePath));
  area.baseType =
      (record.optionBits & kMsgSquishBase) != 0 ? MsgBaseType::Squish : MsgBaseType::StarDotMsg;
  if (record.hudsonBoard.Get() != 0) {
    area.baseType = MsgBaseType::Hudson;
    area.board = record.hudsonBoard;
  }
  area.securityLevel = record.securityLevel;
  // Overwrites the board as well as the type: Hudson board 5 with GoldBase board 300 ends as
  // GoldBase, board 300.
  if (record.goldBaseBoard.Get() != 0) {
    area.baseType = MsgBaseType::GoldBase;
    area.board = static_cast<std::int16_t>(record.goldBaseBoard.Get());
  }
  return area;
}

DecodedFileArea ReadLoraBbs299FileArea(const LoraBbs299FileArea& record, const RecordContext&) {
  DecodedFileArea area;
  area.name = AtMost(record.name.Get(), 40);
  area.tag = NulTerminatedText(record, offsetof(LoraBbs299FileArea, areaTag));
  area.securityLevel = record.securityLevel;
  area.downloadDirectory = AtMost(record.fileDirectory.Get(), 39);
  area.cdRom = record.cdRomMarker.Get() != 0;
  // Any list kind but 1, zero included, selects LoraBbsFdb.
  area.baseType = record.listKind.Get() == kFileListKindFilesBbs ? FileBaseType::FilesBbs
                                                                 : FileBaseType::LoraBbsFdb;
  area.fileList = AtMost(record.fileList.Get(), 40);
  return area;
}

DecodedMsgArea ReadLoraBbs299MsgArea(const LoraBbs299MsgArea& record, const RecordContext&) {
  DecodedMsgArea area;
  area.name = AtMost(record.name.Get(), 40);
  area.securityLevel = record.securityLevel;
  area.baseType = BaseOfStorageKind299(record.storageKind);
  area.basePath = NulTerminatedText(record, offsetof(LoraBbs299MsgArea, basePath));
  // Needs the type decoded above: storage kind 5 with board 12 gives Hudson board 12, while kind 1
  // leaves the 12 unread.
  if (area.baseType == MsgBaseType::Hudson || area.baseType == MsgBaseType::GoldBase) {
    area.board = static_cast<std::int16_t>(record.board.Get());
  }
  return area;
}

}  // namespace vyr::bbsimport
