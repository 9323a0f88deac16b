/*
 * Copies one SuperBBS file or message area record into the import's decoded form, field by field;
 * the context argument is ignored and no record is refused.
 */
#include "bbsimport/superbbs_areas.hpp"

namespace vyr::bbsimport {

DecodedFileArea ReadSuperBbsFileArea(const SuperBbsFileArea& record, const RecordContext&) {
  DecodedFileArea area;
  area.name = record.name.Get();
  area.downloadDirectory = record.fileDirectory.Get();
  // A signed level widened with its sign.
  area.securityLevel = static_cast<std::uint32_t>(static_cast<std::int32_t>(record.securityLevel));
  area.fileList = record.fileList.Get();
  area.baseType = FileBaseType::FilesBbs;
  return area;
}

DecodedMsgArea ReadSuperBbsMsgArea(const SuperBbsMsgArea& record, const RecordContext&) {
  DecodedMsgArea area;
  area.name = record.name.Get();
  // Unsigned in the file, unlike the file area's level, so no sign step here.
  area.securityLevel = record.securityLevel;
  area.baseType = MsgBaseType::Hudson;
  return area;
}

}  // namespace vyr::bbsimport
