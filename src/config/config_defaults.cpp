/*
 * Supplies the starting values of a main configuration record. MakeDefaultConfigRecord checks the
 * directory, clears the record, sets the single fields and then calls SetUtilityDefaults, which
 * can also be used alone to restore the built-in programs in an existing record.
 */
#include "config/config_defaults.hpp"

#include <string>

namespace vyr::config {
namespace {

struct ArchiverDefaults {
  std::string_view compressor, decompressor, compressParameters, decompressParameters;
};

void Fill(ArchiverPrograms& programs, const ArchiverDefaults& values) {
  programs.compressor.Set(values.compressor);
  programs.decompressor.Set(values.decompressor);
  programs.compressParameters.Set(values.compressParameters);
  programs.decompressParameters.Set(values.decompressParameters);
}

// Slots 1..10 in archive type order; DOS and OS/2 alike except ZIP.
constexpr ArchiverDefaults kArchivers[10] = {
    {"PKPAK.EXE", "PKUNPAK.EXE", "-au", "-xr"},
    {"ARJ.EXE", "ARJ.EXE", "a -e -m1 -s -t0 -y", "e -c -y"},
    {"HAP.EXE", "PAH.EXE", "a", "e"},
    {"LHA.EXE", "LHA.EXE", "a /mt", "e /cm"},
    {"PAK.EXE", "PAK.EXE", "A /L /ST", "E /WA"},
    {"SQZ.EXE", "SQZ.EXE", "a /p3q0z3", "e /o1"},
    {"PKZIP.EXE", "PKUNZIP.EXE", "-ao -~", "-o -ed"},
    {"ZOO.EXE", "ZOO.EXE", "a:", "eO"},
    {"UC2.EXE", "UC2.EXE", "A -BFTT", "E -F"},
    {"RAR.EXE", "RAR.EXE", "A -Y -STD", "E -Y -STD -EP -C-"},
};
// Counted from 0, so this is the seventh row, PKZIP.
constexpr std::size_t kZipSlot = 6;
constexpr ArchiverDefaults kZipOs2 = {"ZIP.EXE", "UNZIP.EXE", "-k -j", "-C -j -o"};

void FillScanner(ScannerPrograms& scanner) {
  scanner.program.Set("SCAN.EXE");
  scanner.parameters.Set("/nomem /sub /all");
  scanner.directory.Set("C:\\UTILITY\\");
  scanner.errorLevel.Set("1");
}

}  // namespace

void SetUtilityDefaults(ConfigRecord& record) {
  // Runs over the ten built-in rows only; the record has 15 slots, and the last five keep what
  // they hold.
  for (std::size_t slot = 0; slot < std::size(kArchivers); ++slot) {
    Fill(record.archivers[slot].dos, kArchivers[slot]);
    Fill(record.archivers[slot].os2, slot == kZipSlot ? kZipOs2 : kArchivers[slot]);
  }
  // Only the first of the five scanner slots gets a default.
  FillScanner(record.scanners[0].dos);
  FillScanner(record.scanners[0].os2);
}

bool MakeDefaultConfigRecord(std::string_view directory, ConfigRecord& record) {
  // The name is appended directly, so the closing backslash matters: "C:\VYR\" gives
  // "C:\VYR\VYR.LOG".
  const std::string logFile = std::string(directory) + "VYR.LOG";
  // Both fields have the same room and the log name is seven characters longer, so it is the one
  // that sets the limit.
  if (directory.size() > decltype(record.configDirectory)::kRoom ||
      logFile.size() > decltype(record.logFileName)::kRoom) {
    return false;
  }
  // Clears the whole record, so it must follow the length check and precede the defaults.
  // `directory` must not point into the record, as it is read again below.
  record = ConfigRecord{};
  record.leftBracket = '[';
  record.rightBracket = ']';
  record.extendedDescriptionChars.Set("+-!|");
  record.extendedDescriptionColumn = 2;
  record.counterWidth = 2;
  record.multiLineDescriptions = 1;
  record.singleLineLimit = 1024;
  record.missingDescription.Set("No description available");
  record.configDirectory.Set(directory);
  record.logFileName.Set(logFile);
  SetUtilityDefaults(record);
  return true;
}

}  // namespace vyr::config
