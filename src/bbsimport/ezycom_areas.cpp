/*
 * Decodes EzyCom area records; a file area takes its name and level from its own record, and its
 * paths and flags from the companion record it points to.
 */
#include "bbsimport/ezycom_areas.hpp"

namespace vyr::bbsimport {
namespace {

constexpr std::uint8_t kOnCdRom = 0x01;

}  // namespace

DecodedFileArea ReadEzyComFileArea(const EzyComFileArea& record, const RecordContext& context) {
  DecodedFileArea area;
  area.name = LengthPrefixedText(record, offsetof(EzyComFileArea, name));
  // Sign-extended: a stored -1 becomes 0xFFFFFFFF, not 0x0000FFFF.
  area.securityLevel = static_cast<std::uint32_t>(static_cast<std::int32_t>(record.securityLevel));
  area.baseType = FileBaseType::EzyComFdb;
  // An empty text, unlike nothing, counts as given by the format, so an area without a companion
  // record does not keep the working record's default paths.
  area.downloadDirectory = "";
  area.fileList = "";
  std::optional<std::vector<std::uint8_t>> bytes;
  if (record.pathRecordNumber > 0 && context.companionRecord) {
    bytes = context.companionRecord(record.pathRecordNumber);
  }
  if (!bytes) return area;
  const auto path = platform::DecodeRecordPadded<EzyComFilePath>(*bytes);
  area.downloadDirectory = LengthPrefixedText(path, offsetof(EzyComFilePath, fileDirectory));
  area.fileList = LengthPrefixedText(path, offsetof(EzyComFilePath, fileList));
  area.password = path.passwordMarker.Get() != 0;
  area.cdRom = (path.optionBits & kOnCdRom) != 0;
  return area;
}

DecodedMsgArea ReadEzyComMsgArea(const EzyComMsgArea& record, const RecordContext&) {
  DecodedMsgArea area;
  area.name = LengthPrefixedText(record, offsetof(EzyComMsgArea, name));
  area.securityLevel = record.securityLevel;
  // The record gives no board, so it stays 0 and the area is numbered by its position.
  area.baseType = MsgBaseType::EzyCom;
  return area;
}

}  // namespace vyr::bbsimport
