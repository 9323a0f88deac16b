#pragma once
// "CONFIG.VYR": a 118-byte ConfigHeader followed by the 8161-byte
// ConfigRecord, 8279 bytes in all, little-endian. Each layout is declared
// once here with its size and the offset of every field checked at compile
// time; reading and writing go through these structs and nowhere else.

#include <array>
#include <cstddef>
#include <cstdint>

#include "config/code_names.hpp"
#include "config/field_catalogue.hpp"
#include "dates/date_orders.hpp"
#include "platform/little_endian.hpp"

namespace vyr::config {

using platform::F64;
using platform::Reserved;
using platform::S16;
using platform::S32;
using platform::Text;
using platform::U16;
using platform::U32;
using platform::U8;

// The layout version this program reads and writes.
constexpr std::uint16_t kConfigVersion = 10;

//  0        2           10     12     14     16     18            118
//  +--------+-----------+------+------+------+------+-------------+
//  |version | reserved  | file-area   | msg-area    | reserved    |
//  |  u16   | 8 bytes   | time  date  | time  date  | 100 bytes   |
//  +--------+-----------+------+------+------+------+-------------+
// The four stamps are the packed last-write time and date words of the BBS
// package's area definition files at the last import.
struct ConfigHeader {
  U16 version;
  Reserved<8> reserved1;
  U16 fileAreaTime;
  U16 fileAreaDate;
  U16 msgAreaTime;
  U16 msgAreaDate;
  Reserved<100> reserved2;
};
static_assert(sizeof(ConfigHeader) == 118);
static_assert(offsetof(ConfigHeader, version) == 0);
static_assert(offsetof(ConfigHeader, reserved1) == 2);
static_assert(offsetof(ConfigHeader, fileAreaTime) == 10);
static_assert(offsetof(ConfigHeader, fileAreaDate) == 12);
static_assert(offsetof(ConfigHeader, msgAreaTime) == 14);
static_assert(offsetof(ConfigHeader, msgAreaDate) == 16);
static_assert(offsetof(ConfigHeader, reserved2) == 18);

inline constexpr auto kConfigHeaderFields = std::to_array<FieldInfo>({
    VYR_FIELD(ConfigHeader, version),
    AsDate(VYR_FIELD(ConfigHeader, fileAreaTime), DateForm::PackedTime),
    AsDate(VYR_FIELD(ConfigHeader, fileAreaDate), DateForm::PackedDate),
    AsDate(VYR_FIELD(ConfigHeader, msgAreaTime), DateForm::PackedTime),
    AsDate(VYR_FIELD(ConfigHeader, msgAreaDate), DateForm::PackedDate),
});
inline constexpr RecordCatalogue kConfigHeaderCatalogue{"ConfigHeader", sizeof(ConfigHeader),
                                                        kConfigHeaderFields};
static_assert(IsWellFormed(kConfigHeaderCatalogue));

// One program set of an archiver slot (108 bytes):
//  0 compressor text[12] | 12 decompressor text[12] |
//  24 compress parameters text[42] | 66 decompress parameters text[42]
struct ArchiverPrograms {
  Text<12> compressor;
  Text<12> decompressor;
  Text<42> compressParameters;
  Text<42> decompressParameters;
};
static_assert(sizeof(ArchiverPrograms) == 108);
static_assert(offsetof(ArchiverPrograms, compressor) == 0);
static_assert(offsetof(ArchiverPrograms, decompressor) == 12);
static_assert(offsetof(ArchiverPrograms, compressParameters) == 24);
static_assert(offsetof(ArchiverPrograms, decompressParameters) == 66);

inline constexpr auto kArchiverProgramsFields = std::to_array<FieldInfo>({
    VYR_FIELD(ArchiverPrograms, compressor),
    VYR_FIELD(ArchiverPrograms, decompressor),
    VYR_FIELD(ArchiverPrograms, compressParameters),
    VYR_FIELD(ArchiverPrograms, decompressParameters),
});
inline constexpr RecordCatalogue kArchiverProgramsCatalogue{
    "ArchiverPrograms", sizeof(ArchiverPrograms), kArchiverProgramsFields};
static_assert(IsWellFormed(kArchiverProgramsCatalogue));

// An archiver slot (324 bytes): DOS set at 0, OS/2 set at 108, 108 reserved.
// A slot whose compressor name is empty is not configured.
struct ArchiverSlot {
  ArchiverPrograms dos;
  ArchiverPrograms os2;
  Reserved<108> reserved;
};
static_assert(sizeof(ArchiverSlot) == 324);
static_assert(offsetof(ArchiverSlot, dos) == 0);
static_assert(offsetof(ArchiverSlot, os2) == 108);
static_assert(offsetof(ArchiverSlot, reserved) == 216);

inline constexpr auto kArchiverSlotFields = std::to_array<FieldInfo>({
    VYR_GROUP(ArchiverSlot, dos, kArchiverProgramsCatalogue),
    VYR_GROUP(ArchiverSlot, os2, kArchiverProgramsCatalogue),
});
inline constexpr RecordCatalogue kArchiverSlotCatalogue{"ArchiverSlot", sizeof(ArchiverSlot),
                                                        kArchiverSlotFields};
static_assert(IsWellFormed(kArchiverSlotCatalogue));

// One scanner set (100 bytes):
//  0 program text[12] | 12 parameters text[42] | 54 directory text[42] |
//  96 errorlevel text[4] (decimal digits)
struct ScannerPrograms {
  Text<12> program;
  Text<42> parameters;
  Text<42> directory;
  Text<4> errorLevel;
};
static_assert(sizeof(ScannerPrograms) == 100);
static_assert(offsetof(ScannerPrograms, program) == 0);
static_assert(offsetof(ScannerPrograms, parameters) == 12);
static_assert(offsetof(ScannerPrograms, directory) == 54);
static_assert(offsetof(ScannerPrograms, errorLevel) == 96);

inline constexpr auto kScannerProgramsFields = std::to_array<FieldInfo>({
    VYR_FIELD(ScannerPrograms, program),
    VYR_FIELD(ScannerPrograms, parameters),
    VYR_FIELD(ScannerPrograms, directory),
    VYR_FIELD(ScannerPrograms, errorLevel),
});
inline constexpr RecordCatalogue kScannerProgramsCatalogue{
    "ScannerPrograms", sizeof(ScannerPrograms), kScannerProgramsFields};
static_assert(IsWellFormed(kScannerProgramsCatalogue));

// A virus scanner slot (300 bytes): DOS set at 0, OS/2 set at 100, 100 reserved.
struct ScannerSlot {
  ScannerPrograms dos;
  ScannerPrograms os2;
  Reserved<100> reserved;
};
static_assert(sizeof(ScannerSlot) == 300);
static_assert(offsetof(ScannerSlot, dos) == 0);
static_assert(offsetof(ScannerSlot, os2) == 100);
static_assert(offsetof(ScannerSlot, reserved) == 200);

inline constexpr auto kScannerSlotFields = std::to_array<FieldInfo>({
    VYR_GROUP(ScannerSlot, dos, kScannerProgramsCatalogue),
    VYR_GROUP(ScannerSlot, os2, kScannerProgramsCatalogue),
});
inline constexpr RecordCatalogue kScannerSlotCatalogue{"ScannerSlot", sizeof(ScannerSlot),
                                                       kScannerSlotFields};
static_assert(IsWellFormed(kScannerSlotCatalogue));

constexpr std::size_t kArchiverSlots = 15;  // 1..10 = ARC ARJ HAP LZH PAK SQZ ZIP ZOO UC2 RAR
constexpr std::size_t kScannerSlots = 5;

// Log level codes of the main record.
enum class LogLevel : std::int16_t { Minimal = -1, Normal = 0, Extensive = 1 };

// What to do when the BBS area files changed since the last import.
enum class OutdatedAction : std::int16_t { Abort = 0, UseOldData = 1, ImportNewData = 2 };

// The main configuration record (8161 bytes). Yes/no fields are s16 1/0.
//     0 sysopName        41 sysopAlias        82 bbsName       (text[41] each)
//   123 archivers     15 x ArchiverSlot       4983 scanners  5 x ScannerSlot
//  6483 configDirectory  6524 reserved  6565 bbsDirectory  6606 fileDatabaseDirectory
//  6647 workDirectory    6688 cdromListDirectory  6729 userFileDirectory
//  6770 messageBaseDirectory  6811 dosEditor  6852 os2Editor  6893 reserved
//  6934 logFileName  6975 requestListFile                  (text[41] each)
//  7016 .. 7038 s16 switches and codes (below)   7040 missingDescription text[41]
//  7081 extendedDescriptionChars text[11]  7092 leftBracket  7093 rightBracket
//  7094 extendedDescriptionColumn  7096 reserved[65]  7161 .. 7189 s16 switches
//  7185 passwordCheck u32  7191 dateSeparator  7192 reserved[969]
struct ConfigRecord {
  Text<41> sysopName;
  Text<41> sysopAlias;  // the full name again when there is no alias
  Text<41> bbsName;     // the board's own name
  std::array<ArchiverSlot, kArchiverSlots> archivers;
  std::array<ScannerSlot, kScannerSlots> scanners;
  Text<41> configDirectory;  // ends with a backslash; empty when "VYR" was not set
  Reserved<41> reserved1;
  Text<41> bbsDirectory;
  Text<41> fileDatabaseDirectory;
  Text<41> workDirectory;
  Text<41> cdromListDirectory;
  Text<41> userFileDirectory;
  Text<41> messageBaseDirectory;
  Text<41> dosEditor;
  Text<41> os2Editor;
  Reserved<41> reserved2;
  Text<41> logFileName;
  Text<41> requestListFile;
  S16 aliasSystem;
  S16 bbsType;  // BBS package code 0..17
  S16 mailer;
  S16 dateFormat;  // date order 0..5
  S16 counterWidth;
  S16 postLog;
  S16 postErrors;
  S16 descriptionLinesLimit;  // 0 = no limit
  S16 descriptionWidthLimit;  // 0 = no limit
  S16 shortenNames;
  Reserved<2> reserved3;
  S16 swapping;  // DOS edition only: carried, never interpreted here
  Text<41> missingDescription;
  Text<11> extendedDescriptionChars;  // cut at the first ';' when loaded
  U8 leftBracket;
  U8 rightBracket;
  S16 extendedDescriptionColumn;  // 0 is treated as 1
  Reserved<65> reserved4;
  S16 multiLineDescriptions;
  S16 singleLineLimit;
  S16 deleteBadArchives;
  S16 replaceUploader;
  S16 skipNestedArchives;
  S16 sysopMessageArea;
  S16 textFileSwitching;
  S16 cleanUserLocations;
  S16 semicolonAsExtended;
  S16 logLevel;  // LogLevel
  Reserved<2> reserved5;
  S16 outdatedAction;  // OutdatedAction
  U32 passwordCheck;   // check value of the editor's password; 0 = none
  S16 createFileLists;
  U8 dateSeparator;  // 0 reads as '-'
  Reserved<969> reserved6;
};
static_assert(sizeof(ConfigRecord) == 8161);
static_assert(offsetof(ConfigRecord, sysopName) == 0);
static_assert(offsetof(ConfigRecord, sysopAlias) == 41);
static_assert(offsetof(ConfigRecord, bbsName) == 82);
static_assert(offsetof(ConfigRecord, archivers) == 123);
static_assert(offsetof(ConfigRecord, scanners) == 4983);
static_assert(offsetof(ConfigRecord, configDirectory) == 6483);
static_assert(offsetof(ConfigRecord, reserved1) == 6524);
static_assert(offsetof(ConfigRecord, bbsDirectory) == 6565);
static_assert(offsetof(ConfigRecord, fileDatabaseDirectory) == 6606);
static_assert(offsetof(ConfigRecord, workDirectory) == 6647);
static_assert(offsetof(ConfigRecord, cdromListDirectory) == 6688);
static_assert(offsetof(ConfigRecord, userFileDirectory) == 6729);
static_assert(offsetof(ConfigRecord, messageBaseDirectory) == 6770);
static_assert(offsetof(ConfigRecord, dosEditor) == 6811);
static_assert(offsetof(ConfigRecord, os2Editor) == 6852);
static_assert(offsetof(ConfigRecord, reserved2) == 6893);
static_assert(offsetof(ConfigRecord, logFileName) == 6934);
static_assert(offsetof(ConfigRecord, requestListFile) == 6975);
static_assert(offsetof(ConfigRecord, aliasSystem) == 7016);
static_assert(offsetof(ConfigRecord, bbsType) == 7018);
static_assert(offsetof(ConfigRecord, mailer) == 7020);
static_assert(offsetof(ConfigRecord, dateFormat) == 7022);
static_assert(offsetof(ConfigRecord, counterWidth) == 7024);
static_assert(offsetof(ConfigRecord, postLog) == 7026);
static_assert(offsetof(ConfigRecord, postErrors) == 7028);
static_assert(offsetof(ConfigRecord, descriptionLinesLimit) == 7030);
static_assert(offsetof(ConfigRecord, descriptionWidthLimit) == 7032);
static_assert(offsetof(ConfigRecord, shortenNames) == 7034);
static_assert(offsetof(ConfigRecord, reserved3) == 7036);
static_assert(offsetof(ConfigRecord, swapping) == 7038);
static_assert(offsetof(ConfigRecord, missingDescription) == 7040);
static_assert(offsetof(ConfigRecord, extendedDescriptionChars) == 7081);
static_assert(offsetof(ConfigRecord, leftBracket) == 7092);
static_assert(offsetof(ConfigRecord, rightBracket) == 7093);
static_assert(offsetof(ConfigRecord, extendedDescriptionColumn) == 7094);
static_assert(offsetof(ConfigRecord, reserved4) == 7096);
static_assert(offsetof(ConfigRecord, multiLineDescriptions) == 7161);
static_assert(offsetof(ConfigRecord, singleLineLimit) == 7163);
static_assert(offsetof(ConfigRecord, deleteBadArchives) == 7165);
static_assert(offsetof(ConfigRecord, replaceUploader) == 7167);
static_assert(offsetof(ConfigRecord, skipNestedArchives) == 7169);
static_assert(offsetof(ConfigRecord, sysopMessageArea) == 7171);
static_assert(offsetof(ConfigRecord, textFileSwitching) == 7173);
static_assert(offsetof(ConfigRecord, cleanUserLocations) == 7175);
static_assert(offsetof(ConfigRecord, semicolonAsExtended) == 7177);
static_assert(offsetof(ConfigRecord, logLevel) == 7179);
static_assert(offsetof(ConfigRecord, reserved5) == 7181);
static_assert(offsetof(ConfigRecord, outdatedAction) == 7183);
static_assert(offsetof(ConfigRecord, passwordCheck) == 7185);
static_assert(offsetof(ConfigRecord, createFileLists) == 7189);
static_assert(offsetof(ConfigRecord, dateSeparator) == 7191);
static_assert(offsetof(ConfigRecord, reserved6) == 7192);

inline constexpr auto kConfigRecordFields = std::to_array<FieldInfo>({
    VYR_FIELD(ConfigRecord, sysopName),
    VYR_FIELD(ConfigRecord, sysopAlias),
    VYR_FIELD(ConfigRecord, bbsName),
    VYR_GROUP(ConfigRecord, archivers, kArchiverSlotCatalogue),
    VYR_GROUP(ConfigRecord, scanners, kScannerSlotCatalogue),
    VYR_FIELD(ConfigRecord, configDirectory),
    VYR_FIELD(ConfigRecord, bbsDirectory),
    VYR_FIELD(ConfigRecord, fileDatabaseDirectory),
    VYR_FIELD(ConfigRecord, workDirectory),
    VYR_FIELD(ConfigRecord, cdromListDirectory),
    VYR_FIELD(ConfigRecord, userFileDirectory),
    VYR_FIELD(ConfigRecord, messageBaseDirectory),
    VYR_FIELD(ConfigRecord, dosEditor),
    VYR_FIELD(ConfigRecord, os2Editor),
    VYR_FIELD(ConfigRecord, logFileName),
    VYR_FIELD(ConfigRecord, requestListFile),
    VYR_FIELD(ConfigRecord, aliasSystem, &kYesNo),
    VYR_FIELD(ConfigRecord, bbsType, &kBbsTypes),
    VYR_FIELD(ConfigRecord, mailer, &kMailers),
    VYR_FIELD(ConfigRecord, dateFormat, &dates::kDateOrders),
    VYR_FIELD(ConfigRecord, counterWidth),
    VYR_FIELD(ConfigRecord, postLog, &kYesNo),
    VYR_FIELD(ConfigRecord, postErrors, &kYesNo),
    VYR_FIELD(ConfigRecord, descriptionLinesLimit),
    VYR_FIELD(ConfigRecord, descriptionWidthLimit),
    VYR_FIELD(ConfigRecord, shortenNames, &kYesNo),
    VYR_FIELD(ConfigRecord, swapping),
    VYR_FIELD(ConfigRecord, missingDescription),
    VYR_FIELD(ConfigRecord, extendedDescriptionChars),
    VYR_FIELD(ConfigRecord, leftBracket),
    VYR_FIELD(ConfigRecord, rightBracket),
    VYR_FIELD(ConfigRecord, extendedDescriptionColumn),
    VYR_FIELD(ConfigRecord, multiLineDescriptions, &kYesNo),
    VYR_FIELD(ConfigRecord, singleLineLimit),
    VYR_FIELD(ConfigRecord, deleteBadArchives, &kYesNo),
    VYR_FIELD(ConfigRecord, replaceUploader, &kYesNo),
    VYR_FIELD(ConfigRecord, skipNestedArchives, &kYesNo),
    VYR_FIELD(ConfigRecord, sysopMessageArea),
    VYR_FIELD(ConfigRecord, textFileSwitching, &kYesNo),
    VYR_FIELD(ConfigRecord, cleanUserLocations, &kYesNo),
    VYR_FIELD(ConfigRecord, semicolonAsExtended, &kYesNo),
    VYR_FIELD(ConfigRecord, logLevel, &kLogLevels),
    VYR_FIELD(ConfigRecord, outdatedAction, &kOutdatedActions),
    VYR_FIELD(ConfigRecord, passwordCheck),
    VYR_FIELD(ConfigRecord, createFileLists, &kYesNo),
    VYR_FIELD(ConfigRecord, dateSeparator),
});
inline constexpr RecordCatalogue kConfigRecordCatalogue{"ConfigRecord", sizeof(ConfigRecord),
                                                        kConfigRecordFields};
static_assert(IsWellFormed(kConfigRecordCatalogue));

constexpr std::size_t kConfigFileSize = sizeof(ConfigHeader) + sizeof(ConfigRecord);
static_assert(kConfigFileSize == 8279);

}  // namespace vyr::config
