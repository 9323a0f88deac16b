#pragma once
// The text control files of Maximus 2.02 and 3.01: "FILEAREA.CTL" and
// "MSGAREA.CTL", which may pull in further files with INCLUDE lines. The
// import first copies a control file with every INCLUDE expanded in place
// into a work file, then reads one area block at a time from that copy.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bbsimport/decoded_area.hpp"
#include "platform/file.hpp"
#include "platform/result.hpp"

namespace vyr::bbsimport {

// The name the work file of the expansion starts with, in the product's
// work directory. Each import writes its own copy under a name of its
// process, "MAXTMP.VYR.<process>.<n>.$$$", created new (see BBSInfo).
inline constexpr std::string_view kMaximusWorkFile = "MAXTMP.VYR";

// The access classes of a Maximus 3 system, in its BBS directory.
inline constexpr std::string_view kAccessControlFile = "ACCESS.CTL";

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

// The access classes a Maximus 3 system defines in its "ACCESS.CTL": each
// class's name, and its alias, with the class's privilege value of the
// 2.x scheme (its "Oldpriv"), which is what the product's levels are.
//
//   Access Transient          opens a class (the name is its first word)
//     Alias    Twit           another name for the same class
//     Oldpriv  -2             the 2.x privilege value, a signed number
//   End Access                closes it
//
// Every other keyword of a class is not looked at; a line whose first
// character other than a blank is '%' is a comment. A class without an
// Oldpriv line names no level.
class AccessClasses {
 public:
  static AccessClasses Read(platform::File& controlFile);
  // The Oldpriv of the class of that name or alias, compared without regard to case.
  std::optional<int> OldPrivilege(std::string_view name) const;
  bool empty() const { return classes_.empty(); }

 private:
  std::vector<std::pair<std::string, int>> classes_;  // upper-cased name, Oldpriv
};

// The level of an ACS value, names compared without regard to case against
// the whole value. The twelve names of kPrivilegeNames come first; then a
// class of `classes` (the system's ACCESS.CTL), through its Oldpriv. A
// value that is no name but starts with one followed by a '/' qualifier
// ("Normal/1", "Demoted/2") gives that name's level; a value of decimal
// digits only gives that number; anything else gives nothing, and the area
// keeps the level its working record had.
std::optional<int> PrivilegeLevel(std::string_view value, const AccessClasses* classes = nullptr);

// How the block parsers read the control files of one Maximus version.
struct ControlFileForm {
  // Maximus 2.02 keeps its areas in blocks of its own form beside the
  // FileArea/MsgArea blocks: "Area <name>" up to a line "End", one block
  // for a message area, a file area or both, keywords whole words in any
  // case. A line whose first character other than a blank or tab is a
  // punctuation mark is a comment there.
  //   file areas:    FileInfo (name), FileAccess (level), Download, FileList;
  //                  Upload, FileMenuName, FileOverride, FileBarricade
  //                  only make the block a file area.
  //   message areas: MsgInfo (name), MsgAccess (level), Type (*.MSG or
  //                  Squish; without it *.MSG, the 2.02 default), Local,
  //                  EchoMail/Echo, NetMail/Matrix, Conference/Conf (each
  //                  followed by the path); MsgName, Renum, Origin and
  //                  the other message keywords only make it a message area.
  // A block that is not of the kind being read is passed over.
  bool areaBlocks = false;
  // Maximus 3 stores a message area as Squish unless its Style names
  // another format: a MsgArea block without a format word is Squish.
  bool squishByDefault = false;
  // The system's access classes, for ACS values that name one.
  const AccessClasses* accessClasses = nullptr;
};

// Receives the error lines of the expansion ("! Unable to include ...").
using ControlFileReport = std::function<void(const std::string& line)>;

// One line of a control file, of at most maxChars characters, its line end
// included and given as one line feed: a carriage return and line feed, a
// line feed alone and a carriage return alone (the old Macintosh way) all
// end a line. A longer line comes as several. Nothing at the end of the file.
std::optional<std::string> ReadControlLine(platform::File& file, std::size_t maxChars);
// The same into a text kept by the caller; false at the end of the file.
bool ReadControlLine(platform::File& file, std::size_t maxChars, std::string& line);

// Appends the text of a control file to `output`, every INCLUDE line
// replaced by the expanded text of the file it names (upper-cased). A line
// whose upper-cased copy contains "INCLUDE" anywhere is an INCLUDE line; the
// name starts after the first blank behind that word. A file that cannot be
// opened adds nothing. A relative name that cannot be opened from the
// current directory is looked for in `fallbackDirectory` (the BBS
// directory). Cycles are not followed; `outputPath`, the file `output`
// writes, is never read as an include. An INCLUDE nested deeper than
// kMaxIncludeDepth is not followed either, and `report` is told its name.
// Lines are written with the line ends of the output's mode, whatever the
// control file used. An Error when the output could not be written whole
// (a full disk): the copy then lacks areas and must not be read.
platform::Result<void> FlattenControlFile(platform::File& output, std::string_view fileName,
                                          std::string_view fallbackDirectory = {},
                                          std::string_view outputPath = {},
                                          const ControlFileReport& report = {});

// The next file-area or message-area block of an expanded control file; nothing
// when the file ends before a block opens. A block not closed before the end
// of the file is still returned with what was read.
std::optional<DecodedFileArea> ReadMaximusFileArea(platform::File& controlFile,
                                                   const ControlFileForm& form = {});
std::optional<DecodedMsgArea> ReadMaximusMsgArea(platform::File& controlFile,
                                                 const ControlFileForm& form = {});

}  // namespace vyr::bbsimport
