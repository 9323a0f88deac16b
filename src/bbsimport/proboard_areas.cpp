/*
 * Turns ProBoard records into the common area form, cutting names to 40 characters and reading the
 * other texts up to their NUL.
 */
#include "bbsimport/proboard_areas.hpp"

namespace vyr::bbsimport {
namespace {

// A kind above 3 becomes Other, so the area is still returned. A record cut before byte 87 has
// kind 0 and counts as Hudson.
MsgBaseType BaseOfStorageKind(std::uint8_t kind) {
  switch (kind) {
    case 0:
      return MsgBaseType::Hudson;
    case 1:
      return MsgBaseType::Squish;
    case 2:
      return MsgBaseType::StarDotMsg;
    case 3:
      return MsgBaseType::Jam;
    default:
      return MsgBaseType::Other;
  }
}

}  // namespace

DecodedFileArea ReadProBoardFileArea(const ProBoardFileArea& record, const RecordContext&) {
  DecodedFileArea area;
  area.name = AtMost(record.name.Get(), 40);
  area.fileList = NulTerminatedText(record, offsetof(ProBoardFileArea, fileList));
  area.downloadDirectory = NulTerminatedText(record, offsetof(ProBoardFileArea, fileDirectory));
  area.securityLevel = record.securityLevel;
  area.cdRom = record.cdRomMarker.Get() == 1;
  area.baseType = FileBaseType::FilesBbs;
  return area;
}

// A Hudson area is numbered by its board; the board field, when set, wins
// over the area number.
DecodedMsgArea ReadProBoardMsgArea(const ProBoardMsgArea& record, const RecordContext&) {
  DecodedMsgArea area;
  area.baseType = BaseOfStorageKind(record.storageKind);
  // Needs baseType set first; other bases leave the board at its default. Area number 12 gives
  // board 12 when the board field is 0, but board 5 when it is 5.
  if (area.baseType == MsgBaseType::Hudson) {
    area.board = static_cast<std::int16_t>(record.areaNumber.Get());
    if (record.hudsonBoard.Get() > 0)
      area.board = static_cast<std::int16_t>(record.hudsonBoard.Get());
  }
  area.name = AtMost(record.name.Get(), 40);
  area.basePath = NulTerminatedText(record, offsetof(ProBoardMsgArea, basePath));
  area.securityLevel = record.securityLevel;
  return area;
}

}  // namespace vyr::bbsimport
