// The editor's flows on real files: record lists (a new record, the
// deleted mark, the save question when a record screen is left), Exit and
// its save question, the password, the programs it runs, damaged files,
// the tracking of chosen areas, the import offered when the BBS's areas
// changed, the utilities' slots, and a new configuration.
//
// Records are written and read back at the offsets of their layout tables:
// log files 145 bytes (path text[41] at 0, enabled 43, deleted 45), file
// listings 610 + 1024 bytes, file areas 653 bytes after the defaults
// record, tracking records 10 bytes (check value, number, done flags).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config_editor_support.hpp"
#include "editor/record_lists.hpp"

namespace vyr::editor {
namespace {

using testing::EditorBench;
using testing::FileArea;
using testing::MainFile;
using vyr::testing::Le16;
using vyr::testing::Le32;

std::string LogRecord(std::string_view path, bool deleted = false) {
  std::string record(145, '\0');
  record.replace(0, path.size(), path);
  record.replace(45, 2, Le16(deleted ? 1 : 0));
  return record;
}

std::string TextField(std::string_view text, std::size_t width) {
  return std::string(text) + std::string(width - text.size(), '\0');
}

// --- record lists -----------------------------------------------------------------

TEST(RecordList, NewRecordIsAppendedWhenSavedAndDroppedWhenLeftUntouched) {
  struct Case {
    const char* what;
    std::string keys;  // from the list: to "<New record>", its screen, out
    std::string expected;
  };
  const Case cases[] = {
      {"saved", "{Down}{Enter}{Enter}c:\\bbs\\ra.log{Enter}{Esc}Y{Esc}",
       LogRecord("C:\\LOG1") + LogRecord("C:\\BBS\\RA.LOG")},
      // Left without a change, or with No to saving: marked deleted, and
      // Exit packs it away.
      {"untouched", "{Down}{Enter}{Esc}{Esc}", LogRecord("C:\\LOG1")},
      {"declined", "{Down}{Enter}{Enter}x{Enter}{Esc}N{Esc}", LogRecord("C:\\LOG1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorBench bench;
    bench.Write("CONFIG.VYR", MainFile());
    bench.Write("LOGS.VYR", LogRecord("C:\\LOG1"));
    bench.Load();
    bench.Keys(c.keys);
    bench.editor->RunRecordList(350);
    EditorOutcome outcome{};
    ASSERT_TRUE(bench.editor->Exit(outcome));
    EXPECT_EQ(bench.Read("LOGS.VYR"), c.expected);
    EXPECT_EQ(outcome, EditorOutcome::Unchanged);
  }
}

TEST(RecordList, FiveMarksDeletedAfterAskingAndTakesTheMarkBackWithoutAsking) {
  struct Case {
    const char* what;
    std::string keys;
    std::string afterList;  // LOGS.VYR when the list is left
    std::string afterExit;  // and after Exit
  };
  const std::string one = LogRecord("C:\\ONE");
  const std::string two = LogRecord("C:\\TWO");
  const Case cases[] = {
      {"yes", "{Down}{F5}Y{Esc}", one + LogRecord("C:\\TWO", true), one},
      // Enter answers the delete question with its default, no.
      {"enter", "{Down}{F5}{Enter}{Esc}", one + two, one + two},
      {"twice", "{F5}Y{F5}{Esc}", one + two, one + two},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorBench bench;
    bench.Write("CONFIG.VYR", MainFile());
    bench.Write("LOGS.VYR", one + two);
    bench.Load();
    bench.Keys(c.keys);
    bench.editor->RunRecordList(350);
    EXPECT_EQ(bench.Read("LOGS.VYR"), c.afterList);
    EditorOutcome outcome{};
    ASSERT_TRUE(bench.editor->Exit(outcome));
    EXPECT_EQ(bench.Read("LOGS.VYR"), c.afterExit);
  }
}

TEST(RecordList, LeavingAChangedRecordAsksWhetherToSave) {
  struct Case {
    const char* what;
    std::string answer;
    std::string expected;
  };
  const Case cases[] = {
      {"yes", "Y", LogRecord("C:\\NEW")},
      {"no", "N", LogRecord("C:\\OLD")},
      // Escape stays on the record screen; the next Escape asks again.
      {"escape, then yes", "{Esc}{Esc}Y", LogRecord("C:\\NEW")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorBench bench;
    bench.Write("CONFIG.VYR", MainFile());
    bench.Write("LOGS.VYR", LogRecord("C:\\OLD"));
    bench.Load();
    bench.Keys("{Enter}{Enter}{Home}{Del}{Del}{Del}{Del}{Del}{Del}c:\\new{Enter}{Esc}" + c.answer +
               "{Esc}");
    bench.editor->RunRecordList(350);
    EXPECT_TRUE(bench.Showed("Save (Y/n)?"));
    EXPECT_EQ(bench.Read("LOGS.VYR"), c.expected);
  }
}

// A record file that does not hold whole records is not opened: a new
// record would be written over its last bytes.
TEST(RecordList, DamagedRecordFileIsReportedAndLeftAsItIs) {
  EditorBench bench;
  bench.Write("CONFIG.VYR", MainFile());
  const std::string damaged = LogRecord("C:\\LOG1") + std::string(30, 'x');
  bench.Write("LOGS.VYR", damaged);
  bench.Load();
  bench.Keys("x{Enter}");
  bench.editor->RunRecordList(350);
  EXPECT_TRUE(bench.Showed("LOGS.VYR is damaged (175 bytes, not whole records of 145)"));
  EXPECT_EQ(bench.Read("LOGS.VYR"), damaged);
}

// The file areas list record 0 first as the defaults for new areas, then
// each area with its number in the BBS and its deleted mark.
TEST(RecordList, FileAreasListTheDefaultsThenTheAreasByTheirNumbers) {
  EditorBench bench;
  bench.Write("CONFIG.VYR", MainFile());
  bench.Write("FILEAREA.VYR",
              FileArea("DEFAULTS", 0) + FileArea("Uploads", 7) + FileArea("Old files", 12, true));
  bench.Load();
  bench.Keys("{Esc}");
  bench.editor->RunRecordList(600);
  const vyr::testing::Frame& shown = bench.backend.frames.at(0);
  const vyr::testing::FrameView view(shown);
  EXPECT_EQ(vyr::testing::RowText(view.console, 7, 17, 45),
            "   ----  Defaults for new areas              ");
  EXPECT_EQ(vyr::testing::RowText(view.console, 8, 17, 45),
            "      7  Uploads                             ");
  EXPECT_EQ(vyr::testing::RowText(view.console, 9, 17, 45),
            "     12  [Deleted] Old files                 ");
  EXPECT_EQ(EditorBench::Trimmed(vyr::testing::RowText(view.console, 25, 1, 80)),
            FileAreasBox::kKeys);
}

// The list of thousands of areas pages to its end like any list, each
// line read from its record when it is shown.
TEST(RecordList, FileAreasPageToTheLastOfThousands) {
  EditorBench bench;
  bench.Write("CONFIG.VYR", MainFile());
  std::string areas = FileArea("", 0);
  for (int n = 1; n <= 3000; ++n) areas += FileArea("Area " + std::to_string(n), n);
  bench.Write("FILEAREA.VYR", areas);
  bench.Load();
  bench.Keys("{End}{Up}{Enter}{Esc}{Esc}");
  bench.editor->RunRecordList(600);
  EXPECT_TRUE(bench.Showed("   3000  Area 3000"));
  EXPECT_TRUE(bench.Showed("Area 2999"));
  const std::size_t screen = vyr::testing::FirstFrameWith(bench.backend, "Storage type");
  ASSERT_LT(screen, bench.backend.frames.size());
  const vyr::testing::FrameView view(bench.backend.frames[screen]);
  EXPECT_EQ(vyr::testing::RowText(view.console, 3, 2, 14),
            "\xC9\xCD"
            "Area 2999\xCD\xCD\xCD");
}

// A bulletin's selection holds file areas for the most downloaded files
// and the file area overview, message areas for the message base overview,
// and none for the other kinds. Bulletin records are 321 + 1024 bytes
// (kind at 0, the selection at 321).
TEST(RecordList, BulletinSelectsTheAreasItsKindLists) {
  struct Case {
    unsigned kind;
    const char* shown;  // the Areas line
    const char* list;   // the list Enter opens, if any
    int selectedByte;   // byte 0 of the selection afterwards
  };
  const Case cases[] = {{21, "Areas                 : 0 selected", "File areas", 0x04},
                        {30, "Areas                 : 0 selected", "Message areas", 0x04},
                        {0, "Areas                 : Not applicable", nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EditorBench bench;
    bench.Write("CONFIG.VYR", MainFile());
    std::string bulletin(1345, '\0');
    bulletin.replace(0, 2, Le16(c.kind));
    bench.Write("BULLETIN.VYR", bulletin);
    bench.Write("FILEAREA.VYR", FileArea("", 0) + FileArea("Uploads", 1) + FileArea("Games", 2));
    bench.Write("MSGAREA.VYR", testing::MessageArea("Local", 1) + testing::MessageArea("Net", 2));
    bench.Load();
    // Line 8 of the bulletin: the area list, area 2 switched on.
    bench.Keys("{Enter}" + testing::Times(6, "{Down}") + "{Enter}{Down}{Enter}{Esc}{Esc}Y{Esc}");
    bench.editor->RunRecordList(800);
    EXPECT_TRUE(bench.Showed(c.shown));
    if (c.list != nullptr) {
      EXPECT_TRUE(bench.Showed(c.list));
      EXPECT_TRUE(bench.Showed("Areas                 : 1 selected"));
    }
    const std::string after = bench.Read("BULLETIN.VYR");
    EXPECT_EQ(static_cast<unsigned char>(after.at(321)), c.selectedByte);
  }
}

// --- Exit ---------------------------------------------------------------------------

TEST(Exit, AsksOnlyWhenTheMainRecordChanged) {
  struct Case {
    const char* what;
    std::string keys;  // on screen 200, then at the question
    bool left;
    EditorOutcome outcome;
    bool saved;
  };
  const Case cases[] = {
      {"unchanged", "{Esc}", true, EditorOutcome::Unchanged, false},
      {"yes", "{Enter}Ann{Enter}{Esc}Y", true, EditorOutcome::Saved, true},
      {"no", "{Enter}Ann{Enter}{Esc}n", true, EditorOutcome::Discarded, false},
      {"escape", "{Enter}Ann{Enter}{Esc}{Esc}", false, EditorOutcome::Unchanged, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorBench bench;
    const std::string before = MainFile();
    bench.Write("CONFIG.VYR", before);
    bench.Load();
    bench.Keys(c.keys);
    bench.editor->RunMainRecordScreen(200);
    EditorOutcome outcome = EditorOutcome::Unchanged;
    EXPECT_EQ(bench.editor->Exit(outcome), c.left);
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(bench.Showed("Save (Y/n)?"), c.keys != "{Esc}");
    const std::string after = bench.Read("CONFIG.VYR");
    EXPECT_EQ(after.substr(testing::kHeaderSize, 4),
              c.saved ? std::string("Ann\0", 4) : std::string(4, '\0'));
  }
}

// --- the password ----------------------------------------------------------------------

TEST(Password, ThreeTriesAndTheTypedTextIsNeverShown) {
  struct Case {
    std::string keys;
    bool accepted;
  };
  const Case cases[] = {
      {"secret{Enter}", true},
      // Case does not count: the check value is of the text upper-cased.
      {"wrong{Enter}SeCrEt{Enter}", true},
      {"one{Enter}two{Enter}{Esc}", false},
      {"{Enter}no{BS}{BS}{Enter}three{Enter}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EditorBench bench;
    bench.Write("CONFIG.VYR",
                MainFile({{testing::kPasswordAt, Le32(testing::PasswordCheck("secret"))}}));
    bench.Load();
    bench.Keys(c.keys);
    EXPECT_EQ(bench.editor->AskPassword(), c.accepted);
    for (const char* typed : {"secret", "SeCrEt", "wrong", "one", "two", "three"}) {
      EXPECT_FALSE(bench.Showed(typed)) << typed;
    }
    EXPECT_TRUE(bench.Showed("Password: ***"));
    EXPECT_EQ(bench.Showed("Invalid password"), c.keys != "secret{Enter}");
  }
}

TEST(Password, NoPasswordAsksNothing) {
  EditorBench bench;
  bench.Write("CONFIG.VYR", MainFile());
  bench.Load();
  EXPECT_TRUE(bench.editor->AskPassword());
  EXPECT_TRUE(bench.backend.frames.empty());
}

// Setting it takes the same text twice; Off removes it.
TEST(Password, SetTwiceOrNotAtAll) {
  struct Case {
    std::string keys;
    std::uint32_t stored;
  };
  const Case cases[] = {
      {"{Enter}{Enter}abc{Enter}abc{Enter}", testing::PasswordCheck("abc")},
      {"{Enter}{Enter}abc{Enter}abd{Enter}x", testing::PasswordCheck("old")},
      {"{Enter}{Enter}abc{Esc}", testing::PasswordCheck("old")},
      {"{Enter}{Down}{Enter}", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EditorBench bench;
    bench.Write("CONFIG.VYR",
                MainFile({{testing::kPasswordAt, Le32(testing::PasswordCheck("old"))}}));
    bench.Load();
    // Line 17 of screen 200.
    bench.Keys(testing::Times(15, "{Down}") + c.keys + "{Esc}");
    bench.editor->RunMainRecordScreen(200);
    EXPECT_EQ(bench.configuration.mainRecord.passwordCheck.Get(), c.stored);
  }
}

// --- programs on the terminal ------------------------------------------------------------

TEST(Programs, ShellAndEditorGetTheTerminalAndComeBack) {
  struct Case {
    const char* what;
    std::function<void(ConfigEditor&)> run;
    std::string keys;
    std::string os2Editor;
    std::optional<std::string> visual;
    std::vector<std::string> expected;
    std::string banner;
  };
  const std::string cwd = std::filesystem::current_path().string();
  const Case cases[] = {
      {"shell",
       [](ConfigEditor& e) { e.Shell(); },
       "",
       "",
       std::nullopt,
       {"/bin/sh"},
       "Type exit to return to VYRCFG"},
      {"visual",
       [](ConfigEditor& e) { e.EditTextFiles(); },
       "{Enter}{Esc}",
       "",
       "myed -x",
       {"myed", "-x", "ADD.CTL"},
       ""},
      {"os/2 editor",
       [](ConfigEditor& e) { e.EditTextFiles(); },
       "{Down}{Down}{Enter}{Esc}",
       "tpad  --wide",
       "myed",
       {"tpad", "--wide", "NOADOPT.CTL"},
       ""},
      {"other file",
       [](ConfigEditor& e) { e.EditTextFiles(); },
       "{Up}{Enter}notes.txt{Enter}{Esc}",
       "",
       "ed",
       {"ed", "NOTES.TXT"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorBench bench;
    vyr::testing::EnvironmentSetting shell("SHELL", "/bin/sh");
    vyr::testing::EnvironmentSetting visual("VISUAL", c.visual);
    vyr::testing::EnvironmentSetting editor("EDITOR", std::nullopt);
    bench.Write("CONFIG.VYR", MainFile({{6852, c.os2Editor}}));
    bench.Load();
    bench.Keys(c.keys);
    c.run(*bench.editor);
    ASSERT_EQ(bench.host.runs.size(), 1u);
    EXPECT_EQ(bench.host.runs[0], c.expected);
    EXPECT_EQ(bench.host.banners[0], c.banner);
    EXPECT_EQ(bench.backend.SuspendCount(), 1);
    EXPECT_EQ(bench.backend.ResumeCount(), 1);
  }
}

TEST(Programs, AProgramThatDoesNotStartIsSaid) {
  EditorBench bench;
  vyr::testing::EnvironmentSetting shell("SHELL", "/no/such/shell");
  bench.Write("CONFIG.VYR", MainFile());
  bench.Load();
  bench.host.starts = false;
  bench.Keys("x");
  bench.editor->Shell();
  EXPECT_TRUE(bench.Showed("Unable to run /no/such/shell"));
}

// --- tracking -------------------------------------------------------------------------

TEST(Tracking, EveryFileOfTheChosenAreasIsMarkedDoneOrToDo) {
  EditorBench bench;
  const std::string files = bench.scratch.Root() + "/files/";
  std::filesystem::create_directory(files);
  vyr::testing::WriteBytes(files + "A.ZIP", "a");
  vyr::testing::WriteBytes(files + "B.ARJ", "b");
  bench.Write("CONFIG.VYR", MainFile());
  bench.Write("FILEAREA.VYR", FileArea("", 0) + FileArea("Uploads", 1, false, files) +
                                  FileArea("Other", 2, false, "/nowhere/"));
  bench.Load();
  // Area 1 switched on in the list; the notice tells what was done.
  bench.Keys("{Enter}{Esc}x");
  bench.editor->Tracking(true);
  EXPECT_TRUE(bench.Showed("Tracking ON: 2 files of 1 areas"));
  const auto record = [&](int number, const std::string& name, unsigned flags) {
    return Le32(testing::PasswordCheck(files + name)) + Le32(static_cast<std::uint32_t>(number)) +
           Le16(flags);
  };
  EXPECT_EQ(bench.Read("TRACKING.VYR"), record(1, "A.ZIP", 0x1F) + record(2, "B.ARJ", 0x1F));
  bench.Keys("{Enter}{Esc}x");
  bench.editor->Tracking(false);
  EXPECT_EQ(bench.Read("TRACKING.VYR"), record(1, "A.ZIP", 0) + record(2, "B.ARJ", 0));
  // The selection was only for the tracking.
  EXPECT_EQ(bench.configuration.IsAreaSelected(1), 0);
}

// --- the import offered first ---------------------------------------------------------------

TEST(Import, ChangedBbsAreasAreOfferedForImportWhenTheAreaListOpens) {
  struct Case {
    std::string answer;
    bool imported;
  };
  for (const Case& c : {Case{"Y", true}, Case{"N", false}}) {
    SCOPED_TRACE(c.answer);
    EditorBench bench;
    const std::string bbs = bench.scratch.Root() + "/bbs/";
    std::filesystem::create_directory(bbs);
    vyr::testing::WriteBytes(bbs + "FILEAREA.CTL",
                             "FileArea 1\r\n   Desc Games\r\n   Download /tmp/\r\nEnd FileArea\r\n"
                             "FileArea 2\r\n   Desc Utilities\r\n   Download /tmp/\r\n"
                             "End FileArea\r\n");
    bench.Write("CONFIG.VYR", MainFile({{testing::kBbsTypeAt, Le16(12)},
                                        {testing::kBbsDirectoryAt, bbs},
                                        {testing::kWorkDirectoryAt, bench.scratch.Root() + "/"}}));
    bench.Write("FILEAREA.VYR", FileArea("", 0));
    bench.Load();
    bench.Keys(c.answer + "{Esc}");
    bench.editor->RunRecordList(600);
    EXPECT_TRUE(bench.Showed("BBS file areas have changed"));
    EXPECT_EQ(bench.Showed("      2  Utilities"), c.imported);
    EXPECT_EQ(bench.Read("FILEAREA.VYR").size(), c.imported ? 3u * 653 : 653u);
    // The stamps of the import make the main record differ: Exit asks.
    EditorOutcome outcome{};
    bench.Keys("Y");
    ASSERT_TRUE(bench.editor->Exit(outcome));
    EXPECT_EQ(outcome, c.imported ? EditorOutcome::Saved : EditorOutcome::Unchanged);
    const std::string header = bench.Read("CONFIG.VYR").substr(10, 4);
    EXPECT_EQ(header != std::string(4, '\0'), c.imported);
    // Offered once a session.
    bench.backend.frames.clear();
    bench.Keys("{Esc}");
    bench.editor->RunRecordList(600);
    EXPECT_FALSE(bench.Showed("BBS file areas have changed"));
  }
}

// --- the utilities --------------------------------------------------------------------------

// Archiver k edits slot k of the main record's table (324 bytes each from
// offset 123), scanner j scanner j (300 bytes each from 4983).
TEST(Utilities, EachArchiverAndScannerEditsItsOwnSlot) {
  struct Case {
    std::string keys;
    std::size_t offset;  // of the field in the main record
    std::string title;
  };
  const Case cases[] = {
      {"{Enter}{Up}{Enter}{Enter}x.exe{Enter}{Esc}{Esc}{Esc}", 123 + 9 * 324, "Archiver: RAR"},
      {"{Enter}{Down}{Down}{Down}{Down}{Down}{Down}{Enter}{Enter}z.exe{Enter}{Esc}{Esc}{Esc}",
       123 + 6 * 324, "Archiver: ZIP"},
      {"{Down}{Enter}{Up}{Enter}{Enter}x.exe{Enter}{Esc}{Esc}{Esc}", 4983 + 4 * 300,
       "Virus Scanner 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EditorBench bench;
    bench.Write("CONFIG.VYR", MainFile());
    bench.Load();
    bench.Keys(c.keys);
    bench.editor->RunUtilities();
    EXPECT_TRUE(bench.Showed(c.title));
    const std::span<const std::uint8_t> main =
        platform::RecordBytes(bench.configuration.mainRecord);
    const std::string name(c.keys.find("z.exe") != std::string::npos ? "Z.EXE" : "X.EXE");
    EXPECT_EQ(std::string(main.begin() + static_cast<std::ptrdiff_t>(c.offset),
                          main.begin() + static_cast<std::ptrdiff_t>(c.offset + 12)),
              TextField(name, 12));
  }
}

// The BBS type's display name follows its code, as loading sets it.
TEST(SystemInformation, BbsNameFollowsTheBbsType) {
  EditorBench bench;
  bench.Write("CONFIG.VYR", MainFile());
  bench.Load();
  bench.Keys("{Down}{Down}{Down}{Down}{Down}{Enter}{Down}{Enter}{Esc}");
  bench.editor->RunMainRecordScreen(200);
  EXPECT_EQ(bench.configuration.BbsName(), "EzyCom 1.20/1.48g");
}

// Lines that do not apply to the configuration edit nothing.
TEST(SystemPaths, CdRomListDirectoryOnlyForRemoteAccess111) {
  for (const int bbsType : {0, 4}) {
    SCOPED_TRACE(bbsType);
    EditorBench bench;
    bench.Write("CONFIG.VYR",
                MainFile({{testing::kBbsTypeAt, Le16(static_cast<unsigned>(bbsType))}}));
    bench.Load();
    bench.Keys("{Up}{Enter}cd{Enter}x{Esc}");
    bench.editor->RunMainRecordScreen(250);
    EXPECT_EQ(bench.configuration.mainRecord.cdromListDirectory.Get(), bbsType == 4 ? "CD\\" : "");
  }
}

// F1 shows the screen's help; F2 there (which selects every area in any
// list box) leaves the record's selection alone.
TEST(Help, HelpOnARecordScreenKeepsTheRecordsSelection) {
  EditorBench bench;
  for (const char* name : {"VYR.DOC", "VYRDOC.IDX"}) {
    std::filesystem::copy_file(std::string(VYR_PAYLOAD_DIR) + "/" + name, bench.scratch.At(name));
  }
  bench.Write("CONFIG.VYR", MainFile());
  const std::string list(1634, '\0');
  bench.Write("LISTS.VYR", list);
  bench.Load();
  bench.Keys("{Enter}{F1}{F2}{Esc}{Esc}{Esc}");
  bench.editor->RunRecordList(850);
  EXPECT_TRUE(bench.Showed("VYR On-Line Help"));
  EXPECT_FALSE(bench.Showed("Save (Y/n)?"));
  EXPECT_EQ(bench.Read("LISTS.VYR"), list);
}

// --- a new configuration ---------------------------------------------------------------------

TEST(NewConfiguration, RowTwentyFiveNamesWhatCreatingDeletes) {
  struct Case {
    std::string answer;
    ConfigEditor::Creation result;
  };
  for (const Case& c :
       {Case{"Y", ConfigEditor::Creation::Created}, Case{"n", ConfigEditor::Creation::Declined}}) {
    SCOPED_TRACE(c.answer);
    EditorBench bench;
    bench.Write("TRACKING.VYR", std::string(10, '\0'));
    ASSERT_TRUE(bench.configuration.Hold());
    bench.editor.emplace(bench.kit, bench.configuration, bench.host);
    bench.Keys(c.answer);
    EXPECT_EQ(bench.editor->OfferNewConfiguration(), c.result);
    EXPECT_TRUE(bench.Showed("Creating deletes TRACKING.VYR"));
    EXPECT_TRUE(bench.Showed("CONFIG.VYR not found"));
    const bool created = c.result == ConfigEditor::Creation::Created;
    EXPECT_EQ(std::filesystem::exists(bench.scratch.At("CONFIG.VYR")), created);
    EXPECT_EQ(std::filesystem::exists(bench.scratch.At("TRACKING.VYR")), !created);
    if (created) {
      EXPECT_EQ(bench.Read("CONFIG.VYR").size(), 8279u);
    }
  }
}

}  // namespace
}  // namespace vyr::editor
