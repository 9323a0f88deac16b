#include "bbsimport/package_formats.hpp"

#include <array>

#include "bbsimport/concord_areas.hpp"
#include "bbsimport/ezycom_areas.hpp"
#include "bbsimport/lorabbs_areas.hpp"
#include "bbsimport/proboard_areas.hpp"
#include "bbsimport/quickbbs_areas.hpp"
#include "bbsimport/remote_access_areas.hpp"
#include "bbsimport/superbbs_areas.hpp"
#include "bbsimport/telegard_areas.hpp"

namespace vyr::bbsimport {
namespace {

// Turns a typed reader into one over the record's bytes: the bytes are laid
// over the package's record, a short record padded with zero bytes and a
// longer one (Concord) read only as far as its layout goes.
template <typename Record, DecodedFileArea (*Read)(const Record&, const RecordContext&)>
DecodedFileArea FileAreaOf(std::span<const std::uint8_t> bytes, const RecordContext& context) {
  return Read(platform::DecodeRecordPadded<Record>(bytes), context);
}

template <typename Record, DecodedMsgArea (*Read)(const Record&, const RecordContext&)>
DecodedMsgArea MsgAreaOf(std::span<const std::uint8_t> bytes, const RecordContext& context) {
  return Read(platform::DecodeRecordPadded<Record>(bytes), context);
}

constexpr AreaFile kNoCompanion{};

// In ascending order of the code the main record stores, which is also the
// order the editor lists the packages in; lookup is by code, so the order
// decides nothing about which reader runs. 7 and 14 were never given to a
// package and have no row. Packages that share a layout share its reader
// and differ only in their row (RemoteAccess 2.02 and 2.50 in numbering,
// QuickBBS 2.85 Hudson and GoldBase in the message base, Telegard 3.02 and
// 3.09g in the file base type).
constexpr std::array kPackages{
    PackageFormat{BbsType::RemoteAccess202,
                  AreaStorage::FixedRecords,
                  {"FILES.RA", sizeof(RemoteAccessFileArea)},
                  FileAreaOf<RemoteAccessFileArea, ReadRemoteAccess202FileArea>,
                  {"MESSAGES.RA", sizeof(RemoteAccessMsgArea)},
                  MsgAreaOf<RemoteAccessMsgArea, ReadRemoteAccess202MsgArea>,
                  kNoCompanion},
    PackageFormat{BbsType::SuperBbs117,
                  AreaStorage::FixedRecords,
                  {"FLSEARCH.BBS", sizeof(SuperBbsFileArea)},
                  FileAreaOf<SuperBbsFileArea, ReadSuperBbsFileArea>,
                  {"BOARDS.BBS", sizeof(SuperBbsMsgArea)},
                  MsgAreaOf<SuperBbsMsgArea, ReadSuperBbsMsgArea>,
                  kNoCompanion},
    PackageFormat{BbsType::QuickBbs276,
                  AreaStorage::FixedRecords,
                  {"FILECFG.DAT", sizeof(QuickBbsFileArea)},
                  FileAreaOf<QuickBbsFileArea, ReadQuickBbsFileArea>,
                  {"MSGCFG.DAT", sizeof(QuickBbsMsgArea)},
                  MsgAreaOf<QuickBbsMsgArea, ReadQuickBbsHudsonMsgArea>,
                  kNoCompanion},
    PackageFormat{BbsType::RemoteAccess250,
                  AreaStorage::FixedRecords,
                  {"FILES.RA", sizeof(RemoteAccessFileArea)},
                  FileAreaOf<RemoteAccessFileArea, ReadRemoteAccess250FileArea>,
                  {"MESSAGES.RA", sizeof(RemoteAccessMsgArea)},
                  MsgAreaOf<RemoteAccessMsgArea, ReadRemoteAccess250MsgArea>,
                  kNoCompanion},
    PackageFormat{BbsType::RemoteAccess111,
                  AreaStorage::FixedRecords,
                  {"FILES.RA", sizeof(RemoteAccess111FileArea)},
                  FileAreaOf<RemoteAccess111FileArea, ReadRemoteAccess111FileArea>,
                  {"MESSAGES.RA", sizeof(RemoteAccess111MsgArea)},
                  MsgAreaOf<RemoteAccess111MsgArea, ReadRemoteAccess111MsgArea>,
                  kNoCompanion},
    PackageFormat{BbsType::QuickBbs285Hudson,
                  AreaStorage::FixedRecords,
                  {"FILECFG.DAT", sizeof(QuickBbsFileArea)},
                  FileAreaOf<QuickBbsFileArea, ReadQuickBbsFileArea>,
                  {"MSGCFG.DAT", sizeof(QuickBbsMsgArea)},
                  MsgAreaOf<QuickBbsMsgArea, ReadQuickBbsHudsonMsgArea>,
                  kNoCompanion},
    PackageFormat{BbsType::QuickBbs285GoldBase,
                  AreaStorage::FixedRecords,
                  {"FILECFG.DAT", sizeof(QuickBbsFileArea)},
                  FileAreaOf<QuickBbsFileArea, ReadQuickBbsFileArea>,
                  {"MSGCFG.DAT", sizeof(QuickBbsMsgArea)},
                  MsgAreaOf<QuickBbsMsgArea, ReadQuickBbsGoldBaseMsgArea>,
                  kNoCompanion},
    PackageFormat{BbsType::Concord001,
                  AreaStorage::ConcordRecords,
                  {"FAREAS.DAT", kConcordDefaultFileAreaLength},
                  FileAreaOf<ConcordFileArea, ReadConcordFileArea>,
                  {"MAREAS.DAT", kConcordDefaultMsgAreaLength},
                  MsgAreaOf<ConcordMsgArea, ReadConcordMsgArea>,
                  kNoCompanion},
    PackageFormat{BbsType::ProBoard216,
                  AreaStorage::FixedRecords,
                  {"FILECFG.PRO", sizeof(ProBoardFileArea)},
                  FileAreaOf<ProBoardFileArea, ReadProBoardFileArea>,
                  {"MESSAGES.PB", sizeof(ProBoardMsgArea)},
                  MsgAreaOf<ProBoardMsgArea, ReadProBoardMsgArea>,
                  kNoCompanion},
    PackageFormat{BbsType::LoraBbs240,
                  AreaStorage::FixedRecords,
                  {"SYSFILE.DAT", sizeof(LoraBbs240FileArea)},
                  FileAreaOf<LoraBbs240FileArea, ReadLoraBbs240FileArea>,
                  {"SYSMSG.DAT", sizeof(LoraBbs240MsgArea)},
                  MsgAreaOf<LoraBbs240MsgArea, ReadLoraBbs240MsgArea>,
                  kNoCompanion},
    PackageFormat{BbsType::Maximus202,
                  AreaStorage::ControlFile,
                  {"FILEAREA.CTL", 0},
                  nullptr,
                  {"MSGAREA.CTL", 0},
                  nullptr,
                  kNoCompanion},
    PackageFormat{BbsType::Maximus301,
                  AreaStorage::ControlFile,
                  {"FILEAREA.CTL", 0},
                  nullptr,
                  {"MSGAREA.CTL", 0},
                  nullptr,
                  kNoCompanion},
    PackageFormat{BbsType::LoraBbs299,
                  AreaStorage::FixedRecords,
                  {"FILE.DAT", sizeof(LoraBbs299FileArea)},
                  FileAreaOf<LoraBbs299FileArea, ReadLoraBbs299FileArea>,
                  {"MSG.DAT", sizeof(LoraBbs299MsgArea)},
                  MsgAreaOf<LoraBbs299MsgArea, ReadLoraBbs299MsgArea>,
                  kNoCompanion},
    PackageFormat{BbsType::EzyCom,
                  AreaStorage::FixedRecords,
                  {"FILES.EZY", sizeof(EzyComFileArea)},
                  FileAreaOf<EzyComFileArea, ReadEzyComFileArea>,
                  {"MESSAGES.EZY", sizeof(EzyComMsgArea)},
                  MsgAreaOf<EzyComMsgArea, ReadEzyComMsgArea>,
                  {"FILEPATH.EZY", sizeof(EzyComFilePath)}},
    PackageFormat{BbsType::Telegard302,
                  AreaStorage::FixedRecords,
                  {"FAREAS.DAT", sizeof(TelegardFileArea)},
                  FileAreaOf<TelegardFileArea, ReadTelegard302FileArea>,
                  {"MAREAS.DAT", sizeof(TelegardMsgArea)},
                  MsgAreaOf<TelegardMsgArea, ReadTelegardMsgArea>,
                  kNoCompanion},
    PackageFormat{BbsType::Telegard309,
                  AreaStorage::FixedRecords,
                  {"FAREAS.DAT", sizeof(TelegardFileArea)},
                  FileAreaOf<TelegardFileArea, ReadTelegard309FileArea>,
                  {"MAREAS.DAT", sizeof(TelegardMsgArea)},
                  MsgAreaOf<TelegardMsgArea, ReadTelegardMsgArea>,
                  kNoCompanion},
};
static_assert(kPackages.size() == 16, "sixteen package versions");

}  // namespace

const PackageFormat* FindPackageFormat(std::int16_t bbsType) {
  for (const PackageFormat& package : kPackages) {
    if (Code(package.type) == bbsType) return &package;
  }
  return nullptr;
}

}  // namespace vyr::bbsimport
