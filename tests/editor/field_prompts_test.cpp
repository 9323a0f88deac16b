/*
 * Compares the editor's field prompts with a written-out table and with the screen row they are
 * drawn on. FieldPromptText looks up one integer key and returns optional text; for three keys the
 * answer also depends on the BBS type, the listing type or both, carried in PromptConditions.
 * ConditionsOf takes those two values from a configuration. The first two tests cover the lookup
 * alone, the third the step from configuration to conditions, and the last ShowFieldPrompt, which
 * puts the text on row 25 or leaves the screen as it was.
 */
#include "editor/field_prompts.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "config/configuration.hpp"
#include "editor_test_support.hpp"

namespace vyr::editor {
namespace {

using testing::RowText;
using testing::Screen;

// Every fixed prompt, keyed by screen number plus line.
const std::map<int, std::string> kExpected = {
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
    {152, "System information"},
    {153, "System paths"},
    {154, "Filenames"},
    {155, "BBS/Mailer logfiles"},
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
    {252, "Path where your VYR configuration files reside"},
    {253, "Path to your BBS configuration files"},
    {254, "Directory where VYR can create temporary swap/work files"},
    {255, "Directory where your user files are located"},
    {256, "Directory where your Hudson, GoldBase, or EzyCom message base is located"},
    {257, "Directory for your RA, Concord, EzyCom, or Telegard file database"},
    {302, "VYR log filename"},
    {303, "Filename for your list of requestable directories"},
    {304, "DOS external text editor"},
    {305, "OS/2 external text editor"},
    {352, "Full path/filename to logfile"},
    {353, "Type of logfile"},
    {354, "Process this logfile when VYR runs?"},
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
    {452, "Type of maintenance"},
    {453, "Interval - # days"},
    {454, "Weekly - Day of week"},
    {455, "Monthly - Day of month"},
    {456, "Filename of control file"},
    {457, "Process this record when VYR runs?"},
    {502, "Global settings"},
    {503, "Area dependant settings"},
    {504, "Turn areas in tracking file ON; ESCape when finished"},
    {505, "Turn areas in tracking file OFF; ESCape when finished"},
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
    {652, "User upgrade/downgrade settings"},
    {653, "Automated messages to users"},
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
    {752, "Type of message to post"},
    {753, "Minimum credit allowed (CREDIT type only)"},
    {754, "Post to users with zero credit? (CREDIT type only)"},
    {755, "Days before expiration to post msg (SUBSCRIPTION type only)"},
    {756, "Message area to post message to user"},
    {757, "Filename of message to post to users"},
    {758, "Message area to post message to sysop"},
    {759, "Filename of message to post to sysop"},
    {760, "Process this record when VYR runs?"},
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
    {902, "Name of this language"},
    {903, "Filename for the language file"},
    {904, "Language text"},
    {905, "Is this language available?"},
    {952, "DOS version of this compression utility"},
    {953, "Parameters for the DOS compression utility"},
    {954, "DOS version of this decompression utility"},
    {955, "Parameters for the DOS decompression utility"},
    {956, "OS/2 version of this compression utility"},
    {957, "Parameters for the OS/2 compression utility"},
    {958, "OS/2 version of this decompression utility"},
    {959, "Parameters for the OS/2 decompression utility"},
    {1002, "DOS version of this virus scanner"},
    {1003, "Parameters for the DOS scanner"},
    {1004, "Path to the DOS scanner"},
    {1005, "Errorlevel returned to indicate a virus"},
    {1006, "OS/2 version of this virus scanner"},
    {1007, "Parameters for the OS/2 scanner"},
    {1008, "Path to the OS/2 scanner"},
    {1009, "Errorlevel returned to indicate a virus"},
};

// Checks the lookup in both directions: the loop proves that each prompt returned is an expected
// one, and the counts after it prove that no expected one is absent. A new prompt therefore needs
// an entry in kExpected and new totals below.
TEST(FieldPromptTest, EveryPromptOfTheTableAndNoOther) {
  const PromptConditions conditions{};
  int shown = 0;
  // The range starts below zero and runs past 1009, the highest key of the table, so that a prompt
  // answering to a negative or too large key is caught as well as one in a gap such as 113 to 151.
  for (int key = -100; key <= 1200; ++key) {
    const auto text = FieldPromptText(key, conditions);
    if (!text) continue;
    ++shown;
    // These three have text that varies with the conditions, so they are left out of kExpected and
    // compared in the next test. They are skipped only after being counted, which is why the total
    // below is three more than the table.
    if (key == kCdRomListKey || key == kMaximumAgeKey || key == kAgeDateKey) continue;
    const auto expected = kExpected.find(key);
    // Has to be an ASSERT: it leaves the test when the key is not in the map, and the next line
    // would otherwise dereference the end iterator.
    ASSERT_NE(expected, kExpected.end()) << "key " << key << " has no prompt";
    EXPECT_EQ(*text, expected->second) << "key " << key;
  }
  // Pins the size of the table in this test, so that dropping a line here together with the same
  // prompt in the editor does not go unnoticed.
  EXPECT_EQ(kExpected.size(), 183u);
  // 183 fixed prompts plus the three conditional ones. The loop skips keys without text, so a
  // prompt that has gone missing shows up only here, as a lower count.
  EXPECT_EQ(shown, 186);
  // The editor's own fixed table is counted apart from the lookup; it must not hold the
  // conditional keys, or it would reach more than 183.
  EXPECT_EQ(FixedFieldPrompts().size(), 183u);
}

// Runs the three condition-dependent keys through values on both sides of each choice. They return
// a text in every case, a "Not applicable" wording where the field has no use, so row 25 is
// rewritten for them too.
TEST(FieldPromptTest, ConditionalPrompts) {
  // One row of the table: a key, the two conditions it is asked under, and the text that must come
  // back.
  struct Case {
    int key;
    std::int16_t bbsType;
    std::int16_t listingType;
    std::string text;
  };
  const std::string cdRom = "Directory where FILES.nnn files are stored for CD-ROMs <RA 1.11>";
  const std::string age = "Maximum age (days) of a file to be included in this list";
  const std::string date = "Use upload date or actual file date?";
  // Key 258 follows the BBS type alone: 4 gives the directory text, 0 and 3 do not. Key 864
  // follows the listing type alone: zero is not applicable, while 1 and even -3 give the age text.
  // Key 865 uses both: BBS types 0, 3, 13 and 17 are shown with listing type 1, type 4 is refused
  // with it, and types 15 and 16 get the date text even with listing type 0.
  const Case cases[] = {
      {258, 4, 0, cdRom},
      {258, 0, 0, "Not applicable for your BBS type"},
      {258, 3, 1, "Not applicable for your BBS type"},
      {864, 0, 0, "Not applicable"},
      {864, 0, 1, age},
      {864, 0, -3, age},
      {865, 0, 1, date},
      {865, 3, 1, date},
      {865, 13, 1, date},
      {865, 0, 0, "Not applicable"},
      {865, 0, 2, "Not applicable"},
      {865, 4, 1, "Not applicable"},
      {865, 15, 0, date},
      {865, 16, 0, date},
      {865, 16, 7, date},
      {865, 17, 1, date},
  };
  for (const Case& c : cases) {
    // The braces fill PromptConditions by position, BBS type first and listing type second. A
    // lookup without text becomes "(none)", which equals no expected text, so the case fails with
    // its message instead of reading an empty optional.
    EXPECT_EQ(FieldPromptText(c.key, {c.bbsType, c.listingType}).value_or("(none)"), c.text)
        << "key " << c.key << " BBS " << c.bbsType << " listing " << c.listingType;
  }
}

// Follows the values from the configuration records through ConditionsOf into the lookup, the way
// from stored settings to a prompt.
TEST(FieldPromptTest, ConditionsAsTheConfigurationStands) {
  Screen s;
  config::Configuration configuration(s.console);
  // 16 and 0 differ, so conditions filled in the wrong order would be noticed. They also separate
  // the two keys asked below: with listing type 0, key 865 still gets its date text because of BBS
  // type 16, while key 864 does not apply.
  configuration.mainRecord.bbsType = 16;
  configuration.listRecord.listingType = 0;
  const PromptConditions conditions = ConditionsOf(configuration);
  EXPECT_EQ(conditions.bbsType, 16);
  EXPECT_EQ(conditions.listingType, 0);
  // An optional compared with a string is equal only if it holds that text, so an absent prompt
  // fails here without being dereferenced.
  EXPECT_EQ(FieldPromptText(865, conditions), "Use upload date or actual file date?");
  EXPECT_EQ(FieldPromptText(864, conditions), "Not applicable");
}

// Covers the drawing side: a key without a prompt must not even blank the row, and a key with one
// must replace the whole row.
TEST(FieldPromptTest, ShownOnRow25OrNotAtAll) {
  Screen s;
  // Gives the screen some text first; on an empty screen, a call that wrongly cleared the row
  // could not be told from one that did nothing.
  s.kit.StatusMessage("previous message");
  const std::string previous = console::DumpText(s.console);

  // Line 1 of screen 200, screen -1, keys 1020 and 99: row 25 stays.
  ShowFieldPrompt(s.kit, 1, 200, {});
  // The sum is 2, which has no prompt either, so a screen number of -1 needs no special handling
  // by the caller.
  ShowFieldPrompt(s.kit, 3, -1, {});
  ShowFieldPrompt(s.kit, 20, 1000, {});
  // 50 + 49 = 99 lies below the first key, 102. The comparison that follows covers the text of the
  // whole screen after all four calls.
  ShowFieldPrompt(s.kit, 49, 50, {});
  EXPECT_EQ(console::DumpText(s.console), previous);

  // 200 + 17 = 217, the password prompt.
  ShowFieldPrompt(s.kit, 17, 200, {});
  // The prompt has 34 characters and is followed by 46 blanks, which makes the full 80 columns.
  // Rows and columns count from 1.
  EXPECT_EQ(RowText(s.console, 25, 1, 80),
            "Password required to access VYRCFG" + std::string(46, ' '));
  // The blanks after the text must carry the same attribute as the text: foreground 7 on
  // background 0.
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(s.console.CellAt(column, 25).attribute, 0x07);
  }

  // This prompt has 26 characters, eight fewer than the one before it. Without padding to the end
  // of the row, columns 27 to 34 would still show "s VYRCFG".
  ShowFieldPrompt(s.kit, 1, 600, {});
  EXPECT_EQ(RowText(s.console, 25, 1, 80), "Storage type for this area" + std::string(54, ' '));
}

}  // namespace
}  // namespace vyr::editor
