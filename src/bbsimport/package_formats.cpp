/*
 * Maps a stored package code to a constant row that says which files hold the areas, how they are
 * stored, how long a record is and which function decodes it. The lookup runs first. The row it
 * returns then supplies the file names and record lengths for reading, and its function pointers
 * take each record's raw bytes. Those pointers lead to small template adapters, which lay the
 * bytes over the package's own record type and pass the result to the typed reader. Everything
 * here is fixed at compile time, so lookups share no changing state and need no set-up.
 */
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
  // Read is a template argument, not a run-time one, so each instance is a plain function with the
  // FileAreaReader signature and can sit in a constexpr table. The padding decides what a cut
  // record yields: if only 200 of ProBoard's 266 bytes are there, the name and file list come from
  // the file, while the security level at 240 and the CD-ROM marker at 246 read as 0.
  return Read(platform::DecodeRecordPadded<Record>(bytes), context);
}

// The same adapter for message areas, separate because the result type differs. The compiler
// checks that Read accepts Record, so a reader can't be paired with another package's layout here.
// It can't check the recordLength written beside it in the row, so a change of record type has to
// be made in both places: a 224-byte RemoteAccess message record cut at the 168 bytes of a file
// record would still compile.
template <typename Record, DecodedMsgArea (*Read)(const Record&, const RecordContext&)>
DecodedMsgArea MsgAreaOf(std::span<const std::uint8_t> bytes, const RecordContext& context) {
  // The decoded record is there just for this call, so a reader has to copy what it keeps into the
  // area it returns. A RemoteAccess message record cut after 100 bytes keeps its name, attributes
  // and security level, but the length byte at 145 reads 0 and the JAM base path comes out empty.
  return Read(platform::DecodeRecordPadded<Record>(bytes), context);
}

