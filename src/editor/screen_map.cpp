/*
 * Builds the editor's menus and record screens as constant tables and answers lookups in them.
 * Small constexpr builders fill the ScreenLine entries, arrays of these make up a screen's lines,
 * and the screen builders join such an array to its box, help topic and record source. Menus reach
 * other screens by number, so a number used as the target of a Menu, Record or RecordList line
 * must also stand in the menu or record screen table. The arrays have static storage and their
 * texts are literals, so the spans, views and pointers handed out stay valid while the program
 * runs.
 */
#include "editor/screen_map.hpp"

#include <array>

#include "config/config_record.hpp"

namespace vyr::editor {
namespace {

using config::ConfigFile;
using W = LineWidget;

// --- the kinds of records, picked into the record's own field --------------
// The four kind pickers store into a current record; on a screen line they
// work on the field like every other picker.
void PickEnforceKind(console::ScreenKit& kit, std::int16_t& field) {
  // The record is scratch space: one member goes in, the same member comes back, and anything else
  // the picker may set in it is dropped. The signature has to match FieldPicker, because the
  // screen tables pass this function to Pick.
  config::EnforceRecord record{};
  record.kind = field;
  PickEnforceType(kit, record);
  // Copied back without a test: when the picker leaves the kind as it was, the field receives its
  // own old value again.
  field = record.kind;
}

// Adapts the record-based picker in the same way as PickEnforceKind. The stored kind is loaded
// first, so the picker starts from the present value and not from the default of an empty record.
void PickUserMessageKind(console::ScreenKit& kit, std::int16_t& field) {
  config::UserMessageRecord record{};
  record.kind = field;
  PickUserMessageType(kit, record);
  field = record.kind;
}

// Here the member carried in and out is the schedule, since a maintenance record is told apart by
// that and not by a kind. Passing another member would leave the line's field unchanged after a
// choice.
void PickMaintenanceSchedule(console::ScreenKit& kit, std::int16_t& field) {
  config::MaintRecord record{};
  record.schedule = field;
  PickMaintenanceType(kit, record);
  field = record.schedule;
}

// The bulletin's other fields are not visible to the picker through this path, as it receives a
// fresh record holding just the kind.
void PickBulletinKind(console::ScreenKit& kit, std::int16_t& field) {
  config::BulletinRecord record{};
  record.kind = field;
  PickBulletinType(kit, record);
  field = record.kind;
}

// --- lines by widget ---------------------------------------------------------
// Lengths are the line editor's: above 25 the field has one cell fewer, and
// a directory keeps one byte for the separator added to it.
constexpr ScreenLine Text(int line, std::string_view label, std::string_view field, int mode,
                          int length) {
  // Members not set here keep the defaults of ScreenLine: no bit (-1), no picker, no directory
  // handling, not wide. The other builders rely on this and override just what their widget needs.
  // The views are stored without a copy, so label and field must be literals or live equally long.
  ScreenLine l;
  l.line = line;
  l.label = label;
  l.field = field;
  l.widget = W::Text;
  l.mode = mode;
  l.length = length;
  return l;
}

// Directories are typed in mode 1, which only checks the text: mode 0
// would offer to create a missing directory, and create it on Escape too.
constexpr ScreenLine Directory(int line, std::string_view label, std::string_view field,
                               int length = 40) {
  // The default length of 40 is above 25, so 39 characters can be typed and the added separator
  // makes 40. The scanner directories pass 41, which gives 40 typed characters and 41 with the
  // separator. A file name with length 41 needs no such reserve and takes 40 characters.
  ScreenLine l = Text(line, label, field, 1, length);
  // This flag makes the editor take the separator off before editing and put it back on storing; a
  // path entered through plain Text would be kept as typed.
  l.directory = true;
  return l;
}

// Wraps a finished line, as in Wide(Text(...)). It is needed once a field outgrows the 48 value
// cells of a one-column screen: the lengths 55, 68 and 73 use it, while 41 and 42 fit beside the
// label.
constexpr ScreenLine Wide(ScreenLine l) {
  l.wide = true;
  return l;
}

// The mode is chosen by the caller and must be one of the line editor's number modes, because the
// value is edited as decimal text. Five cells, the default, hold any unsigned 16-bit number
// (65535); narrower values pass 2 or 3.
constexpr ScreenLine Number(int line, std::string_view label, std::string_view field, int mode,
                            int length = 5) {
  ScreenLine l = Text(line, label, field, mode, length);
  // Set after Text has filled the line, since Text marks it as a text field. Left so, the value
  // would be read as text instead of as an integer.
  l.widget = W::Number;
  return l;
}

// Base for lines that need no edit mode or length; both stay 0. Builders that do open the line
// editor, such as Character and LevelLine, must set them afterwards.
constexpr ScreenLine Widget(int line, std::string_view label, std::string_view field,
                            LineWidget widget) {
  ScreenLine l;
  l.line = line;
  l.label = label;
  l.field = field;
  l.widget = widget;
  return l;
}

// For a field that holds a yes/no value as a whole. A flag that shares its field with others needs
// OnOffBit, or the other bits would be overwritten.
constexpr ScreenLine OnOff(int line, std::string_view label, std::string_view field) {
  return Widget(line, label, field, W::OnOff);
}

// Bits count from 0 at the low end, so bit 2 is the mask 4. Several lines may name one field: the
// bulletin's options serve four lines with bits 0 to 3, and the file area's flags serve two with
// bits 0 and 2. No two lines of a screen may claim the same bit.
constexpr ScreenLine OnOffBit(int line, std::string_view label, std::string_view field, int bit) {
  ScreenLine l = Widget(line, label, field, W::OnOffBit);
  l.bit = bit;
  return l;
}

// Without a picker argument the field's code table decides which picker opens, so such a field
// must have a table with a picker of its own. The lines for kinds and schedules pass one of the
// adapters above instead.
constexpr ScreenLine Pick(int line, std::string_view label, std::string_view field,
                          FieldPicker picker = nullptr) {
  ScreenLine l = Widget(line, label, field, W::Picker);
  l.picker = picker;
  return l;
}

// The choices are two names, each ended by ';', in the order of the stored values: with
// "Delete;Move;" on bit 2, a clear bit is Delete and a set bit is Move. With bit left at -1 the
// whole field takes 0 or 1. Swapping the names would reverse the meaning of stored records.
constexpr ScreenLine Choice(int line, std::string_view label, std::string_view field,
                            std::string_view choices, ChoiceBoxPlace box, int bit = -1) {
  ScreenLine l = Widget(line, label, field, W::Choice);
  l.choices = choices;
  l.box = box;
  // Zero is a valid bit number, so "no bit" has to be a negative value; LineValueText tests for
  // bit >= 0.
  l.bit = bit;
  return l;
}

// The empty argument is what an emptied line stores: the date separator falls back to '-', the
// brackets to a blank. The field therefore never ends up without a character through this line.
constexpr ScreenLine Character(int line, std::string_view label, std::string_view field,
                               char empty) {
  ScreenLine l = Widget(line, label, field, W::Character);
  l.mode = 2;
  l.length = 1;
  l.emptyCharacter = empty;
  return l;
}

// The empty field name is deliberate: LineField then finds no field, and the value shown comes
// from the count of selected areas in the caller's context.
constexpr ScreenLine Areas(int line, std::string_view label) {
  return Widget(line, label, "", W::Areas);
}

// Area numbers (the sysop's message area, where old or undescribed files
// go, the message areas of enforcement rules and user messages) are typed
// as the numbers the BBS gives its areas; no area list is offered, since
// the number need not name an area the product has imported.

// --- 200 System Information ------------------------------------------------
constexpr auto kSystemInformation = std::to_array<ScreenLine>({
    Text(2, "Sysop name", "sysopName", 2, 41),
    Text(3, "Sysop alias", "sysopAlias", 2, 41),
    Text(4, "BBS name", "bbsName", 2, 41),
    Pick(5, "Date format", "dateFormat"),
    // The codes of the DOS edition's swapping are its own: a plain number.
    Number(6, "Swapping", "swapping", 10),
    Pick(7, "BBS type", "bbsType"),
    Pick(8, "Mailer", "mailer"),
    OnOff(9, "Alias system", "aliasSystem"),
    OnOff(10, "Post log to sysop", "postLog"),
    OnOff(11, "Post errors to sysop", "postErrors"),
    Number(12, "Sysop message area", "sysopMessageArea", 10),
    OnOff(13, "Text file switching", "textFileSwitching"),
    OnOff(14, "Clean user locations", "cleanUserLocations"),
    Pick(15, "Log level", "logLevel"),
    Pick(16, "Outdated BBS config", "outdatedAction"),
    Widget(17, "Editor password", "passwordCheck", W::Password),
    Character(18, "Date separator", "dateSeparator", '-'),
});

// --- 250 System Paths --------------------------------------------------------
constexpr auto kSystemPaths = std::to_array<ScreenLine>({
    Directory(2, "Configuration dir", "configDirectory"),
    Directory(3, "BBS config dir", "bbsDirectory"),
    Directory(4, "Work dir", "workDirectory"),
    Directory(5, "User file dir", "userFileDirectory"),
    Directory(6, "Message base dir", "messageBaseDirectory"),
    Directory(7, "File database dir", "fileDatabaseDirectory"),
    Directory(8, "CD-ROM list dir", "cdromListDirectory"),
});

// --- 300 File Names ----------------------------------------------------------
constexpr auto kFileNames = std::to_array<ScreenLine>({
    Text(2, "Log file", "logFileName", 1, 41),
    Text(3, "Request list file", "requestListFile", 1, 41),
    // Editors are command lines: blanks and case as typed.
    Text(4, "DOS editor", "dosEditor", 2, 41),
    Text(5, "OS/2 editor", "os2Editor", 2, 41),
});

// --- 350 Log File n ----------------------------------------------------------
constexpr auto kLogFile = std::to_array<ScreenLine>({
    Text(2, "Log file", "path", 1, 41),
    Pick(3, "Log type", "format"),
    OnOff(4, "Enabled", "enabled"),
});

// --- 400 Dated Archive n -----------------------------------------------------
constexpr auto kDatedArchive = std::to_array<ScreenLine>({
    Pick(2, "Handling", "kind"),
    Text(3, "File(s) to compress", "sourceFiles", 1, 41),
    Directory(4, "Target directory", "targetDirectory"),
    Text(5, "Name prefix", "namePrefix", 3, 2),
    Pick(6, "Compression", "compressionFormat"),
    Pick(7, "Date format", "dateFormat"),
    OnOff(8, "Delete source", "deleteSource"),
    OnOff(9, "Add to monthly", "addToMonthly"),
    OnOff(10, "Delete daily", "deleteDailyAfterMonthly"),
    Pick(11, "Day to run", "dayToRun"),
    Number(12, "Size limit (KB)", "sizeLimit", 10),
    OnOff(13, "Enabled", "enabled"),
});

// --- 450 Maintenance n -------------------------------------------------------
constexpr auto kMaintenance = std::to_array<ScreenLine>({
    Pick(2, "Schedule", "schedule", PickMaintenanceSchedule),
    Number(3, "Interval (days)", "interval", 6),
    Pick(4, "Day of week", "dayOfWeek"),
    Number(5, "Day of month", "dayOfMonth", 9, 2),
    Text(6, "Control file", "controlFile", 1, 41),
    OnOff(7, "Enabled", "enabled"),
});

// --- 550 Global File Options -------------------------------------------------
constexpr auto kGlobalFileOptions = std::to_array<ScreenLine>({
    Text(2, "Missing description", "missingDescription", 2, 41),
    Text(3, "Extended desc chars", "extendedDescriptionChars", 2, 10),
    OnOff(4, "Semicolon extended", "semicolonAsExtended"),
    Number(5, "Extended desc column", "extendedDescriptionColumn", 4, 3),
    Character(6, "Left bracket", "leftBracket", ' '),
    Character(7, "Right bracket", "rightBracket", ' '),
    Number(8, "Counter width", "counterWidth", 7, 2),
    Number(9, "DIZ lines limit", "descriptionLinesLimit", 10),
    Number(10, "DIZ width limit", "descriptionWidthLimit", 10),
    OnOff(11, "Multi-line DIZ", "multiLineDescriptions"),
    Number(12, "Single line limit", "singleLineLimit", 6),
    OnOff(13, "Delete bad archives", "deleteBadArchives"),
    OnOff(14, "Replace uploader", "replaceUploader"),
    OnOff(15, "Skip nested archives", "skipNestedArchives"),
    OnOff(16, "Create file lists", "createFileLists"),
    OnOff(17, "Shorten long names", "shortenNames"),
});

// --- 600 a file area: two columns of 17, every line a field ------------------
constexpr auto kFileArea = std::to_array<ScreenLine>({
    Pick(1, "Storage type", "storageType"),
    OnOffBit(2, "On CD-ROM", "flags", 0),
    Pick(3, "CD list format", "cdromListFormat"),
    OnOff(4, "Sort titles", "sortTitles"),
    Pick(5, "Sort method", "sortMethod"),
    OnOff(6, "List headers", "addListHeaders"),
    OnOff(7, "Maintain old files", "maintainOld"),
    Choice(8, "Old files", "flags", "Delete;Move;", {11, 36, 8}, 2),
    Number(9, "Old after (days)", "oldAgeDays", 10),
    OnOff(10, "Age by upload date", "ageFromUploadDate"),
    Number(11, "Move old to area", "moveOldToArea", 10),
    OnOff(12, "Adopt missing", "adoptMissing"),
    OnOff(13, "Remove missing", "removeMissing"),
    OnOff(14, "Count BBS DLs", "countBbsDownloads"),
    OnOff(15, "Count mailer DLs", "countMailerDownloads"),
    OnOff(16, "Backup lists", "backupLists"),
    OnOff(17, "Pack database", "packDatabase"),
    OnOff(18, "Rearchive", "rearchive"),
    Pick(19, "Rearchive to", "rearchiveFormat"),
    OnOff(20, "Rearchive always", "rearchiveAlways"),
    OnOff(21, "Honour secured", "honourSecured"),
    OnOff(22, "Add comments", "addComments"),
    OnOff(23, "Scan for viruses", "scanViruses"),
    OnOff(24, "Import DIZ/SDI", "importDescriptions"),
    OnOff(25, "Filter graphics", "filterGraphics"),
    OnOff(26, "Import GIF info", "importGifInfo"),
    OnOff(27, "Export DIZ", "exportDescriptions"),
    OnOff(28, "Import FILES.BBS", "importFilesBbs"),
    OnOff(29, "Export FILES.BBS", "exportFilesBbs"),
    OnOff(30, "Move undescribed", "moveUndescribed"),
    Number(31, "Undescribed to area", "undescribedArea", 10),
    OnOff(32, "Compress text files", "compressTextFiles"),
    Pick(33, "Text archive format", "textCompressionFormat"),
});

// --- 700 Enforcement n -------------------------------------------------------
constexpr ScreenLine RatioLine() {
  // The line names two fields, both edited here, so the second term has no line of its own.
  // Whether it counts depends on the record's kind: a ratio kind shows as "number:second", any
  // other kind as the number alone.
  ScreenLine l = Widget(3, "Number or ratio", "number", W::Ratio);
  l.mode = 10;
  l.length = 5;
  l.secondField = "secondTerm";
  return l;
}

// A security level is a Maximus privilege for the two Maximus packages,
// whose levels are those codes, and the number the BBS stores for every
// other package (1..65534: the level of no user is 0).
constexpr ScreenLine LevelLine(int line, std::string_view label, std::string_view field) {
  // The mode and the five cells serve the numeric case, where 65534 is the longest entry. They are
  // set for every package because the table is constant and the BBS type is known only at run
  // time.
  ScreenLine l = Widget(line, label, field, W::Level);
  l.mode = 5;
  l.length = 5;
  return l;
}

constexpr auto kEnforcement = std::to_array<ScreenLine>({
    Pick(2, "Enforcement type", "kind", PickEnforceKind),
    RatioLine(),
    Choice(4, "Comparison", "comparison", "Greater than;Less than;", {11, 33, 14}),
    Number(5, "Subscription days", "subscriptionDays", 10),
    LevelLine(6, "From security", "fromSecurity"),
    LevelLine(7, "To security", "toSecurity"),
    Number(8, "User message area", "userMessageArea", 10),
    Wide(Text(9, "User message file", "userMessageFile", 1, 73)),
    Number(10, "Sysop message area", "sysopMessageArea", 10),
    Wide(Text(11, "Sysop message file", "sysopMessageFile", 1, 68)),
    OnOff(12, "Enabled", "enabled"),
});

// --- 750 User Message n --------------------------------------------------------
// A user message's area selection has no line: no kind of message uses
// it. It is carried along as it is stored.
constexpr auto kUserMessage = std::to_array<ScreenLine>({
    Pick(2, "Message type", "kind", PickUserMessageKind),
    Number(3, "Minimum credit", "minimumCredit", 10),
    OnOff(4, "Post at zero credit", "postZeroCredit"),
    Number(5, "Days before expiry", "daysBeforeExpiry", 10),
    Number(6, "User message area", "userMessageArea", 10),
    Text(7, "User message file", "userMessageFile", 1, 41),
    Number(8, "Sysop message area", "sysopMessageArea", 10),
    Text(9, "Sysop message file", "sysopMessageFile", 1, 41),
    OnOff(10, "Enabled", "enabled"),
});

// --- 800 Bulletin n ------------------------------------------------------------
constexpr auto kBulletin = std::to_array<ScreenLine>({
    Pick(2, "Bulletin type", "kind", PickBulletinKind),
    Text(3, "Bulletin file", "fileName", 1, 41),
    Text(4, "Template file", "templateFile", 1, 41),
    Text(5, "Data file", "dataFile", 3, 8),
    Number(6, "Maximum entries", "maximumEntries", 4, 3),
    OnOffBit(7, "Include sysop", "options", 0),
    Areas(8, "Areas"),
    OnOffBit(9, "ASCII version", "options", 1),
    OnOffBit(10, "ANSI version", "options", 2),
    OnOffBit(11, "AVATAR version", "options", 3),
    OnOff(12, "Enabled", "enabled"),
});

// --- 850 File Listing n --------------------------------------------------------
constexpr auto kFileListing = std::to_array<ScreenLine>({
    Choice(2, "Listing type", "listingType", "Allfiles;Newfiles;", {11, 35, 10}),
    Text(3, "Text list", "textListPath", 1, 41),
    Text(4, "Compressed list", "compressedListPath", 1, 41),
    Text(5, "Header file", "headerFile", 1, 41),
    Text(6, "Footer file", "footerFile", 1, 41),
    Text(7, "Area header file", "areaHeaderFile", 1, 41),
    Text(8, "Area footer file", "areaFooterFile", 1, 41),
    Wide(Text(9, "Entry format", "entryFormat", 2, 55)),
    OnOff(10, "Comment lines", "includeComments"),
    OnOff(11, "Create compressed", "createCompressed"),
    Pick(12, "Compression", "compressionFormat"),
    OnOff(13, "Delete text version", "deleteTextAfterCompress"),
    Number(14, "Maximum age (days)", "maximumAge", 6),
    Choice(15, "Age by", "ageDate", "File date;Upload date;", {11, 34, 13}),
    Areas(16, "Areas"),
    OnOff(17, "Enabled", "enabled"),
});

// --- 950 an archiver, 1000 a virus scanner: fields of one slot ---------------
constexpr auto kArchiver = std::to_array<ScreenLine>({
    Text(2, "DOS compressor", "dos.compressor", 1, 11),
    Text(3, "DOS compress params", "dos.compressParameters", 2, 42),
    Text(4, "DOS decompressor", "dos.decompressor", 1, 11),
    Text(5, "DOS decompress params", "dos.decompressParameters", 2, 42),
    Text(6, "OS/2 compressor", "os2.compressor", 1, 11),
    Text(7, "OS/2 compress params", "os2.compressParameters", 2, 42),
    Text(8, "OS/2 decompressor", "os2.decompressor", 1, 11),
    Text(9, "OS/2 decompress params", "os2.decompressParameters", 2, 42),
});

// For an errorlevel, which the record keeps as text though it must be numeric. Number supplies the
// digit mode and a length of 3, enough for 255; the widget is then replaced so that reading and
// storing go through text.
constexpr ScreenLine Digits(int line, std::string_view label, std::string_view field) {
  ScreenLine l = Number(line, label, field, 10, 3);
  l.widget = W::DigitsText;
  return l;
}

// The names are dotted paths within one scanner slot, not within the main record, so they resolve
// only through the slot catalogue that SlotScreen selects. DOS and OS/2 repeat the same four
// lines, four numbers apart.
constexpr auto kScanner = std::to_array<ScreenLine>({
    Text(2, "DOS scanner", "dos.program", 1, 11),
    Text(3, "DOS parameters", "dos.parameters", 2, 42),
    Directory(4, "DOS scanner dir", "dos.directory", 41),
    Digits(5, "DOS errorlevel", "dos.errorLevel"),
    Text(6, "OS/2 scanner", "os2.program", 1, 11),
    Text(7, "OS/2 parameters", "os2.parameters", 2, 42),
    Directory(8, "OS/2 scanner dir", "os2.directory", 41),
    Digits(9, "OS/2 errorlevel", "os2.errorLevel"),
});

constexpr RecordScreen MainScreen(int screen, std::string_view title, int topic, int top, int lines,
                                  std::span<const ScreenLine> fields) {
  RecordScreen s;
  s.screen = screen;
  s.title = title;
  s.helpTopic = topic;
  // The default for screens that edit the main record directly; FileScreen and SlotScreen replace
  // it after this call.
  s.record = ScreenRecord::Main;
  s.top = top;
  s.lines = lines;
  s.fields = fields;
  return s;
}

// For screens whose records live in a file of their own. The title may hold %d or %s, which is
// filled in when the screen opens and not here.
constexpr RecordScreen FileScreen(int screen, std::string_view title, int topic, ConfigFile file,
                                  std::string_view listTitle, int lines,
                                  std::span<const ScreenLine> fields) {
  // These boxes open at row 3. System Information, the only screen with another top, goes through
  // MainScreen directly and starts at row 2.
  RecordScreen s = MainScreen(screen, title, topic, 3, lines, fields);
  // Without this the screen would resolve its field names in the main record's catalogue, and
  // RecordScreenOf would not find it by its file.
  s.record = ScreenRecord::RecordFile;
  s.file = file;
  s.listTitle = listTitle;
  return s;
}

constexpr RecordScreen SlotScreen(int screen, std::string_view title, ScreenRecord record,
                                  std::span<const ScreenLine> fields) {
  // The file member stays at MainFile, which fits: a slot is a part of the main record, and
  // Catalogue picks its layout by the kind of record alone.
  RecordScreen s = MainScreen(screen, title, 5, 3, 10, fields);
  s.record = record;
  return s;
}

// The 33 fields do not fit in one column, so this screen changes the geometry after the common
// builder has run. Both columns get narrower labels and values, 20 and 12 cells, through
// LabelWidth and ValueWidth.
constexpr RecordScreen FileAreaScreen() {
  RecordScreen s =
      FileScreen(kFileAreaScreen, "%s", 22, ConfigFile::FileAreasFile, "File Areas", 33, kFileArea);
  s.left = 2;
  s.width = 71;
  s.columns = 2;
  // Every line from 1 to 33 holds a field, so none is passed over at the ends. With the default of
  // 1, the first and last field would be treated as empty lines.
  s.skipEnds = 0;
  return s;
}

// The language lines (902-905) have prompts but no record holds a
// language, so that screen is not among them.
const auto kRecordScreens = std::to_array<RecordScreen>({
    MainScreen(200, "System Information", 11, 2, 19, kSystemInformation),
    MainScreen(250, "System Paths", 12, 3, 9, kSystemPaths),
    MainScreen(300, "File Names", 13, 3, 6, kFileNames),
    FileScreen(350, "Log File %d", 14, ConfigFile::LogsFile, "Log Files", 5, kLogFile),
    FileScreen(400, "Dated Archive %d", 6, ConfigFile::DatedArchivesFile, "Dated Archives", 14,
               kDatedArchive),
    FileScreen(450, "Maintenance %d", 7, ConfigFile::MaintFile, "Maintenance", 8, kMaintenance),
    MainScreen(550, "Global File Options", 21, 3, 18, kGlobalFileOptions),
    FileAreaScreen(),
    FileScreen(700, "Enforcement %d", 31, ConfigFile::EnforceFile, "Enforcement", 13, kEnforcement),
    FileScreen(750, "User Message %d", 32, ConfigFile::UserMessagesFile, "User Messages", 11,
               kUserMessage),
    FileScreen(800, "Bulletin %d", 3, ConfigFile::BulletinsFile, "Bulletins", 13, kBulletin),
    FileScreen(850, "File Listing %d", 4, ConfigFile::ListsFile, "File Listings", 18, kFileListing),
    SlotScreen(kArchiverScreen, "Archiver: %s", ScreenRecord::Archiver, kArchiver),
    SlotScreen(kScannerScreen, "Virus Scanner %d", ScreenRecord::Scanner, kScanner),
});

// --- menus ---------------------------------------------------------------------
using A = MenuAction;
// The help topics of the main menu's lines 2-10 are 0-8; shell and exit have none.
constexpr auto kMainMenuLines = std::to_array<MenuLine>({
    {2, " System data", A::Menu, 150, 0},
    {3, " File manager", A::Menu, 500, 1},
    {4, " User manager", A::Menu, 650, 2},
    {5, " Bulletins", A::RecordList, 800, 3},
    {6, " File listings", A::RecordList, 850, 4},
    {7, " External utilities", A::Utilities, 0, 5},
    {8, " Dated archives", A::RecordList, 400, 6},
    {9, " Maintenance", A::RecordList, 450, 7},
    {10, " Edit text files", A::EditTextFile, 0, 8},
    {11, " Shell to OS", A::Shell, 0, -1},
    {12, " Exit", A::Exit, 0, -1},
});

// Targets and topics repeat what the record screen table says, for example screen 200 with topic
// 11. The two places are not checked against each other, so change them together.
constexpr auto kSystemDataLines = std::to_array<MenuLine>({
    {2, " System information", A::Record, 200, 11},
    {3, " System paths", A::Record, 250, 12},
    {4, " File names", A::Record, 300, 13},
    {5, " BBS/Mailer log files", A::RecordList, 350, 14},
});

// Area settings opens a list of records, not a single record, so its target has to be a screen
// built by FileScreen. The two tracking lines carry no target, since their action says all there
// is.
constexpr auto kFileManagerLines = std::to_array<MenuLine>({
    {2, " Global settings", A::Record, 550, 21},
    {3, " Area settings", A::RecordList, kFileAreaScreen, 22},
    {4, " Tracking areas ON", A::TrackingOn, 0, 23},
    {5, " Tracking areas OFF", A::TrackingOff, 0, 24},
});

// Both targets are record file screens, 700 and 750; a Record action here would ask for the main
// record instead.
constexpr auto kUserManagerLines = std::to_array<MenuLine>({
    {2, " Upgrade/downgrade", A::RecordList, 700, 31},
    {3, " Automated messages", A::RecordList, 750, 32},
});

const auto kMenuScreens = std::to_array<MenuScreen>({
    {kMainMenu, "Main Menu", 5, 27, 26, 13, kMainMenuLines},
    {150, "System Data", 7, 28, 24, 6, kSystemDataLines},
    {500, "File Manager", 7, 28, 24, 6, kFileManagerLines},
    {650, "User Manager", 8, 28, 24, 4, kUserManagerLines},
});

}  // namespace

// Field names have a meaning only within the catalogue returned here; the same name, such as
// "kind", stands in several record files.
const config::RecordCatalogue& RecordScreen::Catalogue() const {
  switch (record) {
    case ScreenRecord::Main:
      return config::kConfigRecordCatalogue;
    case ScreenRecord::Archiver:
      return config::kArchiverSlotCatalogue;
    case ScreenRecord::Scanner:
      return config::kScannerSlotCatalogue;
    case ScreenRecord::RecordFile:
      // Leaves the switch for the lookup by file below. With no default label, a compiler can warn
      // when a new ScreenRecord value is not handled.
      break;
  }
  // The result of the lookup is used without a test, so file must name a record file that
  // FindRecordFile knows.
  return *config::FindRecordFile(file)->catalogue;
}

const ScreenLine* RecordScreen::Line(int line) const {
  for (const ScreenLine& entry : fields) {
    if (entry.line == line) return &entry;
  }
  return nullptr;
}

// One column: the box's items start two cells right of its border, the
// value after the label and ": ". Two columns of half the width each, the
// second starting one cell further right.
int RecordScreen::ValueColumn(int line) const {
  // The added 2 is the ": " after the label, giving 24 cells in one column and 22 in two.
  const int labelEnd = LabelWidth() + 2;
  // With the default left of 3 this is 3 + 2 + 24 = column 29, the same for every line of the
  // screen.
  if (columns == 1) return left + 2 + labelEnd;
  // Rounded up so that the left column gets the extra line; ValueRow must split in the same way,
  // or a value would land beside another line's label.
  const int rows = (lines + 1) / 2;
  const int columnWidth = width / 2;
  return line <= rows ? left + 2 + labelEnd : left + columnWidth + 1 + 2 + labelEnd;
}

int RecordScreen::ValueRow(int line) const {
  if (columns == 1) return top + line;
  const int rows = (lines + 1) / 2;
  return top + (line <= rows ? line : line - rows);
}

// Returns nullptr for the empty first and last line of a menu box, so a caller has to test before
// it follows the action.
const MenuLine* MenuScreen::Line(int line) const {
  for (const MenuLine& entry : entries) {
    if (entry.line == line) return &entry;
  }
  return nullptr;
}

// A view of the constant table, not a copy, in the order of the table; it lets callers walk all
// menus without knowing their numbers.
std::span<const MenuScreen> MenuScreens() {
  return kMenuScreens;
}

std::span<const RecordScreen> RecordScreens() {
  return kRecordScreens;
}

// Menus and record screens have separate tables. A record screen's number, such as 200, gives
// nullptr here.
const MenuScreen* FindMenu(int screen) {
  for (const MenuScreen& menu : kMenuScreens) {
    if (menu.screen == screen) return &menu;
  }
  return nullptr;
}

// The first match wins, so a screen number may stand only once in the table. A number without a
// screen, such as that of a menu, gives nullptr.
const RecordScreen* FindRecordScreen(int screen) {
  for (const RecordScreen& record : kRecordScreens) {
    if (record.screen == screen) return &record;
  }
  return nullptr;
}

// The reverse of a screen's file member, for a caller that has the file and needs the screen.
const RecordScreen* RecordScreenOf(config::ConfigFile file) {
  for (const RecordScreen& record : kRecordScreens) {
    // The kind of record is tested as well because main and slot screens keep the default file,
    // MainFile. Without it, asking for MainFile would return System Information; with it the
    // answer is nullptr.
    if (record.record == ScreenRecord::RecordFile && record.file == file) return &record;
  }
  return nullptr;
}

}  // namespace vyr::editor
