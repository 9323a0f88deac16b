/*
 * Checks the texts that stand for numeric configuration codes, calling each operation directly and
 * comparing whole strings, padding and closing semicolon included. The first test walks tables of
 * codes; the other two cover yes/no values wider than 16 bits and codes without a text. Operations
 * answer an unknown code in one of two ways: with a fixed text such as "Unknown", or with whatever
 * the same operation gave last. The second kind makes the ValueNames object stateful, so the order
 * of calls on it matters.
 */
#include "editor/value_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vyr::editor {
namespace {

// One expected pair. The code is a plain int so that the tables can be written without casts; it
// is narrowed at the call.
struct Named {
  int code;
  std::string text;
};

// Each operation with every code it knows and a few it does not.
TEST(ValueNamesTest, EveryCodeOfEveryTable) {
  // One object serves all the tables, so texts remembered from earlier calls are still in it.
  ValueNames names;
  // Takes the operation as a callable, since some are members of the object and others static. The
  // label and code in the message identify the entry that failed.
  const auto check = [](const char* what, auto name, const std::vector<Named>& table) {
    for (const Named& entry : table) {
      EXPECT_EQ(std::string(name(static_cast<std::int16_t>(entry.code))), entry.text)
          << what << " " << entry.code;
    }
  };
  // Only known codes are listed here: a 16 would hand back "White;" from the entry before it and
  // prove nothing about the table.
  check("ColourItem", [&](std::int16_t c) { return names.ColourItem(c); },
        {{0, "Black;"},
         {1, "Blue;"},
         {2, "Green;"},
         {3, "Cyan;"},
         {4, "Red;"},
         {5, "Magenta;"},
         {6, "Brown;"},
         {7, "Light Gray;"},
         {8, "Dark Gray;"},
         {9, "Light Blue;"},
         {10, "Light Green;"},
         {11, "Light Cyan;"},
         {12, "Light Red;"},
         {13, "Light Magenta;"},
         {14, "Yellow;"},
         {15, "White;"}});
  // Here codes outside the table have a text of their own, above the range as well as below it.
  check("FileBaseItem", [&](std::int16_t c) { return names.FileBaseItem(c); },
        {{0, "RA;"},
         {1, "Concord;"},
         {2, "FILES.BBS;"},
         {3, "LoraBBS;"},
         {4, "Ezycom;"},
         {5, "TG 3.02;"},
         {6, "TG 3.09g;"},
         {7, "Unknown;"},
         {-1, "Unknown;"}});
  check("DateFormatItem", [&](std::int16_t c) { return names.DateFormatItem(c); },
        {{0, "MM-DD-YY;"},
         {1, "MM-YY-DD;"},
         {2, "DD-MM-YY;"},
         {3, "DD-YY-MM;"},
         {4, "YY-MM-DD;"},
         {5, "YY-DD-MM;"}});
  // Names are padded to 16 characters before the semicolon. Code 7 is a gap and is left out:
  // called after 6, it would return the MainDoor text again.
  check("MailerItem", [&](std::int16_t c) { return names.MailerItem(c); },
        {{0, "None            ;"},
         {1, "FrontDoor       ;"},
         {2, "D'Bridge        ;"},
         {3, "BinkleyTerm     ;"},
         {4, "InterMail       ;"},
         {5, "Portal of Power ;"},
         {6, "MainDoor        ;"},
         {8, "Xenia           ;"},
         {9, "McMail          ;"}});
  check("SortOrderName", [&](std::int16_t c) { return names.SortOrderName(c); },
        {{0, "A-Z"},
         {1, "Z-A"},
         {2, "A-Z, new"},
         {3, "A-Z, old"},
         {4, "Z-A, new"},
         {5, "Z-A, old"},
         {6, "Unknown"},
         {-1, "Unknown"}});
  // The type number does not follow the code: 0 is Type 4 and 2 is Type 1, so neither can be
  // computed from the other.
  check(
      "ListFormatName", [&](std::int16_t c) { return names.ListFormatName(c); },
      {{0, "Type 4"}, {1, "Type 2"}, {2, "Type 1"}, {3, "Type 5"}, {4, "Type 3"}, {5, "Unknown"}});
  check("ArchiveName", [](std::int16_t c) { return ValueNames::ArchiveName(c); },
        {{0, "ARC"},
         {1, "ARJ"},
         {2, "HAP"},
         {3, "LZH"},
         {4, "PAK"},
         {5, "SQZ"},
         {6, "ZIP"},
         {7, "ZOO"},
         {8, "UC2"},
         {9, "RAR"},
         {-1, "???"},
         {10, "???"}});
  // Levels are multiples of 16 from 16 to 192 and must match exactly: 20 is not rounded down to
  // 16.
  check("SecurityLevelName", [](std::int16_t c) { return ValueNames::SecurityLevelName(c); },
        {{16, "Twit"},
         {32, "Disgrace"},
         {48, "Limited"},
         {64, "Normal"},
         {80, "Worthy"},
         {96, "Priviledged"},
         {112, "Favored"},
         {128, "Extra"},
         {144, "Clerk"},
         {160, "Assistant Sysop"},
         {176, "Sysop"},
         {192, "Hidden"},
         {20, "Invalid value"},
         {0, "Invalid value"}});
  // The same twelve names under different codes, with gaps at -1 and 9 that must not take a
  // neighbour's name.
  check("PrivilegeName", [](std::int16_t c) { return ValueNames::PrivilegeName(c); },
        {{-2, "Twit"},
         {0, "Disgrace"},
         {1, "Limited"},
         {2, "Normal"},
         {3, "Worthy"},
         {4, "Priviledged"},
         {5, "Favored"},
         {6, "Extra"},
         {7, "Clerk"},
         {8, "Assistant Sysop"},
         {10, "Sysop"},
         {11, "Hidden"},
         {9, "Invalid value"},
         {-1, "Invalid value"}});
  // Padded to 23 characters before the semicolon. Codes 7 and 14 are unknown although they lie
  // inside the range, so a bounds check alone would not do.
  check("BbsItem", [&](std::int16_t c) { return names.BbsItem(c); },
        {{0, "RemoteAccess 2.02      ;"},
         {1, "SuperBBS 1.17          ;"},
         {2, "QuickBBS 2.76          ;"},
         {3, "RemoteAccess 2.50      ;"},
         {4, "RemoteAccess 1.11      ;"},
         {5, "QuickBBS 2.85/Classic  ;"},
         {6, "QuickBBS 2.85/GoldBase ;"},
         {7, "Unknown                ;"},
         {8, "Concord 0.01           ;"},
         {9, "ProBoard 2.16          ;"},
         {10, "LoraBBS 2.40           ;"},
         {11, "Maximus 2.02           ;"},
         {12, "Maximus 3.01           ;"},
         {13, "LoraBBS 2.99           ;"},
         {14, "Unknown                ;"},
         {15, "EzyCom 1.20/1.48g      ;"},
         {16, "Telegard 3.02          ;"},
         {17, "Telegard 3.09g         ;"},
         {18, "Unknown                ;"}});
}

// 65536 is 0x10000, whose low 16 bits are zero, so it counts as no; -1 has them all set and counts
// as yes. Any other nonzero value, such as 2, is yes too.
TEST(ValueNamesTest, YesNoCountsTheLow16BitsOnly) {
  ValueNames names;
  EXPECT_EQ(names.YesNoItem(1), "Yes;");
  EXPECT_EQ(names.YesNoItem(0), "No ;");
  EXPECT_EQ(names.YesNoItem(65536), "No ;");
  EXPECT_EQ(names.YesNoItem(-1), "Yes;");
  EXPECT_EQ(names.YesNoName(2), "Yes");
  EXPECT_EQ(names.YesNoName(0x10000), "No");
}

// Needs a fresh object, because the first expectation relies on no colour having been looked up
// yet.
TEST(ValueNamesTest, UnknownCodesHandBackThePreviousTextOfTheSameOperation) {
  ValueNames names;
  EXPECT_EQ(names.ColourItem(16), "") << "before any known code";
  EXPECT_EQ(names.ColourItem(4), "Red;");
  EXPECT_EQ(names.ColourItem(16), "Red;");
  // Still empty although a colour was found just before: the remembered text is not shared between
  // operations.
  EXPECT_EQ(names.DateFormatItem(9), "");
  EXPECT_EQ(names.DateFormatItem(2), "DD-MM-YY;");
  EXPECT_EQ(names.DateFormatItem(-1), "DD-MM-YY;");
  EXPECT_EQ(names.MailerItem(7), "");
  EXPECT_EQ(names.MailerItem(5), "Portal of Power ;");
  EXPECT_EQ(names.MailerItem(7), "Portal of Power ;");
  // Each operation keeps its own text.
  EXPECT_EQ(names.ColourItem(99), "Red;");
  // A second call overwrites the first: a known code after an unknown one.
  names.ColourItem(1);
  // The answer is now Blue, not Red, so it is the latest known text that is kept and not the
  // first.
  EXPECT_EQ(names.ColourItem(-5), "Blue;");
}

}  // namespace
}  // namespace vyr::editor
