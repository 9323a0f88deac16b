#pragma once
// The names of the codes the configuration's records hold, one table per
// code, in the order the editor offers them. The field catalogues point at
// them; the editor's pickers and value names, `vyrutil show` and `set` read
// them. Codes of other subsystems have their tables there: the date orders
// (dates/date_orders.hpp) and the archive types (fileutil/archive_types.hpp).

#include <array>
#include <optional>
#include <span>
#include <string>

#include "platform/code_names.hpp"

namespace vyr::config {

using platform::CodeName;
using platform::CodeTable;

// Yes/no fields: an s16 holding 1 or 0.
inline constexpr auto kYesNoNames = std::to_array<CodeName>({
    {0, "No", "no"},
    {1, "Yes", "yes"},
});
inline constexpr CodeTable kYesNo{"yes/no switch", kYesNoNames};

// The BBS package of the main record, by the code it stores: the name the
// configuration gives the package (`Configuration::BbsName`). Codes 7 and
// 14 were never given to a package.
inline constexpr auto kBbsTypeNames = std::to_array<CodeName>({
    {0, "RemoteAccess 2.02"},
    {1, "SuperBBS 1.17"},
    {2, "QuickBBS 2.76"},
    {3, "RemoteAccess 2.50"},
    {4, "RemoteAccess 1.11"},
    {5, "QuickBBS 2.85/Hudson"},
    {6, "QuickBBS 2.85/GoldBase"},
    {8, "Concord 0.01"},
    {9, "ProBoard 2.16"},
    {10, "LoraBBS 2.40"},
    {11, "Maximus 2.02"},
    {12, "Maximus 3.01"},
    {13, "LoraBBS 2.99"},
    {15, "EzyCom 1.20/1.48g"},
    {16, "Telegard 3.02"},
    {17, "Telegard 3.09g"},
});
inline constexpr CodeTable kBbsTypes{"BBS package", kBbsTypeNames};

// The display name of a BBS package code; nothing for codes naming none.
inline std::optional<std::string> BbsDisplayName(int bbsType) {
  if (const auto name = kBbsTypes.NameOf(bbsType)) return std::string(*name);
  return std::nullopt;
}

// The mailer of the main record; 7 names none.
inline constexpr auto kMailerNames = std::to_array<CodeName>({
    {0, "None"},
    {3, "BinkleyTerm"},
    {2, "D'Bridge"},
    {1, "FrontDoor"},
    {4, "InterMail"},
    {5, "Portal of Power"},
    {6, "MainDoor"},
    {8, "Xenia"},
    {9, "McMail"},
});
inline constexpr CodeTable kMailers{"mailer", kMailerNames};

// LogLevel codes; the words are those of the command line.
inline constexpr auto kLogLevelNames = std::to_array<CodeName>({
    {-1, "Minimal", "minimal"},
    {0, "Normal", "normal"},
    {1, "Extensive", "extensive"},
});
inline constexpr CodeTable kLogLevels{"log level", kLogLevelNames};

// OutdatedAction codes.
inline constexpr auto kOutdatedActionNames = std::to_array<CodeName>({
    {0, "Abort", "abort"},
    {1, "Use old data", "old"},
    {2, "Import new data", "new"},
});
inline constexpr CodeTable kOutdatedActions{"outdated action", kOutdatedActionNames};

// ListRecord: the listing type (any value but 0 makes a new-files list)
// and the date a file's age is counted from.
inline constexpr auto kListingTypeNames = std::to_array<CodeName>({
    {0, "Allfiles"},
    {1, "Newfiles"},
});
inline constexpr CodeTable kListingTypes{"listing type", kListingTypeNames};

inline constexpr auto kListAgeDateNames = std::to_array<CodeName>({
    {0, "File date"},
    {1, "Upload date"},
});
inline constexpr CodeTable kListAgeDates{"age date", kListAgeDateNames};

// DatedArchiveRecord: the kind of job (other values count as Normal) and
// the day it runs (other values count as every day).
inline constexpr auto kDatedArchiveKindNames = std::to_array<CodeName>({
    {0, "Normal"},
    {1, "Julian - Rename"},
    {2, "Julian - Compress"},
    {3, "Size"},
});
inline constexpr CodeTable kDatedArchiveKinds{"archive handling", kDatedArchiveKindNames};

inline constexpr auto kRunDayNames = std::to_array<CodeName>({
    {0, "Sunday"},
    {1, "Monday"},
    {2, "Tuesday"},
    {3, "Wednesday"},
    {4, "Thursday"},
    {5, "Friday"},
    {6, "Saturday"},
    {7, "Everyday"},
});
inline constexpr CodeTable kRunDays{"day to run", kRunDayNames};
// MaintRecord's day of the week: the days without "Everyday".
inline constexpr CodeTable kWeekdays{"day of the week", std::span(kRunDayNames).first<7>()};

// EnforceRecord: the kind of rule and how users compare with its number
// (other values count as greater than).
inline constexpr auto kEnforceKindNames = std::to_array<CodeName>({
    {0, "Uploads"},
    {1, "Downloads"},
    {2, "Posts"},
    {3, "Calls"},
    {4, "Ul:Dl (Files)"},
    {5, "Ul:Dl (KB)"},
    {6, "Post:Call"},
    {7, "Subscription"},
});
inline constexpr CodeTable kEnforceKinds{"enforcement type", kEnforceKindNames};

inline constexpr auto kEnforceComparisonNames = std::to_array<CodeName>({
    {0, "Greater than"},
    {1, "Less than"},
});
inline constexpr CodeTable kEnforceComparisons{"comparison", kEnforceComparisonNames};

// LogFileRecord: the format of the log (4, 14 and values outside 0..22
// count as RemoteAccess).
inline constexpr auto kLogFormatNames = std::to_array<CodeName>({
    {0, "RemoteAccess"}, {1, "QuickBBS"},        {2, "SuperBBS"},       {3, "ProBoard"},
    {13, "Concord"},     {17, "Maximus"},        {21, "EzyCom"},        {15, "LoraBBS"},
    {22, "Telegard"},    {8, "BinkleyTerm"},     {7, "D'Bridge"},       {5, "FrontDoor"},
    {6, "InterMail"},    {9, "Portal of Power"}, {10, "Silver Xpress"}, {11, "BlueWave"},
    {12, "JC-QWK"},      {16, "MainDoor"},       {18, "Xenia"},         {19, "McMail"},
    {20, "O.L.M.S."},
});
inline constexpr CodeTable kLogFormats{"log type", kLogFormatNames};

// FileAreaRecord: how the area keeps its file titles (FileBaseType), how
// titles are sorted, and the file list format of a CD-ROM area.
inline constexpr auto kFileBaseTypeNames = std::to_array<CodeName>({
    {0, "RemoteAccess FDB"},
    {1, "Concord FDB"},
    {3, "LoraBBS FDB"},
    {4, "Ezycom FDB"},
    {5, "Telegard 3.02 FDB"},
    {6, "Telegard 3.09 FDB"},
    {2, "FILES.BBS"},
});
inline constexpr CodeTable kFileBaseTypes{"file base type", kFileBaseTypeNames};

inline constexpr auto kSortOrderNames = std::to_array<CodeName>({
    {0, "A-Z"},
    {1, "Z-A"},
    {2, "A-Z, new first"},
    {3, "A-Z, old first"},
    {4, "Z-A, new first"},
    {5, "Z-A, old first"},
});
inline constexpr CodeTable kSortOrders{"sort order", kSortOrderNames};

inline constexpr auto kListFormatNames = std::to_array<CodeName>({
    {2, "<filename> <description>"},
    {1, "<filename> <size> <description>"},
    {4, "<filename> <date> <description>"},
    {0, "<filename> <size> <date> <description>"},
    {3, "<filename> <date> <size> <description>"},
});
inline constexpr CodeTable kListFormats{"list format", kListFormatNames};

// MsgAreaRecord: how the area stores its messages (MsgBaseType).
inline constexpr auto kMsgBaseTypeNames = std::to_array<CodeName>({
    {0, "Hudson"},
    {1, "JAM"},
    {2, "GoldBase"},
    {3, "Squish"},
    {4, "*.MSG"},
    {5, "EzyCom"},
    {10, "Other"},
});
inline constexpr CodeTable kMsgBaseTypes{"message base type", kMsgBaseTypeNames};

// BulletinRecord: the kind of bulletin.
inline constexpr auto kBulletinKindNames = std::to_array<CodeName>({
    {0, "Top Uploaders (Files)"},   {1, "Top Uploaders (KB)"},
    {2, "Top Downloaders (Files)"}, {3, "Top Downloaders (KB)"},
    {4, "Top Ul:Dl Ratio (Files)"}, {5, "Top Ul:Dl Ratio (KB)"},
    {6, "Top Message Posters"},     {7, "Top Callers"},
    {8, "Top Post:Call Ratio"},     {20, "Most Downloaded Files"},
    {21, "File Area Overview"},     {30, "Message Base Overview"},
    {40, "Most Popular Doors"},     {50, "Daily Downloads"},
    {60, "Daily Uploads"},          {70, "User List"},
    {71, "Today's Calls"},          {72, "Today's Birthdays"},
    {73, "Today's Sub Exp"},
});
inline constexpr CodeTable kBulletinKinds{"bulletin type", kBulletinKindNames};

// UserMessageRecord: what the message is posted for.
inline constexpr auto kUserMessageKindNames = std::to_array<CodeName>({
    {0, "Newuser"},
    {1, "Uploads"},
    {2, "Carrier"},
    {3, "Birthday"},
    {4, "Sub. Exp."},
    {5, "Credit"},
});
inline constexpr CodeTable kUserMessageKinds{"message type", kUserMessageKindNames};

// MaintRecord: when the job runs.
inline constexpr auto kMaintScheduleNames = std::to_array<CodeName>({
    {0, "Daily"},
    {1, "Weekly"},
    {2, "Monthly"},
    {3, "Interval"},
});
inline constexpr CodeTable kMaintSchedules{"maintenance type", kMaintScheduleNames};

}  // namespace vyr::config