// In ascending order of the code the main record stores, which is also the
// order the editor lists the packages in; lookup is by code, so the order
// decides nothing about which reader runs. 7 and 14 were never given to a
// package and have no row. Packages that share a layout share its reader
// and differ only in their row (RemoteAccess 2.02 and 2.50 in numbering,
// QuickBBS 2.85 Hudson and GoldBase in the message base, Telegard 3.02 and
// 3.09g in the file base type).
constexpr std::array kPackages{
    PackageFormat{.type = BbsType::RemoteAccess202,
                  .storage = &kFixedRecords,
                  .fileAreas = {.name = "FILES.RA", .recordLength = sizeof(RemoteAccessFileArea)},
                  .readFileArea = FileAreaOf<RemoteAccessFileArea, ReadRemoteAccess202FileArea>,
                  .msgAreas = {.name = "MESSAGES.RA", .recordLength = sizeof(RemoteAccessMsgArea)},
                  .readMsgArea = MsgAreaOf<RemoteAccessMsgArea, ReadRemoteAccess202MsgArea>},
    PackageFormat{.type = BbsType::SuperBbs117,
                  .storage = &kFixedRecords,
                  .fileAreas = {.name = "FLSEARCH.BBS", .recordLength = sizeof(SuperBbsFileArea)},
                  .readFileArea = FileAreaOf<SuperBbsFileArea, ReadSuperBbsFileArea>,
                  .msgAreas = {.name = "BOARDS.BBS", .recordLength = sizeof(SuperBbsMsgArea)},
                  .readMsgArea = MsgAreaOf<SuperBbsMsgArea, ReadSuperBbsMsgArea>},
    PackageFormat{.type = BbsType::QuickBbs276,
                  .storage = &kFixedRecords,
                  .fileAreas = {.name = "FILECFG.DAT", .recordLength = sizeof(QuickBbsFileArea)},
                  .readFileArea = FileAreaOf<QuickBbsFileArea, ReadQuickBbsFileArea>,
                  .msgAreas = {.name = "MSGCFG.DAT", .recordLength = sizeof(QuickBbsMsgArea)},
                  .readMsgArea = MsgAreaOf<QuickBbsMsgArea, ReadQuickBbsHudsonMsgArea>},
    PackageFormat{.type = BbsType::RemoteAccess250,
                  .storage = &kFixedRecords,
                  .fileAreas = {.name = "FILES.RA", .recordLength = sizeof(RemoteAccessFileArea)},
                  .readFileArea = FileAreaOf<RemoteAccessFileArea, ReadRemoteAccess250FileArea>,
                  .msgAreas = {.name = "MESSAGES.RA", .recordLength = sizeof(RemoteAccessMsgArea)},
                  .readMsgArea = MsgAreaOf<RemoteAccessMsgArea, ReadRemoteAccess250MsgArea>},
    PackageFormat{
        .type = BbsType::RemoteAccess111,
        .storage = &kFixedRecords,
        .fileAreas = {.name = "FILES.RA", .recordLength = sizeof(RemoteAccess111FileArea)},
        .readFileArea = FileAreaOf<RemoteAccess111FileArea, ReadRemoteAccess111FileArea>,
        .msgAreas = {.name = "MESSAGES.RA", .recordLength = sizeof(RemoteAccess111MsgArea)},
        .readMsgArea = MsgAreaOf<RemoteAccess111MsgArea, ReadRemoteAccess111MsgArea>},
    PackageFormat{.type = BbsType::QuickBbs285Hudson,
                  .storage = &kFixedRecords,
                  .fileAreas = {.name = "FILECFG.DAT", .recordLength = sizeof(QuickBbsFileArea)},
                  .readFileArea = FileAreaOf<QuickBbsFileArea, ReadQuickBbsFileArea>,
                  .msgAreas = {.name = "MSGCFG.DAT", .recordLength = sizeof(QuickBbsMsgArea)},
                  .readMsgArea = MsgAreaOf<QuickBbsMsgArea, ReadQuickBbsHudsonMsgArea>},
    PackageFormat{.type = BbsType::QuickBbs285GoldBase,
                  .storage = &kFixedRecords,
                  .fileAreas = {.name = "FILECFG.DAT", .recordLength = sizeof(QuickBbsFileArea)},
                  .readFileArea = FileAreaOf<QuickBbsFileArea, ReadQuickBbsFileArea>,
                  .msgAreas = {.name = "MSGCFG.DAT", .recordLength = sizeof(QuickBbsMsgArea)},
                  .readMsgArea = MsgAreaOf<QuickBbsMsgArea, ReadQuickBbsGoldBaseMsgArea>},
    PackageFormat{
        .type = BbsType::Concord001,
        .storage = &kConcordRecords,
        .fileAreas = {.name = "FAREAS.DAT", .recordLength = kConcordDefaultFileAreaLength},
        .readFileArea = FileAreaOf<ConcordFileArea, ReadConcordFileArea>,
        .msgAreas = {.name = "MAREAS.DAT", .recordLength = kConcordDefaultMsgAreaLength},
        .readMsgArea = MsgAreaOf<ConcordMsgArea, ReadConcordMsgArea>},
    PackageFormat{.type = BbsType::ProBoard216,
                  .storage = &kFixedRecords,
                  .fileAreas = {.name = "FILECFG.PRO", .recordLength = sizeof(ProBoardFileArea)},
                  .readFileArea = FileAreaOf<ProBoardFileArea, ReadProBoardFileArea>,
                  .msgAreas = {.name = "MESSAGES.PB", .recordLength = sizeof(ProBoardMsgArea)},
                  .readMsgArea = MsgAreaOf<ProBoardMsgArea, ReadProBoardMsgArea>},
    PackageFormat{.type = BbsType::LoraBbs240,
                  .storage = &kFixedRecords,
                  .fileAreas = {.name = "SYSFILE.DAT", .recordLength = sizeof(LoraBbs240FileArea)},
                  .readFileArea = FileAreaOf<LoraBbs240FileArea, ReadLoraBbs240FileArea>,
                  .msgAreas = {.name = "SYSMSG.DAT", .recordLength = sizeof(LoraBbs240MsgArea)},
                  .readMsgArea = MsgAreaOf<LoraBbs240MsgArea, ReadLoraBbs240MsgArea>},
    PackageFormat{.type = BbsType::Maximus202,
                  .storage = &kControlFiles,
                  .fileAreas = {.name = "FILEAREA.CTL", .recordLength = 0},
                  .msgAreas = {.name = "MSGAREA.CTL", .recordLength = 0}},
    PackageFormat{.type = BbsType::Maximus301,
                  .storage = &kControlFiles,
                  .fileAreas = {.name = "FILEAREA.CTL", .recordLength = 0},
                  .msgAreas = {.name = "MSGAREA.CTL", .recordLength = 0}},
    PackageFormat{.type = BbsType::LoraBbs299,
                  .storage = &kFixedRecords,
                  .fileAreas = {.name = "FILE.DAT", .recordLength = sizeof(LoraBbs299FileArea)},
                  .readFileArea = FileAreaOf<LoraBbs299FileArea, ReadLoraBbs299FileArea>,
                  .msgAreas = {.name = "MSG.DAT", .recordLength = sizeof(LoraBbs299MsgArea)},
                  .readMsgArea = MsgAreaOf<LoraBbs299MsgArea, ReadLoraBbs299MsgArea>},
    PackageFormat{.type = BbsType::EzyCom,
                  .storage = &kFixedRecords,
                  .fileAreas = {.name = "FILES.EZY", .recordLength = sizeof(EzyComFileArea)},
                  .readFileArea = FileAreaOf<EzyComFileArea, ReadEzyComFileArea>,
                  .msgAreas = {.name = "MESSAGES.EZY", .recordLength = sizeof(EzyComMsgArea)},
                  .readMsgArea = MsgAreaOf<EzyComMsgArea, ReadEzyComMsgArea>,
                  .companion = {.name = "FILEPATH.EZY", .recordLength = sizeof(EzyComFilePath)}},
    PackageFormat{.type = BbsType::Telegard302,
                  .storage = &kFixedRecords,
                  .fileAreas = {.name = "FAREAS.DAT", .recordLength = sizeof(TelegardFileArea)},
                  .readFileArea = FileAreaOf<TelegardFileArea, ReadTelegard302FileArea>,
                  .msgAreas = {.name = "MAREAS.DAT", .recordLength = sizeof(TelegardMsgArea)},
                  .readMsgArea = MsgAreaOf<TelegardMsgArea, ReadTelegardMsgArea>},
    PackageFormat{.type = BbsType::Telegard309,
                  .storage = &kFixedRecords,
                  .fileAreas = {.name = "FAREAS.DAT", .recordLength = sizeof(TelegardFileArea)},
                  .readFileArea = FileAreaOf<TelegardFileArea, ReadTelegard309FileArea>,
                  .msgAreas = {.name = "MAREAS.DAT", .recordLength = sizeof(TelegardMsgArea)},
                  .readMsgArea = MsgAreaOf<TelegardMsgArea, ReadTelegardMsgArea>},
};
// The array takes its size from its rows, so adding or dropping a package stops the build until
// this number is changed too. Just the count is checked: a code entered twice or a row out of
// order still compiles, and with a duplicate the lookup would return the earlier row and never
// reach the later one.
static_assert(kPackages.size() == 16, "sixteen package versions");

}  // namespace

// Takes the raw number rather than a BbsType, so a code that matches no package can be passed in
// and is answered with null. The result points into the constant table: it stays valid for the
// whole run and must not be freed. A found row can still have null readers, as both Maximus rows
// do, so a caller has to check them or go by the row's storage before calling one.
const PackageFormat* FindPackageFormat(std::int16_t bbsType) {
  // The loop variable has to stay a reference. With a copy, the address returned below would point
  // at a local that is gone once the function returns.
  for (const PackageFormat& package : kPackages) {
    // Codes are compared, not used as an index, because the gaps at 7 and 14 shift the rows: code
    // 8 (Concord) is at index 7 and code 15 (EzyCom) at index 13. Indexing by code would pick the
    // wrong package from 8 on and run past the end at 16 and 17.
    if (Code(package.type) == bbsType) return &package;
  }
  // No row stands in as a default, since reading the files with another package's layout would
  // turn unrelated bytes into area names and levels.
  return nullptr;
}

}  // namespace vyr::bbsimport
