#pragma once
// The nine record files of the configuration: their codes, names and record
// sizes, and the layout of every record, each declared once with its size
// and the offset of every field checked at compile time. A record file is
// an array of records without header. Lists, bulletins and user messages
// store a definition part followed by the 1024-byte area selection.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "config/code_names.hpp"
#include "config/config_record.hpp"
#include "config/field_catalogue.hpp"
#include "dates/date_orders.hpp"
#include "fileutil/archive_types.hpp"

namespace vyr::config {

// The configuration's files. Code 6 names no file.
enum class ConfigFile : int {
  MainFile = -1,  // "CONFIG.VYR"
  ListsFile = 0,
  DatedArchivesFile = 1,
  EnforceFile = 2,
  LogsFile = 3,
  FileAreasFile = 4,
  BulletinsFile = 5,
  UserMessagesFile = 7,
  MsgAreasFile = 8,
  MaintFile = 9,
};

// 8192 on/off bits, one per area number 0..8191: the bit for area n is bit
// n mod 16 of the little-endian word n / 16, so area 0 is bit 0 of byte 0
// and area 8191 bit 7 of byte 1023.
constexpr int kSelectableAreas = 8192;
struct AreaSelection {
  std::array<U16, kSelectableAreas / 16> words;
};
static_assert(sizeof(AreaSelection) == 1024);
static_assert(offsetof(AreaSelection, words) == 0);

// Yes/no fields are s16 holding 1 or 0. Every record has `deleted` (0 live,
// anything else deleted: dropped by packing); all but the two area records
// have `enabled`.

// ListRecord, definition part (610 bytes), one file listing to generate.
//    0 listingType s16      2 textListPath  43 compressedListPath
//   84 headerFile  125 footerFile  166 areaHeaderFile  207 areaFooterFile  (text[41])
//  248 reserved[41]  289 createCompressed  291 compressionFormat
//  293 deleteTextAfterCompress  295 maximumAge  297 enabled  299 deleted
//  301 ageDate  303 includeComments  305 fileCount f64  313 totalBytes f64
//  321 totalDownloads f64  329 entryFormat text[55]  384 reserved[226]
enum class ListingType : std::int16_t { AllFiles = 0, NewFiles = 1 };  // any non-zero: new files
enum class ListAgeDate : std::int16_t { FileDate = 0, UploadDate = 1 };
struct ListRecord {
  S16 listingType;  // ListingType
  Text<41> textListPath;
  Text<41> compressedListPath;
  Text<41> headerFile;
  Text<41> footerFile;
  Text<41> areaHeaderFile;
  Text<41> areaFooterFile;
  Reserved<41> reserved1;
  S16 createCompressed;
  S16 compressionFormat;  // archive type
  S16 deleteTextAfterCompress;
  S16 maximumAge;  // days, new-files lists
  S16 enabled;
  S16 deleted;
  S16 ageDate;  // ListAgeDate
  S16 includeComments;
  F64 fileCount;
  F64 totalBytes;
  F64 totalDownloads;
  Text<55> entryFormat;
  Reserved<226> reserved2;
};
static_assert(sizeof(ListRecord) == 610);
static_assert(offsetof(ListRecord, listingType) == 0);
static_assert(offsetof(ListRecord, textListPath) == 2);
static_assert(offsetof(ListRecord, compressedListPath) == 43);
static_assert(offsetof(ListRecord, headerFile) == 84);
static_assert(offsetof(ListRecord, footerFile) == 125);
static_assert(offsetof(ListRecord, areaHeaderFile) == 166);
static_assert(offsetof(ListRecord, areaFooterFile) == 207);
static_assert(offsetof(ListRecord, reserved1) == 248);
static_assert(offsetof(ListRecord, createCompressed) == 289);
static_assert(offsetof(ListRecord, compressionFormat) == 291);
static_assert(offsetof(ListRecord, deleteTextAfterCompress) == 293);
static_assert(offsetof(ListRecord, maximumAge) == 295);
static_assert(offsetof(ListRecord, enabled) == 297);
static_assert(offsetof(ListRecord, deleted) == 299);
static_assert(offsetof(ListRecord, ageDate) == 301);
static_assert(offsetof(ListRecord, includeComments) == 303);
static_assert(offsetof(ListRecord, fileCount) == 305);
static_assert(offsetof(ListRecord, totalBytes) == 313);
static_assert(offsetof(ListRecord, totalDownloads) == 321);
static_assert(offsetof(ListRecord, entryFormat) == 329);
static_assert(offsetof(ListRecord, reserved2) == 384);

inline constexpr auto kListRecordFields = std::to_array<FieldInfo>({
    VYR_FIELD(ListRecord, listingType, &kListingTypes),
    VYR_FIELD(ListRecord, textListPath),
    VYR_FIELD(ListRecord, compressedListPath),
    VYR_FIELD(ListRecord, headerFile),
    VYR_FIELD(ListRecord, footerFile),
    VYR_FIELD(ListRecord, areaHeaderFile),
    VYR_FIELD(ListRecord, areaFooterFile),
    VYR_FIELD(ListRecord, createCompressed, &kYesNo),
    VYR_FIELD(ListRecord, compressionFormat, &fileutil::kArchiveTypes),
    VYR_FIELD(ListRecord, deleteTextAfterCompress, &kYesNo),
    VYR_FIELD(ListRecord, maximumAge),
    VYR_FIELD(ListRecord, enabled, &kYesNo),
    VYR_FIELD(ListRecord, deleted),
    VYR_FIELD(ListRecord, ageDate, &kListAgeDates),
    VYR_FIELD(ListRecord, includeComments, &kYesNo),
    VYR_FIELD(ListRecord, fileCount),
    VYR_FIELD(ListRecord, totalBytes),
    VYR_FIELD(ListRecord, totalDownloads),
    VYR_FIELD(ListRecord, entryFormat),
});
inline constexpr RecordCatalogue kListRecordCatalogue{"ListRecord", sizeof(ListRecord),
                                                      kListRecordFields};
static_assert(IsWellFormed(kListRecordCatalogue));

// The entry format a new list record starts with.
constexpr std::string_view kDefaultEntryFormat = " @FILENAME<<<<@ @SIZE>>>>>@ @DATE@ @DLS@ @DESC@";

// DatedArchiveRecord (153 bytes), a file to compress into dated archives or keep trimmed.
//    0 sourceFiles text[41]  41 targetDirectory text[41]  82 namePrefix text[3]
//   85 compressionFormat  87 dateFormat  89 deleteSource  91 addToMonthly
//   93 deleteDailyAfterMonthly  95 enabled  97 deleted  99 kind  101 dayToRun
//  103 sizeLimit  105 reserved[48]
enum class DatedArchiveKind : std::int16_t {  // other values count as Normal
  Normal = 0,
  JulianRename = 1,
  JulianCompress = 2,
  SizeLimit = 3,
};
constexpr std::int16_t kEveryDay = 7;  // dayToRun: 0 Sunday .. 6 Saturday, 7 (or other) every day
struct DatedArchiveRecord {
  Text<41> sourceFiles;  // wildcards allowed
  Text<41> targetDirectory;
  Text<3> namePrefix;     // first two letters of the archive name
  S16 compressionFormat;  // archive type
  S16 dateFormat;         // date order
  S16 deleteSource;
  S16 addToMonthly;
  S16 deleteDailyAfterMonthly;
  S16 enabled;
  S16 deleted;
  S16 kind;  // DatedArchiveKind
  S16 dayToRun;
  S16 sizeLimit;  // kilobytes, kind SizeLimit only
  Reserved<48> reserved;
};
static_assert(sizeof(DatedArchiveRecord) == 153);
static_assert(offsetof(DatedArchiveRecord, sourceFiles) == 0);
static_assert(offsetof(DatedArchiveRecord, targetDirectory) == 41);
static_assert(offsetof(DatedArchiveRecord, namePrefix) == 82);
static_assert(offsetof(DatedArchiveRecord, compressionFormat) == 85);
static_assert(offsetof(DatedArchiveRecord, dateFormat) == 87);
static_assert(offsetof(DatedArchiveRecord, deleteSource) == 89);
static_assert(offsetof(DatedArchiveRecord, addToMonthly) == 91);
static_assert(offsetof(DatedArchiveRecord, deleteDailyAfterMonthly) == 93);
static_assert(offsetof(DatedArchiveRecord, enabled) == 95);
static_assert(offsetof(DatedArchiveRecord, deleted) == 97);
static_assert(offsetof(DatedArchiveRecord, kind) == 99);
static_assert(offsetof(DatedArchiveRecord, dayToRun) == 101);
static_assert(offsetof(DatedArchiveRecord, sizeLimit) == 103);
static_assert(offsetof(DatedArchiveRecord, reserved) == 105);

inline constexpr auto kDatedArchiveRecordFields = std::to_array<FieldInfo>({
    VYR_FIELD(DatedArchiveRecord, sourceFiles),
    VYR_FIELD(DatedArchiveRecord, targetDirectory),
    VYR_FIELD(DatedArchiveRecord, namePrefix),
    VYR_FIELD(DatedArchiveRecord, compressionFormat, &fileutil::kArchiveTypes),
    VYR_FIELD(DatedArchiveRecord, dateFormat, &dates::kDateOrders),
    VYR_FIELD(DatedArchiveRecord, deleteSource, &kYesNo),
    VYR_FIELD(DatedArchiveRecord, addToMonthly, &kYesNo),
    VYR_FIELD(DatedArchiveRecord, deleteDailyAfterMonthly, &kYesNo),
    VYR_FIELD(DatedArchiveRecord, enabled, &kYesNo),
    VYR_FIELD(DatedArchiveRecord, deleted),
    VYR_FIELD(DatedArchiveRecord, kind, &kDatedArchiveKinds),
    VYR_FIELD(DatedArchiveRecord, dayToRun, &kRunDays),
    VYR_FIELD(DatedArchiveRecord, sizeLimit),
});
inline constexpr RecordCatalogue kDatedArchiveRecordCatalogue{
    "DatedArchiveRecord", sizeof(DatedArchiveRecord), kDatedArchiveRecordFields};
static_assert(IsWellFormed(kDatedArchiveRecordCatalogue));

// EnforceRecord (175 bytes), a ratio or subscription rule for one security level.
//    0 fromSecurity u16  2 toSecurity u16  4 number s32  8 userMessageFile text[81]
//   89 kind  91 secondTerm s32  95 comparison  97 subscriptionDays
//   99 userMessageArea  101 sysopMessageArea  103 sysopMessageFile text[68]
//  171 enabled  173 deleted
enum class EnforceKind : std::int16_t {
  Uploads = 0,
  Downloads = 1,
  Posts = 2,
  Calls = 3,
  FileRatio = 4,      // upload:download by files
  KilobyteRatio = 5,  // upload:download by kilobytes
  PostCallRatio = 6,
  Subscription = 7,
};
enum class EnforceComparison : std::int16_t { GreaterThan = 0, LessThan = 1 };  // other: 0
struct EnforceRecord {
  U16 fromSecurity;
  U16 toSecurity;
  S32 number;  // number to enforce, or the first term of a ratio
  Text<81> userMessageFile;
  S16 kind;        // EnforceKind
  S32 secondTerm;  // ratios only
  S16 comparison;  // EnforceComparison
  S16 subscriptionDays;
  S16 userMessageArea;
  S16 sysopMessageArea;
  Text<68> sysopMessageFile;
  S16 enabled;
  S16 deleted;
};
static_assert(sizeof(EnforceRecord) == 175);
static_assert(offsetof(EnforceRecord, fromSecurity) == 0);
static_assert(offsetof(EnforceRecord, toSecurity) == 2);
static_assert(offsetof(EnforceRecord, number) == 4);
static_assert(offsetof(EnforceRecord, userMessageFile) == 8);
static_assert(offsetof(EnforceRecord, kind) == 89);
static_assert(offsetof(EnforceRecord, secondTerm) == 91);
static_assert(offsetof(EnforceRecord, comparison) == 95);
static_assert(offsetof(EnforceRecord, subscriptionDays) == 97);
static_assert(offsetof(EnforceRecord, userMessageArea) == 99);
static_assert(offsetof(EnforceRecord, sysopMessageArea) == 101);
static_assert(offsetof(EnforceRecord, sysopMessageFile) == 103);
static_assert(offsetof(EnforceRecord, enabled) == 171);
static_assert(offsetof(EnforceRecord, deleted) == 173);

inline constexpr auto kEnforceRecordFields = std::to_array<FieldInfo>({
    VYR_FIELD(EnforceRecord, fromSecurity),
    VYR_FIELD(EnforceRecord, toSecurity),
    VYR_FIELD(EnforceRecord, number),
    VYR_FIELD(EnforceRecord, userMessageFile),
    VYR_FIELD(EnforceRecord, kind, &kEnforceKinds),
    VYR_FIELD(EnforceRecord, secondTerm),
    VYR_FIELD(EnforceRecord, comparison, &kEnforceComparisons),
    VYR_FIELD(EnforceRecord, subscriptionDays),
    VYR_FIELD(EnforceRecord, userMessageArea),
    VYR_FIELD(EnforceRecord, sysopMessageArea),
    VYR_FIELD(EnforceRecord, sysopMessageFile),
    VYR_FIELD(EnforceRecord, enabled, &kYesNo),
    VYR_FIELD(EnforceRecord, deleted),
});
inline constexpr RecordCatalogue kEnforceRecordCatalogue{"EnforceRecord", sizeof(EnforceRecord),
                                                         kEnforceRecordFields};
static_assert(IsWellFormed(kEnforceRecordCatalogue));

// LogFileRecord (145 bytes), a log file of the BBS or mailer.
//   0 path text[41]  41 format  43 enabled  45 deleted  47 lastLineCrc u32
//  51 lastLength u32  55 reserved[90]
enum class LogFormat : std::int16_t {  // 4, 14 and values outside 0..22 count as RemoteAccess
  RemoteAccess = 0,
  QuickBBS = 1,
  SuperBBS = 2,
  ProBoard = 3,
  FrontDoor = 5,
  InterMail = 6,
  DBridge = 7,
  BinkleyTerm = 8,
  PortalOfPower = 9,
  SilverXpress = 10,
  BlueWave = 11,
  JcQwk = 12,
  Concord = 13,
  Lora = 15,
  MainDoor = 16,
  Maximus = 17,
  Xenia = 18,
  McMail = 19,
  Olms = 20,
  EzyCom = 21,
  Telegard = 22,
};
struct LogFileRecord {
  Text<41> path;
  S16 format;  // LogFormat
  S16 enabled;
  S16 deleted;
  U32 lastLineCrc;  // check value of the last non-empty line when last processed
  U32 lastLength;   // length of the log file then
  Reserved<90> reserved;
};
static_assert(sizeof(LogFileRecord) == 145);
static_assert(offsetof(LogFileRecord, path) == 0);
static_assert(offsetof(LogFileRecord, format) == 41);
static_assert(offsetof(LogFileRecord, enabled) == 43);
static_assert(offsetof(LogFileRecord, deleted) == 45);
static_assert(offsetof(LogFileRecord, lastLineCrc) == 47);
static_assert(offsetof(LogFileRecord, lastLength) == 51);
static_assert(offsetof(LogFileRecord, reserved) == 55);

inline constexpr auto kLogFileRecordFields = std::to_array<FieldInfo>({
    VYR_FIELD(LogFileRecord, path),
    VYR_FIELD(LogFileRecord, format, &kLogFormats),
    VYR_FIELD(LogFileRecord, enabled, &kYesNo),
    VYR_FIELD(LogFileRecord, deleted),
    VYR_FIELD(LogFileRecord, lastLineCrc),
    VYR_FIELD(LogFileRecord, lastLength),
});
inline constexpr RecordCatalogue kLogFileRecordCatalogue{"LogFileRecord", sizeof(LogFileRecord),
                                                         kLogFileRecordFields};
static_assert(IsWellFormed(kLogFileRecordCatalogue));

// FileAreaRecord (653 bytes), one file area. Record 0 of the file is the
// template new areas start from.
//    0 name text[41]  41 tagCrc u32  45 tag text[16]  61 reserved[62]
//  123 security u32  127 storageType  129 oldAgeDays  131 moveOldToArea
//  133 rearchiveFormat  135 sortMethod  137 cdromListFormat  139 flags u16
//  141 rearchiveAlways  143 honourSecured  145 deleted  147 bbsAreaNumber
//  149 .. 193 s16 switches and codes (below)
//  195 downloadDirectory text[129]  324 fileListPath text[329]
enum FileAreaFlag : std::uint16_t {
  kAreaOnCdrom = 0x0001,
  kAreaHasPassword = 0x0002,
  kAreaMovesOldFiles = 0x0004,  // clear: old files are deleted
};
inline constexpr auto kFileAreaFlagNames = std::to_array<CodeName>({
    {kAreaOnCdrom, "On CD-ROM"},
    {kAreaHasPassword, "Password"},
    {kAreaMovesOldFiles, "Moves old files"},
});
inline constexpr CodeTable kFileAreaFlags{"file area flag", kFileAreaFlagNames};
struct FileAreaRecord {
  Text<41> name;
  U32 tagCrc;    // check value of the area tag (LoraBBS 2.99)
  Text<16> tag;  // area tag (LoraBBS 2.99)
  Reserved<62> reserved;
  U32 security;
  S16 storageType;  // file base type
  S16 oldAgeDays;
  S16 moveOldToArea;
  S16 rearchiveFormat;  // archive type
  S16 sortMethod;
  S16 cdromListFormat;
  U16 flags;  // FileAreaFlag bits
  S16 rearchiveAlways;
  S16 honourSecured;
  S16 deleted;
  S16 bbsAreaNumber;
  S16 sortTitles;
  S16 addListHeaders;
  S16 adoptMissing;
  S16 removeMissing;
  S16 maintainOld;
  S16 backupLists;
  S16 packDatabase;
  S16 rearchive;
  S16 addComments;
  S16 scanViruses;
  S16 importDescriptions;
  S16 exportDescriptions;
  S16 importFilesBbs;
  S16 exportFilesBbs;
  S16 countBbsDownloads;
  S16 countMailerDownloads;
  S16 importGifInfo;
  S16 filterGraphics;
  S16 moveUndescribed;
  S16 undescribedArea;
  S16 compressTextFiles;
  S16 textCompressionFormat;  // archive type
  S16 ageFromUploadDate;
  Text<129> downloadDirectory;
  Text<329> fileListPath;  // FILES.BBS or the file database
};
static_assert(sizeof(FileAreaRecord) == 653);
static_assert(offsetof(FileAreaRecord, name) == 0);
static_assert(offsetof(FileAreaRecord, tagCrc) == 41);
static_assert(offsetof(FileAreaRecord, tag) == 45);
static_assert(offsetof(FileAreaRecord, reserved) == 61);
static_assert(offsetof(FileAreaRecord, security) == 123);
static_assert(offsetof(FileAreaRecord, storageType) == 127);
static_assert(offsetof(FileAreaRecord, oldAgeDays) == 129);
static_assert(offsetof(FileAreaRecord, moveOldToArea) == 131);
static_assert(offsetof(FileAreaRecord, rearchiveFormat) == 133);
static_assert(offsetof(FileAreaRecord, sortMethod) == 135);
static_assert(offsetof(FileAreaRecord, cdromListFormat) == 137);
static_assert(offsetof(FileAreaRecord, flags) == 139);
static_assert(offsetof(FileAreaRecord, rearchiveAlways) == 141);
static_assert(offsetof(FileAreaRecord, honourSecured) == 143);
static_assert(offsetof(FileAreaRecord, deleted) == 145);
static_assert(offsetof(FileAreaRecord, bbsAreaNumber) == 147);
static_assert(offsetof(FileAreaRecord, sortTitles) == 149);
static_assert(offsetof(FileAreaRecord, addListHeaders) == 151);
static_assert(offsetof(FileAreaRecord, adoptMissing) == 153);
static_assert(offsetof(FileAreaRecord, removeMissing) == 155);
static_assert(offsetof(FileAreaRecord, maintainOld) == 157);
static_assert(offsetof(FileAreaRecord, backupLists) == 159);
static_assert(offsetof(FileAreaRecord, packDatabase) == 161);
static_assert(offsetof(FileAreaRecord, rearchive) == 163);
static_assert(offsetof(FileAreaRecord, addComments) == 165);
static_assert(offsetof(FileAreaRecord, scanViruses) == 167);
static_assert(offsetof(FileAreaRecord, importDescriptions) == 169);
static_assert(offsetof(FileAreaRecord, exportDescriptions) == 171);
static_assert(offsetof(FileAreaRecord, importFilesBbs) == 173);
static_assert(offsetof(FileAreaRecord, exportFilesBbs) == 175);
static_assert(offsetof(FileAreaRecord, countBbsDownloads) == 177);
static_assert(offsetof(FileAreaRecord, countMailerDownloads) == 179);
static_assert(offsetof(FileAreaRecord, importGifInfo) == 181);
static_assert(offsetof(FileAreaRecord, filterGraphics) == 183);
static_assert(offsetof(FileAreaRecord, moveUndescribed) == 185);
static_assert(offsetof(FileAreaRecord, undescribedArea) == 187);
static_assert(offsetof(FileAreaRecord, compressTextFiles) == 189);
static_assert(offsetof(FileAreaRecord, textCompressionFormat) == 191);
static_assert(offsetof(FileAreaRecord, ageFromUploadDate) == 193);
static_assert(offsetof(FileAreaRecord, downloadDirectory) == 195);
static_assert(offsetof(FileAreaRecord, fileListPath) == 324);

inline constexpr auto kFileAreaRecordFields = std::to_array<FieldInfo>({
    VYR_FIELD(FileAreaRecord, name),
    VYR_FIELD(FileAreaRecord, tagCrc),
    VYR_FIELD(FileAreaRecord, tag),
    VYR_FIELD(FileAreaRecord, security),
    VYR_FIELD(FileAreaRecord, storageType, &kFileBaseTypes),
    VYR_FIELD(FileAreaRecord, oldAgeDays),
    VYR_FIELD(FileAreaRecord, moveOldToArea),
    VYR_FIELD(FileAreaRecord, rearchiveFormat, &fileutil::kArchiveTypes),
    VYR_FIELD(FileAreaRecord, sortMethod, &kSortOrders),
    VYR_FIELD(FileAreaRecord, cdromListFormat, &kListFormats),
    WithBits(VYR_FIELD(FileAreaRecord, flags), kFileAreaFlags),
    VYR_FIELD(FileAreaRecord, rearchiveAlways, &kYesNo),
    VYR_FIELD(FileAreaRecord, honourSecured, &kYesNo),
    VYR_FIELD(FileAreaRecord, deleted),
    VYR_FIELD(FileAreaRecord, bbsAreaNumber),
    VYR_FIELD(FileAreaRecord, sortTitles, &kYesNo),
    VYR_FIELD(FileAreaRecord, addListHeaders, &kYesNo),
    VYR_FIELD(FileAreaRecord, adoptMissing, &kYesNo),
    VYR_FIELD(FileAreaRecord, removeMissing, &kYesNo),
    VYR_FIELD(FileAreaRecord, maintainOld, &kYesNo),
    VYR_FIELD(FileAreaRecord, backupLists, &kYesNo),
    VYR_FIELD(FileAreaRecord, packDatabase, &kYesNo),
    VYR_FIELD(FileAreaRecord, rearchive, &kYesNo),
    VYR_FIELD(FileAreaRecord, addComments, &kYesNo),
    VYR_FIELD(FileAreaRecord, scanViruses, &kYesNo),
    VYR_FIELD(FileAreaRecord, importDescriptions, &kYesNo),
    VYR_FIELD(FileAreaRecord, exportDescriptions, &kYesNo),
    VYR_FIELD(FileAreaRecord, importFilesBbs, &kYesNo),
    VYR_FIELD(FileAreaRecord, exportFilesBbs, &kYesNo),
    VYR_FIELD(FileAreaRecord, countBbsDownloads, &kYesNo),
    VYR_FIELD(FileAreaRecord, countMailerDownloads, &kYesNo),
    VYR_FIELD(FileAreaRecord, importGifInfo, &kYesNo),
    VYR_FIELD(FileAreaRecord, filterGraphics, &kYesNo),
    VYR_FIELD(FileAreaRecord, moveUndescribed, &kYesNo),
    VYR_FIELD(FileAreaRecord, undescribedArea),
    VYR_FIELD(FileAreaRecord, compressTextFiles, &kYesNo),
    VYR_FIELD(FileAreaRecord, textCompressionFormat, &fileutil::kArchiveTypes),
    VYR_FIELD(FileAreaRecord, ageFromUploadDate, &kYesNo),
    VYR_FIELD(FileAreaRecord, downloadDirectory),
    VYR_FIELD(FileAreaRecord, fileListPath),
});
inline constexpr RecordCatalogue kFileAreaRecordCatalogue{"FileAreaRecord", sizeof(FileAreaRecord),
                                                          kFileAreaRecordFields};
static_assert(IsWellFormed(kFileAreaRecordCatalogue));

// The name of record 0 of an upgraded file-area file.
constexpr std::string_view kDefaultsAreaName = "DEFAULTS FOR NEW AREAS";

// MsgAreaRecord (459 bytes), one message area.
//    0 name text[41]  41 reserved[81]  122 security u16  124 baseType
//  126 board  128 deleted  130 path text[329]
struct MsgAreaRecord {
  Text<41> name;
  Reserved<81> reserved;
  U16 security;
  S16 baseType;  // message base type
  S16 board;
  S16 deleted;
  Text<329> path;
};
static_assert(sizeof(MsgAreaRecord) == 459);
static_assert(offsetof(MsgAreaRecord, name) == 0);
static_assert(offsetof(MsgAreaRecord, reserved) == 41);
static_assert(offsetof(MsgAreaRecord, security) == 122);
static_assert(offsetof(MsgAreaRecord, baseType) == 124);
static_assert(offsetof(MsgAreaRecord, board) == 126);
static_assert(offsetof(MsgAreaRecord, deleted) == 128);
static_assert(offsetof(MsgAreaRecord, path) == 130);

inline constexpr auto kMsgAreaRecordFields = std::to_array<FieldInfo>({
    VYR_FIELD(MsgAreaRecord, name),
    VYR_FIELD(MsgAreaRecord, security),
    VYR_FIELD(MsgAreaRecord, baseType, &kMsgBaseTypes),
    VYR_FIELD(MsgAreaRecord, board),
    VYR_FIELD(MsgAreaRecord, deleted),
    VYR_FIELD(MsgAreaRecord, path),
});
inline constexpr RecordCatalogue kMsgAreaRecordCatalogue{"MsgAreaRecord", sizeof(MsgAreaRecord),
                                                         kMsgAreaRecordFields};
static_assert(IsWellFormed(kMsgAreaRecordCatalogue));

// BulletinRecord, definition part (321 bytes), one bulletin to generate.
//    0 kind  2 reserved[2]  4 maximumEntries  6 reserved[18]  24 fileName text[41]
//   65 options u16  67 enabled  69 deleted  71 dataFile text[9]
//   80 templateFile text[41]  121 reserved[200]
enum class BulletinKind : std::int16_t {
  TopUploadersByFiles = 0,
  TopUploadersByKilobytes = 1,
  TopDownloadersByFiles = 2,
  TopDownloadersByKilobytes = 3,
  TopFileRatio = 4,
  TopKilobyteRatio = 5,
  TopPosters = 6,
  TopCallers = 7,
  TopPostCallRatio = 8,
  MostDownloadedFiles = 20,
  FileAreaOverview = 21,
  MessageBaseOverview = 30,
  MostPopularDoors = 40,
  DailyDownloads = 50,
  DailyUploads = 60,
  UserListing = 70,
  TodaysCalls = 71,
  TodaysBirthdays = 72,
  TodaysExpiries = 73,
};
enum BulletinOption : std::uint16_t {
  kIncludeSysop = 0x0001,
  kCreateAscii = 0x0002,   // .ASC
  kCreateAnsi = 0x0004,    // .ANS
  kCreateAvatar = 0x0008,  // .AVT
};
inline constexpr auto kBulletinOptionNames = std::to_array<CodeName>({
    {kIncludeSysop, "Include sysop"},
    {kCreateAscii, "ASCII"},
    {kCreateAnsi, "ANSI"},
    {kCreateAvatar, "AVATAR"},
});
inline constexpr CodeTable kBulletinOptions{"bulletin option", kBulletinOptionNames};
struct BulletinRecord {
  S16 kind;  // BulletinKind
  Reserved<2> reserved1;
  S16 maximumEntries;
  Reserved<18> reserved2;
  Text<41> fileName;
  U16 options;  // BulletinOption bits
  S16 enabled;
  S16 deleted;
  Text<9> dataFile;  // door and message overviews: no path, no extension
  Text<41> templateFile;
  Reserved<200> reserved3;
};
static_assert(sizeof(BulletinRecord) == 321);
static_assert(offsetof(BulletinRecord, kind) == 0);
static_assert(offsetof(BulletinRecord, reserved1) == 2);
static_assert(offsetof(BulletinRecord, maximumEntries) == 4);
static_assert(offsetof(BulletinRecord, reserved2) == 6);
static_assert(offsetof(BulletinRecord, fileName) == 24);
static_assert(offsetof(BulletinRecord, options) == 65);
static_assert(offsetof(BulletinRecord, enabled) == 67);
static_assert(offsetof(BulletinRecord, deleted) == 69);
static_assert(offsetof(BulletinRecord, dataFile) == 71);
static_assert(offsetof(BulletinRecord, templateFile) == 80);
static_assert(offsetof(BulletinRecord, reserved3) == 121);

inline constexpr auto kBulletinRecordFields = std::to_array<FieldInfo>({
    VYR_FIELD(BulletinRecord, kind, &kBulletinKinds),
    VYR_FIELD(BulletinRecord, maximumEntries),
    VYR_FIELD(BulletinRecord, fileName),
    WithBits(VYR_FIELD(BulletinRecord, options), kBulletinOptions),
    VYR_FIELD(BulletinRecord, enabled, &kYesNo),
    VYR_FIELD(BulletinRecord, deleted),
    VYR_FIELD(BulletinRecord, dataFile),
    VYR_FIELD(BulletinRecord, templateFile),
});
inline constexpr RecordCatalogue kBulletinRecordCatalogue{"BulletinRecord", sizeof(BulletinRecord),
                                                          kBulletinRecordFields};
static_assert(IsWellFormed(kBulletinRecordCatalogue));

// UserMessageRecord, definition part (150 bytes), a message posted automatically.
//    0 kind  2 reserved[2]  4 minimumCredit  6 postZeroCredit  8 daysBeforeExpiry
//   10 userMessageArea  12 sysopMessageArea  14 userMessageFile text[41]
//   55 sysopMessageFile text[41]  96 reserved[50]  146 deleted  148 enabled
enum class UserMessageKind : std::int16_t {
  NewUser = 0,
  Uploads = 1,
  LostCarrier = 2,
  Birthday = 3,
  SubscriptionExpiry = 4,
  LowCredit = 5,
};
struct UserMessageRecord {
  S16 kind;  // UserMessageKind
  Reserved<2> reserved1;
  S16 minimumCredit;     // LowCredit
  S16 postZeroCredit;    // LowCredit
  S16 daysBeforeExpiry;  // SubscriptionExpiry
  S16 userMessageArea;
  S16 sysopMessageArea;
  Text<41> userMessageFile;
  Text<41> sysopMessageFile;
  Reserved<50> reserved2;
  S16 deleted;
  S16 enabled;
};
static_assert(sizeof(UserMessageRecord) == 150);
static_assert(offsetof(UserMessageRecord, kind) == 0);
static_assert(offsetof(UserMessageRecord, reserved1) == 2);
static_assert(offsetof(UserMessageRecord, minimumCredit) == 4);
static_assert(offsetof(UserMessageRecord, postZeroCredit) == 6);
static_assert(offsetof(UserMessageRecord, daysBeforeExpiry) == 8);
static_assert(offsetof(UserMessageRecord, userMessageArea) == 10);
static_assert(offsetof(UserMessageRecord, sysopMessageArea) == 12);
static_assert(offsetof(UserMessageRecord, userMessageFile) == 14);
static_assert(offsetof(UserMessageRecord, sysopMessageFile) == 55);
static_assert(offsetof(UserMessageRecord, reserved2) == 96);
static_assert(offsetof(UserMessageRecord, deleted) == 146);
static_assert(offsetof(UserMessageRecord, enabled) == 148);

inline constexpr auto kUserMessageRecordFields = std::to_array<FieldInfo>({
    VYR_FIELD(UserMessageRecord, kind, &kUserMessageKinds),
    VYR_FIELD(UserMessageRecord, minimumCredit),
    VYR_FIELD(UserMessageRecord, postZeroCredit, &kYesNo),
    VYR_FIELD(UserMessageRecord, daysBeforeExpiry),
    VYR_FIELD(UserMessageRecord, userMessageArea),
    VYR_FIELD(UserMessageRecord, sysopMessageArea),
    VYR_FIELD(UserMessageRecord, userMessageFile),
    VYR_FIELD(UserMessageRecord, sysopMessageFile),
    VYR_FIELD(UserMessageRecord, deleted),
    VYR_FIELD(UserMessageRecord, enabled, &kYesNo),
});
inline constexpr RecordCatalogue kUserMessageRecordCatalogue{
    "UserMessageRecord", sizeof(UserMessageRecord), kUserMessageRecordFields};
static_assert(IsWellFormed(kUserMessageRecordCatalogue));

// MaintRecord (107 bytes), a maintenance control file run on a schedule.
//   0 schedule  2 interval  4 dayOfWeek  6 dayOfMonth  8 lastRunDay u32
//  12 controlFile text[41]  53 enabled  55 deleted  57 reserved[50]
enum class MaintSchedule : std::int16_t { Daily = 0, Weekly = 1, Monthly = 2, EveryNDays = 3 };
struct MaintRecord {
  S16 schedule;    // MaintSchedule
  S16 interval;    // days, EveryNDays
  S16 dayOfWeek;   // 0 Sunday .. 6 Saturday (Weekly); other values count as 0
  S16 dayOfMonth;  // Monthly
  U32 lastRunDay;  // day number (1 January 1970 = 1) of the last run, EveryNDays
  Text<41> controlFile;
  S16 enabled;
  S16 deleted;
  Reserved<50> reserved;
};
static_assert(sizeof(MaintRecord) == 107);
static_assert(offsetof(MaintRecord, schedule) == 0);
static_assert(offsetof(MaintRecord, interval) == 2);
static_assert(offsetof(MaintRecord, dayOfWeek) == 4);
static_assert(offsetof(MaintRecord, dayOfMonth) == 6);
static_assert(offsetof(MaintRecord, lastRunDay) == 8);
static_assert(offsetof(MaintRecord, controlFile) == 12);
static_assert(offsetof(MaintRecord, enabled) == 53);
static_assert(offsetof(MaintRecord, deleted) == 55);
static_assert(offsetof(MaintRecord, reserved) == 57);

inline constexpr auto kMaintRecordFields = std::to_array<FieldInfo>({
    VYR_FIELD(MaintRecord, schedule, &kMaintSchedules),
    VYR_FIELD(MaintRecord, interval),
    VYR_FIELD(MaintRecord, dayOfWeek, &kWeekdays),
    VYR_FIELD(MaintRecord, dayOfMonth),
    AsDate(VYR_FIELD(MaintRecord, lastRunDay), DateForm::DayNumber),
    VYR_FIELD(MaintRecord, controlFile),
    VYR_FIELD(MaintRecord, enabled, &kYesNo),
    VYR_FIELD(MaintRecord, deleted),
});
inline constexpr RecordCatalogue kMaintRecordCatalogue{"MaintRecord", sizeof(MaintRecord),
                                                       kMaintRecordFields};
static_assert(IsWellFormed(kMaintRecordCatalogue));

// What the record operations need to know of each file.
struct RecordFileInfo {
  ConfigFile code;
  std::string_view fileName;
  std::size_t definitionSize;        // bytes read into the current-record buffer
  bool hasSelection;                 // the AreaSelection follows the definition
  const RecordCatalogue* catalogue;  // the fields of the definition
  constexpr std::size_t RecordSize() const {
    return definitionSize + (hasSelection ? sizeof(AreaSelection) : 0);
  }
};

// The nine record files in their packing order.
inline constexpr std::array<RecordFileInfo, 9> kRecordFiles{{
    {ConfigFile::ListsFile, "LISTS.VYR", sizeof(ListRecord), true, &kListRecordCatalogue},
    {ConfigFile::DatedArchivesFile, "ARCHIVES.VYR", sizeof(DatedArchiveRecord), false,
     &kDatedArchiveRecordCatalogue},
    {ConfigFile::EnforceFile, "ENFORCE.VYR", sizeof(EnforceRecord), false,
     &kEnforceRecordCatalogue},
    {ConfigFile::LogsFile, "LOGS.VYR", sizeof(LogFileRecord), false, &kLogFileRecordCatalogue},
    {ConfigFile::FileAreasFile, "FILEAREA.VYR", sizeof(FileAreaRecord), false,
     &kFileAreaRecordCatalogue},
    {ConfigFile::BulletinsFile, "BULLETIN.VYR", sizeof(BulletinRecord), true,
     &kBulletinRecordCatalogue},
    {ConfigFile::UserMessagesFile, "USERMSGS.VYR", sizeof(UserMessageRecord), true,
     &kUserMessageRecordCatalogue},
    {ConfigFile::MsgAreasFile, "MSGAREA.VYR", sizeof(MsgAreaRecord), false,
     &kMsgAreaRecordCatalogue},
    {ConfigFile::MaintFile, "MAINT.VYR", sizeof(MaintRecord), false, &kMaintRecordCatalogue},
}};
static_assert([] {
  for (const RecordFileInfo& info : kRecordFiles) {
    if (info.catalogue->size != info.definitionSize) return false;
  }
  return true;
}());
static_assert(kRecordFiles[0].RecordSize() == 1634);
static_assert(kRecordFiles[5].RecordSize() == 1345);
static_assert(kRecordFiles[6].RecordSize() == 1174);

constexpr std::string_view kMainFileName = "CONFIG.VYR";

// The facts of a record file; nothing for MainFile and codes naming no file.
constexpr const RecordFileInfo* FindRecordFile(ConfigFile code) {
  for (const auto& info : kRecordFiles) {
    if (info.code == code) return &info;
  }
  return nullptr;
}

// Calls `use` with std::type_identity<Record> for the record type of a
// record file's code and returns what it returns; `otherwise` for a code
// that names no record file (MainFile among them).
template <typename Result, typename Use>
constexpr Result WithRecordType(ConfigFile code, Result otherwise, Use&& use) {
  switch (code) {
    case ConfigFile::ListsFile:
      return use(std::type_identity<ListRecord>{});
    case ConfigFile::DatedArchivesFile:
      return use(std::type_identity<DatedArchiveRecord>{});
    case ConfigFile::EnforceFile:
      return use(std::type_identity<EnforceRecord>{});
    case ConfigFile::LogsFile:
      return use(std::type_identity<LogFileRecord>{});
    case ConfigFile::FileAreasFile:
      return use(std::type_identity<FileAreaRecord>{});
    case ConfigFile::BulletinsFile:
      return use(std::type_identity<BulletinRecord>{});
    case ConfigFile::UserMessagesFile:
      return use(std::type_identity<UserMessageRecord>{});
    case ConfigFile::MsgAreasFile:
      return use(std::type_identity<MsgAreaRecord>{});
    case ConfigFile::MaintFile:
      return use(std::type_identity<MaintRecord>{});
    case ConfigFile::MainFile:
      break;
  }
  return otherwise;
}

// The stream slot of a code: 0 the main file, 1..9 the record files in
// packing order; -1 for a code that names no file.
constexpr int StreamIndex(ConfigFile code) {
  if (code == ConfigFile::MainFile) return 0;
  for (std::size_t i = 0; i < kRecordFiles.size(); ++i) {
    if (kRecordFiles[i].code == code) return static_cast<int>(i) + 1;
  }
  return -1;
}

}  // namespace vyr::config
