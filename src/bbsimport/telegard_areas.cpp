/*
 * Decodes Telegard file and message area records. The two file area versions share one record
 * layout and therefore one helper, and differ only in the base type they pass to it.
 */
#include "bbsimport/telegard_areas.hpp"

namespace vyr::bbsimport {
namespace {

constexpr std::uint8_t kOnCdRom = 0x08;
// The largest 16-bit value, so narrowing it for message areas loses nothing.
constexpr std::uint32_t kNoSecurityLevel = 65535;

DecodedFileArea ReadFileArea(const TelegardFileArea& record, FileBaseType base) {
  DecodedFileArea area;
  area.name = LengthPrefixedText(record, offsetof(TelegardFileArea, name));
  // Directory and file name are joined with nothing between them, so the stored directory has to
  // bring its own closing separator.
  area.fileList = LengthPrefixedText(record, offsetof(TelegardFileArea, fileListDirectory)) +
                  LengthPrefixedText(record, offsetof(TelegardFileArea, fileListName));
  area.downloadDirectory = LengthPrefixedText(record, offsetof(TelegardFileArea, fileDirectory));
  // Other option bits are masked off: 0x0C gives true, 0x04 false.
  area.cdRom = (record.optionBits & kOnCdRom) != 0;
  area.securityLevel = kNoSecurityLevel;
  area.baseType = base;
  return area;
}

MsgBaseType BaseOfStorageKind(std::uint8_t kind) {
  switch (kind) {
    case 1:
      return MsgBaseType::Jam;
    case 2:
      return MsgBaseType::Squish;
    // An unknown kind, 0 included, does not fail the import of the area.
    default:
      return MsgBaseType::Other;
  }
}

}  // namespace

DecodedFileArea ReadTelegard302FileArea(const TelegardFileArea& record, const RecordContext&) {
  return ReadFileArea(record, FileBaseType::Telegard302Fdb);
}

DecodedFileArea ReadTelegard309FileArea(const TelegardFileArea& record, const RecordContext&) {
  return ReadFileArea(record, FileBaseType::Telegard309Fdb);
}

DecodedMsgArea ReadTelegardMsgArea(const TelegardMsgArea& record, const RecordContext&) {
  DecodedMsgArea area;
  area.name = LengthPrefixedText(record, offsetof(TelegardMsgArea, name));
  area.basePath = LengthPrefixedText(record, offsetof(TelegardMsgArea, baseDirectory)) +
                  LengthPrefixedText(record, offsetof(TelegardMsgArea, baseFileName));
  area.baseType = BaseOfStorageKind(record.storageKind);
  area.securityLevel = static_cast<std::uint16_t>(kNoSecurityLevel);
  return area;
}

}  // namespace vyr::bbsimport
