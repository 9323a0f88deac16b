#include "editor/value_names.hpp"

#include <array>
#include <optional>

namespace vyr::editor {
namespace {

struct Name {
  std::int16_t code;
  std::string_view text;
};

template <std::size_t N>
std::optional<std::string_view> Find(const std::array<Name, N>& table, std::int16_t code) {
  for (const Name& name : table) {
    if (name.code == code) return name.text;
  }
  return std::nullopt;
}

// The text of a known code replaces the buffer; an unknown code shows the
// fallback when there is one, else what the buffer held.
template <std::size_t N>
std::string Keep(std::string& buffer, const std::array<Name, N>& table, std::int16_t code,
                 std::optional<std::string_view> fallback = std::nullopt) {
  if (const auto text = Find(table, code)) {
    buffer = *text;
  } else if (fallback) {
    buffer = *fallback;
  }
  return buffer;
}

constexpr auto kColours = std::to_array<Name>({
    {0, "Black;"},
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
    {15, "White;"},
});

constexpr auto kFileBases = std::to_array<Name>({
    {0, "RA;"},
    {1, "Concord;"},
    {2, "FILES.BBS;"},
    {3, "LoraBBS;"},
    {4, "Ezycom;"},
    {5, "TG 3.02;"},
    {6, "TG 3.09g;"},
});

constexpr auto kDateFormats = std::to_array<Name>({
    {0, "MM-DD-YY;"},
    {1, "MM-YY-DD;"},
    {2, "DD-MM-YY;"},
    {3, "DD-YY-MM;"},
    {4, "YY-MM-DD;"},
    {5, "YY-DD-MM;"},
});

constexpr auto kMailers = std::to_array<Name>({
    {0, "None            ;"},
    {1, "FrontDoor       ;"},
    {2, "D'Bridge        ;"},
    {3, "BinkleyTerm     ;"},
    {4, "InterMail       ;"},
    {5, "Portal of Power ;"},
    {6, "MainDoor        ;"},
    {8, "Xenia           ;"},
    {9, "McMail          ;"},
});

constexpr auto kSortOrders = std::to_array<Name>({
    {0, "A-Z"},
    {1, "Z-A"},
    {2, "A-Z, new"},
    {3, "A-Z, old"},
    {4, "Z-A, new"},
    {5, "Z-A, old"},
});

constexpr auto kListFormats = std::to_array<Name>({
    {0, "Type 4"},
    {1, "Type 2"},
    {2, "Type 1"},
    {3, "Type 5"},
    {4, "Type 3"},
});

constexpr auto kArchives = std::to_array<Name>({
    {0, "ARC"},
    {1, "ARJ"},
    {2, "HAP"},
    {3, "LZH"},
    {4, "PAK"},
    {5, "SQZ"},
    {6, "ZIP"},
    {7, "ZOO"},
    {8, "UC2"},
    {9, "RAR"},
});

constexpr auto kSecurityLevels = std::to_array<Name>({
    {16, "Twit"},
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
});

constexpr auto kPrivileges = std::to_array<Name>({
    {-2, "Twit"},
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
});

constexpr auto kBbsPackages = std::to_array<Name>({
    {0, "RemoteAccess 2.02      ;"},
    {1, "SuperBBS 1.17          ;"},
    {2, "QuickBBS 2.76          ;"},
    {3, "RemoteAccess 2.50      ;"},
    {4, "RemoteAccess 1.11      ;"},
    {5, "QuickBBS 2.85/Classic  ;"},
    {6, "QuickBBS 2.85/GoldBase ;"},
    {8, "Concord 0.01           ;"},
    {9, "ProBoard 2.16          ;"},
    {10, "LoraBBS 2.40           ;"},
    {11, "Maximus 2.02           ;"},
    {12, "Maximus 3.01           ;"},
    {13, "LoraBBS 2.99           ;"},
    {15, "EzyCom 1.20/1.48g      ;"},
    {16, "Telegard 3.02          ;"},
    {17, "Telegard 3.09g         ;"},
});

bool Low16NonZero(std::int32_t code) {
  return (static_cast<std::uint32_t>(code) & 0xFFFFu) != 0;
}

}  // namespace

std::string ValueNames::YesNoItem(std::int32_t code) {
  yesNoItem_ = Low16NonZero(code) ? "Yes;" : "No ;";
  return yesNoItem_;
}

std::string ValueNames::YesNoName(std::int32_t code) {
  yesNoName_ = Low16NonZero(code) ? "Yes" : "No";
  return yesNoName_;
}

std::string ValueNames::ColourItem(std::int16_t code) {
  return Keep(colourItem_, kColours, code);
}

std::string ValueNames::FileBaseItem(std::int16_t code) {
  return Keep(fileBaseItem_, kFileBases, code, "Unknown;");
}

std::string ValueNames::DateFormatItem(std::int16_t code) {
  return Keep(dateFormatItem_, kDateFormats, code);
}

std::string ValueNames::MailerItem(std::int16_t code) {
  return Keep(mailerItem_, kMailers, code);
}

std::string ValueNames::SortOrderName(std::int16_t code) {
  return Keep(sortOrderName_, kSortOrders, code, "Unknown");
}

std::string ValueNames::ListFormatName(std::int16_t code) {
  return Keep(listFormatName_, kListFormats, code, "Unknown");
}

std::string ValueNames::BbsItem(std::int16_t code) {
  return Keep(bbsItem_, kBbsPackages, code, "Unknown                ;");
}

std::string_view ValueNames::ArchiveName(std::int16_t code) {
  return Find(kArchives, code).value_or("???");
}

std::string_view ValueNames::SecurityLevelName(std::int16_t code) {
  return Find(kSecurityLevels, code).value_or("Invalid value");
}

std::string_view ValueNames::PrivilegeName(std::int16_t code) {
  return Find(kPrivileges, code).value_or("Invalid value");
}

}  // namespace vyr::editor
