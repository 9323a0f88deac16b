/*
 * Finds the one-line prompt for a menu line or record field and puts it on the screen as a status
 * message. A caller turns the configuration into conditions with ConditionsOf and hands them to
 * ShowFieldPrompt with a screen and a line; the sum of the two is the key under which
 * FieldPromptText looks for the text. Three keys get a wording that depends on the BBS type or the
 * listing type, and the others come from a constant table searched by key. Nothing is remembered
 * between calls, so the conditions passed in must be current.
 */
#include "editor/field_prompts.hpp"

#include <algorithm>
#include <array>

#include "bbsimport/bbs_codes.hpp"
#include "config/configuration.hpp"
#include "console/screen_kit.hpp"

namespace vyr::editor {
namespace {

using bbsimport::BbsType;
using bbsimport::Code;
// BBS type codes as 16-bit constants, so that ConditionHolds can compare them directly with the
// raw number from the main record.
constexpr std::int16_t kRemoteAccess202 = Code(BbsType::RemoteAccess202);
constexpr std::int16_t kRemoteAccess250 = Code(BbsType::RemoteAccess250);
constexpr std::int16_t kRemoteAccess111 = Code(BbsType::RemoteAccess111);
constexpr std::int16_t kLoraBbs299 = Code(BbsType::LoraBbs299);
constexpr std::int16_t kEzyCom = Code(BbsType::EzyCom);
constexpr std::int16_t kTelegard302 = Code(BbsType::Telegard302);
constexpr std::int16_t kTelegard309 = Code(BbsType::Telegard309);

// Shared by the maximum age and age date fields when their condition fails; the CD-ROM list field
// has its own wording that names the BBS type as the reason.
constexpr std::string_view kNotApplicable = "Not applicable";

constexpr auto kPrompts = std::to_array<FieldPrompt>({
    // Main menu
    {102, "System information"},
    {103, "File area manager"},
    {104, "User file manager"},
    {105, "Bulletin setup"},
    {106, "Allfiles/Newfiles listings"},
    {107, "External utilities"},
    {108, "Dated archives"},
    {109, "Maintenance files"},
    {110, "Edit text files"},
    {111, "Shell to the operating system"},
    {112, "Exit VYRCFG"},
    // System data menu
    {152, "System information"},
    {153, "System paths"},
    {154, "Filenames"},
    {155, "BBS/Mailer logfiles"},
    // System information
    {202, "Your real name"},
    {203, "Your alias (enter real name if no alias)"},
    {204, "Name of your BBS"},
    {205, "Default date format to use"},
    {206, "Type of swapping, listed in order of priority"},
    {207, "Type of BBS software you are running"},
    {208, "Type of mailer you are running"},
    {209, "Does your system use aliases instead of real names?"},
    {210, "Post the logfile from each run to the Sysop?"},
    {211, "Post errors from each run to the Sysop?"},
    {212, "Message area for VYR to post messages to the Sysop"},
    {213, "Enable textfile switching option"},
    {214, "Clean users' location when user file is processed"},
    {215, "Level of detail you want in the VYR logfile"},
    {216, "How VYR should behave if BBS configuration is outdated"},
    {217, "Password required to access VYRCFG"},
    {218, "Date separation character"},
    // System paths
    {252, "Path where your VYR configuration files reside"},
    {253, "Path to your BBS configuration files"},
    {254, "Directory where VYR can create temporary swap/work files"},
    {255, "Directory where your user files are located"},
    {256, "Directory where your Hudson, GoldBase, or EzyCom message base is located"},
    {257, "Directory for your RA, Concord, EzyCom, or Telegard file database"},
    // File names
    {302, "VYR log filename"},
    {303, "Filename for your list of requestable directories"},
    {304, "DOS external text editor"},
    {305, "OS/2 external text editor"},
    // BBS and mailer log file record
    {352, "Full path/filename to logfile"},
    {353, "Type of logfile"},
    {354, "Process this logfile when VYR runs?"},
    // Dated archive record
    {402, "How VYR should handle this record"},
    {403, "Full path and filename of file to be compressed.  Wildcards valid."},
    {404, "Directory to place the compressed file"},
    {405, "First two letters of the archive"},
    {406, "Compression method to use"},
    {407, "Date format to use"},
    {408, "Delete the original file(s) after compressing?"},
    {409, "Add this archive to a 'Monthly' archive?"},
    {410, "Delete the 'Daily' archive after it has been added to the 'Monthly' archive?"},
    {411, "Which day should this be executed"},
    {412, "Keep this file trimmed to this many kilobytes"},
    {413, "Process this record when VYR runs?"},
    // Maintenance record
    {452, "Type of maintenance"},
    {453, "Interval - # days"},
    {454, "Weekly - Day of week"},
    {455, "Monthly - Day of month"},
    {456, "Filename of control file"},
    {457, "Process this record when VYR runs?"},
    // File manager menu
    {502, "Global settings"},
    {503, "Area dependant settings"},
    {504, "Turn areas in tracking file ON; ESCape when finished"},
    {505, "Turn areas in tracking file OFF; ESCape when finished"},
    // Global file options
    {552, "Default missing description string"},
    {553, "Character(s) denoting extended description (first is default, FILES.BBS only)"},
    {554, "Treat semicolon as a valid extended description character?"},
    {555, "Column of extended description character (FILES.BBS only)"},
    {556, "Left bracket for download counters"},
    {557, "Right bracket for download counters"},
    {558, "Width of download counters (0 = disable)"},
    {559, "Maximum FILE_ID.DIZ lines to import (0 = don't care)"},
    {560, "Maximum width of FILE_ID.DIZ lines (0 = don't care)"},
    {561, "Import FILE_ID.DIZ on one line or multiple lines"},
    {562, "Maximum length of a single line description"},
    {563, "Delete bad archives while Scanning/Rearchiving?"},
    {564, "Replace uploader with Sysop if blank or is VYR (RA/Concord FDB only)"},
    {565, "Skip nested archives during Rearc and Scan"},
    {566, "Create FDB/FILES.BBS if it does not exist?"},
    {567, "Shorten long filenames to 8.3 format (OS/2, Win95, and WinNT only)"},
    // File area settings
    {601, "Storage type for this area"},
    {602, "Is this area on a CD-ROM?"},
    {603, "File list format for CD"},
    {604, "Sort file titles"},
    {605, "Method to sort by"},
    {606, "Add headers to file listings"},
    {607, "Maintain old files"},
    {608, "Delete or Move old files"},
    {609, "Age, in days, for a file to be considered old"},
    {610, "If using RA FDB, should age be calculated based on Upload Date?"},
    {611, "If moving old files, area to move them to"},
    {612, "Adopt missing files"},
    {613, "Remove entries if file doesn't exist on disk"},
    {614, "Update download counters for BBS downloads"},
    {615, "Update download counters for files sent by mailer"},
    {616, "Make backups of file listings"},
    {617, "Pack file database (RA 2.xx & Concord only)"},
    {618, "Reachive files"},
    {619, "Format to reachive to"},
    {620, "Rearchive files even if they are in the proper format?"},
    {621, "Honor secured archives while rearchiving?"},
    {622, "Add comments to ZIP, ARJ, and RAR files"},
    {623, "Scan archives for viruses"},
    {624, "Import FILE_ID.DIZ/DESC.SDI descriptions"},
    {625, "Filter graphics characters from FILE_ID.DIZ"},
    {626, "Import GIF resolution information"},
    {627, "Export descriptions to FILE_ID.DIZ and place in archives"},
    {628, "Import FILES.BBS into filebase (RA 2.xx & Concord only)"},
    {629, "Export filebase to FILES.BBS (RA 2.xx & Concord only)"},
    {630, "Move files with no description (or 'Missing Desc') to another area?"},
    {631, "Area to move the files to"},
    {632, "Compress text files in file areas?"},
    {633, "Archive format"},
    // User and message manager menu
    {652, "User upgrade/downgrade settings"},
    {653, "Automated messages to users"},
    // Enforcement record
    {702, "Type of record this is"},
    {703, "Number of files/posts/files, or ratio to enforce"},
    {704, "Process users with a ratio Greater than or Less than the above?"},
    {705, "How many days forward to move the subscription date (SUBSCRIPTION only)"},
    {706, "Process users with this security level"},
    {707, "Change users to this security level"},
    {708, "Message area to post message to user"},
    {709, "Filename of message to post to users"},
    {710, "Message area to post message to sysop"},
    {711, "Filename of message to post to sysop"},
    {712, "Process this record when VYR runs?"},
    // User message record
    {752, "Type of message to post"},
    {753, "Minimum credit allowed (CREDIT type only)"},
    {754, "Post to users with zero credit? (CREDIT type only)"},
    {755, "Days before expiration to post msg (SUBSCRIPTION type only)"},
    {756, "Message area to post message to user"},
    {757, "Filename of message to post to users"},
    {758, "Message area to post message to sysop"},
    {759, "Filename of message to post to sysop"},
    {760, "Process this record when VYR runs?"},
    // Bulletin record
    {802, "Type of bulletin this is"},
    {803, "Bulletin filename"},
    {804, "File containing the template for this bulletin"},
    {805, "Data file for Doors and Message Overview (no path or extension)"},
    {806, "Maximum entries for this bulletin"},
    {807, "Include the Sysop in bulletins"},
    {808, "Areas to include (Top Files, File Overview, Msg Overview only)"},
    {809, "Create an ASCII (.ASC) version of this bulletin?"},
    {810, "Create an ANSI (.ANS) version of this bulletin?"},
    {811, "Create an AVATAR (.AVT) version of this bulletin?"},
    {812, "Process this record when VYR runs?"},
    // File listing record
    {852, "Type of listing this is"},
    {853, "Path/Filename for the text version of this list"},
    {854, "Path/Filename for the compressed version of this list"},
    {855, "Header file to put at top of the listing"},
    {856, "Footer file to put at the bottom of the listing"},
    {857, "Header file for each file area"},
    {858, "Footer file for each file area"},
    {859, "Format of each entry in the listing"},
    {860, "Included comment lines?"},
    {861, "Should the compressed version be created?"},
    {862, "Compression method for this list"},
    {863, "Delete the text version after it is compressed?"},
    {866, "Pick areas to include in this listing"},
    {867, "Do you want this listing to be created when VYR runs?"},
    // Language record
    {902, "Name of this language"},
    {903, "Filename for the language file"},
    {904, "Language text"},
    {905, "Is this language available?"},
    // Archiver record
    {952, "DOS version of this compression utility"},
    {953, "Parameters for the DOS compression utility"},
    {954, "DOS version of this decompression utility"},
    {955, "Parameters for the DOS decompression utility"},
    {956, "OS/2 version of this compression utility"},
    {957, "Parameters for the OS/2 compression utility"},
    {958, "OS/2 version of this decompression utility"},
    {959, "Parameters for the OS/2 decompression utility"},
    // Virus scanner record
    {1002, "DOS version of this virus scanner"},
    {1003, "Parameters for the DOS scanner"},
    {1004, "Path to the DOS scanner"},
    {1005, "Errorlevel returned to indicate a virus"},
    {1006, "OS/2 version of this virus scanner"},
    {1007, "Parameters for the OS/2 scanner"},
    {1008, "Path to the OS/2 scanner"},
    {1009, "Errorlevel returned to indicate a virus"},
});

// Comparing neighbours is enough, since a rise at every step means the whole table rises. It is
// constexpr so that the assertion below can run it during the build.
constexpr bool KeysAscend() {
  // Starting at 1 keeps the index i - 1 inside the table.
  for (std::size_t i = 1; i < kPrompts.size(); ++i) {
    // Equal keys fail too: the lookup stops at the first of two equal entries, so the second text
    // could never be shown.
    if (kPrompts[i - 1].key >= kPrompts[i].key) return false;
  }
  return true;
}
// A misplaced entry stops the build here. Without this check the binary search could pass over
// entries that are in the table, and their prompts would be missing with no error.
static_assert(KeysAscend(), "the prompt table is searched by key");

}  // namespace

// Reads the BBS type from the main record and the listing type from the listing record that the
// configuration holds at the moment of the call. After either has changed, or another listing
// record has been loaded, conditions must be taken anew for the prompts to follow.
PromptConditions ConditionsOf(const config::Configuration& configuration) {
  return {configuration.mainRecord.bbsType.Get(), configuration.listRecord.listingType.Get()};
}

// The span looks at the constant table, so it stays valid for the whole run and owns nothing. The
// wording of the three conditional keys is not found through it, as FieldPromptText settles those
// before it searches the table.
std::span<const FieldPrompt> FixedFieldPrompts() {
  return kPrompts;
}

// Says whether the field applies under these conditions, not whether it has a prompt: an unknown
// key also gives true.
bool ConditionHolds(std::int32_t key, const PromptConditions& conditions) {
  const std::int16_t bbs = conditions.bbsType;
  switch (key) {
    case kCdRomListKey:
      // One exact BBS type qualifies; the later RemoteAccess codes above do not.
      return bbs == kRemoteAccess111;
    case kMaximumAgeKey:
      // Any listing type but 0 has a maximum age, whatever the BBS type.
      return conditions.listingType != 0;
    case kAgeDateKey:
      // There are two separate ways to hold. The two RemoteAccess types and LoraBbs299 need
      // listing type 1 as well, while EzyCom and both Telegard types hold with any listing type.
      // So RemoteAccess250 holds with listing type 1 but not with 2, and EzyCom holds with both.
      // The inner parentheses keep the listing type test away from the second group.
      return (conditions.listingType == 1 &&
              (bbs == kRemoteAccess202 || bbs == kRemoteAccess250 || bbs == kLoraBbs299)) ||
             bbs == kEzyCom || bbs == kTelegard302 || bbs == kTelegard309;
    default:
      return true;
  }
}

// A conditional key always gets a text, since a failed condition yields a "not applicable"
// wording. An empty result therefore means that the key is neither conditional nor in the table.
// The returned view points at constant text and may be kept.
std::optional<std::string_view> FieldPromptText(std::int32_t key,
                                                const PromptConditions& conditions) {
  // Worked out for every key, but read only by the three cases below; for other keys it is true
  // and has no effect.
  const bool holds = ConditionHolds(key, conditions);
  switch (key) {
    case kCdRomListKey:
      return holds ? "Directory where FILES.nnn files are stored for CD-ROMs <RA 1.11>"
                   : "Not applicable for your BBS type";
    case kMaximumAgeKey:
      return holds ? "Maximum age (days) of a file to be included in this list" : kNotApplicable;
    case kAgeDateKey:
      return holds ? "Use upload date or actual file date?" : kNotApplicable;
    // Every other key has a fixed text and goes on to the table search.
    default:
      break;
  }
  // Finds the first entry whose key is not below the wanted one, which need not be a match: 253
  // lands on its own entry, 219 lands on 252, and 1010 runs off the end.
  const auto* const found = std::lower_bound(
      kPrompts.begin(), kPrompts.end(), key,
      [](const FieldPrompt& prompt, std::int32_t wanted) { return prompt.key < wanted; });
  // The end test must come first, because there is no entry to read there. The key test then turns
  // a near hit, such as 252 for 219, into no result.
  if (found == kPrompts.end() || found->key != key) return std::nullopt;
  return found->text;
}

void ShowFieldPrompt(console::ScreenKit& kit, int line, std::int32_t screen,
                     const PromptConditions& conditions) {
  // Tested before the addition, because this value marks a screen without prompts and its sum with
  // a line would not be a meaningful key.
  if (screen == kNoPromptScreen) return;
  // The condition asks whether a text was found, not whether it has any characters.
  if (const auto text = FieldPromptText(screen + line, conditions)) kit.StatusMessage(*text);
}

}  // namespace vyr::editor
