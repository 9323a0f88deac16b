#pragma once
// The text control files of Maximus 2.02 and 3.01: "FILEAREA.CTL" and
// "MSGAREA.CTL", which may pull in further files with INCLUDE lines. The
// import first copies a control file with every INCLUDE expanded in place
// into a work file, then reads one area block at a time from that copy.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "bbsimport/decoded_area.hpp"
#include "platform/file.hpp"
#include "platform/result.hpp"

namespace vyr::bbsimport {

// The work file the expansion writes, in the product's work directory.
inline constexpr std::string_view kMaximusWorkFile = "MAXTMP.VYR";

// How far INCLUDE files may nest below the top control file. A file that
// is already being expanded further up the chain is never expanded again,
// so a cycle ends at once; the bound keeps a long chain of distinct files
// (or the same file reached through ever new names) from going on.
inline constexpr int kMaxIncludeDepth = 16;

// Characters read at a time: a longer physical line is taken as several.
inline constexpr std::size_t kFlattenLineLength = 148;
inline constexpr std::size_t kFileAreaLineLength = 98;
inline constexpr std::size_t kMsgAreaLineLength = 128;

// A privilege name and the security level it stands for.
struct PrivilegeName {
  std::string_view name;
  int level;
};
inline constexpr std::array<PrivilegeName, 12> kPrivilegeNames{{
    {"TWIT", -2},
    {"DISGRACE", 0},
    {"LIMITED", 1},
    {"NORMAL", 2},
    {"WORTHY", 3},
    {"PRIVIL", 4},
    {"FAVORED", 5},
    {"EXTRA", 6},
    {"CLERK", 7},
    {"ASSTSYSOP", 8},
    {"SYSOP", 10},  // no name gives 9
    {"HIDDEN", 11},
}};

// The level of an ACS value, names compared without regard to case against
// the whole value. A value that is no name but starts with one followed by
// a '/' qualifier ("Normal/1") gives that name's level; a value of decimal
// digits only gives that number; anything else gives nothing, and the area
// keeps the level its working record had.
std::optional<int> PrivilegeLevel(std::string_view value);

// Appends the text of a control file to `output`, every INCLUDE line
// replaced by the expanded text of the file it names (upper-cased). A line
// whose upper-cased copy contains "INCLUDE" anywhere is an INCLUDE line; the
// name starts after the first blank behind that word. A file that cannot be
// opened adds nothing. A relative name that cannot be opened from the
// current directory is looked for in `fallbackDirectory` (the BBS
// directory). Cycles and nesting beyond kMaxIncludeDepth are not followed;
// `outputPath`, the file `output` writes, is never read as an include.
// An Error when the output could not be written whole (a full disk): the
// copy then lacks areas and must not be read.
platform::Result<void> FlattenControlFile(platform::File& output, std::string_view fileName,
                                          std::string_view fallbackDirectory = {},
                                          std::string_view outputPath = {});

// The next file-area or message-area block of an expanded control file; nothing
// when the file ends before a block opens. A block not closed before the end
// of the file is still returned with what was read.
std::optional<DecodedFileArea> ReadMaximusFileArea(platform::File& controlFile);
std::optional<DecodedMsgArea> ReadMaximusMsgArea(platform::File& controlFile);

}  // namespace vyr::bbsimport
