/*
 * Copies QuickBBS records into the common area form; the message base comes from the chosen
 * reader, not from the record.
 */
#include "bbsimport/quickbbs_areas.hpp"

namespace vyr::bbsimport {
namespace {

// Shared by both message readers, so they can differ in nothing but the base. No board number is
// set here, as the layout names no field for one.
DecodedMsgArea ReadMsgArea(const QuickBbsMsgArea& record, MsgBaseType base) {
  DecodedMsgArea area;
  area.name = record.name.Get();
  area.securityLevel = record.securityLevel;
  area.baseType = base;
  return area;
}

}  // namespace

DecodedFileArea ReadQuickBbsFileArea(const QuickBbsFileArea& record, const RecordContext&) {
  DecodedFileArea area;
  area.name = record.name.Get();
  area.downloadDirectory = record.fileDirectory.Get();
  area.fileList = record.fileList.Get();
  area.securityLevel = record.securityLevel;
  area.baseType = FileBaseType::FilesBbs;
  return area;
}

DecodedMsgArea ReadQuickBbsHudsonMsgArea(const QuickBbsMsgArea& record, const RecordContext&) {
  return ReadMsgArea(record, MsgBaseType::Hudson);
}

DecodedMsgArea ReadQuickBbsGoldBaseMsgArea(const QuickBbsMsgArea& record, const RecordContext&) {
  return ReadMsgArea(record, MsgBaseType::GoldBase);
}

}  // namespace vyr::bbsimport
