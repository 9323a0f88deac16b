/*
 * Decodes RemoteAccess file and message areas for three versions. The 2.02 and 2.50 readers share
 * one helper per area kind and differ in a single flag, which says whether the record's own number
 * is used. The 1.11 readers have layouts of their own and fill in what those lack.
 */
#include "bbsimport/remote_access_areas.hpp"

namespace vyr::bbsimport {
namespace {

constexpr std::uint8_t kFileOnCdRom = 0x08;
constexpr std::uint8_t kMsgJamBase = 0x80;

// With ownNumber false the area number keeps its default, even if the record holds one.
DecodedFileArea ReadFileArea(const RemoteAccessFileArea& record, bool ownNumber) {
  DecodedFileArea area;
  // The stored number is unsigned and the target signed, so values above 32767 turn negative:
  // 40000 becomes -25536.
  if (ownNumber) area.areaNumber = static_cast<std::int16_t>(record.areaNumber.Get());
  area.name = LengthPrefixedText(record, offsetof(RemoteAccessFileArea, name));
  area.cdRom = (record.attributes & kFileOnCdRom) != 0;
  area.downloadDirectory =
      LengthPrefixedText(record, offsetof(RemoteAccessFileArea, fileDirectory));
  area.password = record.passwordMarker.Get() != 0;
  area.securityLevel = record.securityLevel;
  area.baseType = FileBaseType::RemoteAccessFdb;
  return area;
}

// The message counterpart; here the record's number goes into the board, whichever base is in use.
DecodedMsgArea ReadMsgArea(const RemoteAccessMsgArea& record, bool ownNumber) {
  DecodedMsgArea area;
  if (ownNumber) area.board = static_cast<std::int16_t>(record.areaNumber.Get());
  area.name = LengthPrefixedText(record, offsetof(RemoteAccessMsgArea, name));
  // Just the top bit counts: attributes 0x81 give JAM, 0x01 gives Hudson. The base path below is
  // read in both cases.
  area.baseType = (record.attributes & kMsgJamBase) != 0 ? MsgBaseType::Jam : MsgBaseType::Hudson;
  area.securityLevel = record.securityLevel;
  area.basePath = LengthPrefixedText(record, offsetof(RemoteAccessMsgArea, jamBasePath));
  return area;
}

}  // namespace

DecodedFileArea ReadRemoteAccess202FileArea(const RemoteAccessFileArea& record,
                                            const RecordContext&) {
  return ReadFileArea(record, false);
}

DecodedFileArea ReadRemoteAccess250FileArea(const RemoteAccessFileArea& record,
                                            const RecordContext&) {
  return ReadFileArea(record, true);
}

// 1.11 keeps no file list path: CD-ROM areas have theirs as FILES.n in the
// CD-ROM list directory, n being the area's position in "FILES.RA".
DecodedFileArea ReadRemoteAccess111FileArea(const RemoteAccess111FileArea& record,
                                            const RecordContext& context) {
  DecodedFileArea area;
  area.name = LengthPrefixedText(record, offsetof(RemoteAccess111FileArea, name));
  area.downloadDirectory =
      LengthPrefixedText(record, offsetof(RemoteAccess111FileArea, fileDirectory));
  area.securityLevel = record.securityLevel;
  // Plain joining, so the directory must already end in its separator: position 3 gives "FILES.3"
  // right behind it. The path is set for every area, since the 1.11 layout names no CD-ROM flag to
  // test.
  area.fileList = context.cdRomListDirectory + "FILES." + std::to_string(context.position);
  area.baseType = FileBaseType::FilesBbs;
  return area;
}

DecodedMsgArea ReadRemoteAccess202MsgArea(const RemoteAccessMsgArea& record, const RecordContext&) {
  return ReadMsgArea(record, false);
}

DecodedMsgArea ReadRemoteAccess250MsgArea(const RemoteAccessMsgArea& record, const RecordContext&) {
  return ReadMsgArea(record, true);
}

// The base is fixed to Hudson because this layout names no attribute byte to choose by; board and
// base path keep their defaults.
DecodedMsgArea ReadRemoteAccess111MsgArea(const RemoteAccess111MsgArea& record,
                                          const RecordContext&) {
  DecodedMsgArea area;
  area.name = LengthPrefixedText(record, offsetof(RemoteAccess111MsgArea, name));
  area.securityLevel = record.securityLevel;
  area.baseType = MsgBaseType::Hudson;
  return area;
}

}  // namespace vyr::bbsimport
