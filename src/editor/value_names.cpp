#include "editor/value_names.hpp"

#include <array>
#include <optional>

#include "config/code_names.hpp"
#include "dates/date_orders.hpp"
#include "fileutil/archive_types.hpp"

namespace vyr::editor {
namespace {

// The text of a known code replaces the buffer; an unknown code shows the
// fallback when there is one, else what the buffer held.
void Keep(std::string& buffer, std::optional<std::string> text,
          std::optional<std::string_view> fallback = std::nullopt) {
  if (text) {
    buffer = *text;
  } else if (fallback) {
    buffer = *fallback;
  }
}

// A code's name from its table as an item: padded to a width, then ';'.
std::optional<std::string> Item(const platform::CodeTable& codes, std::int16_t code,
                                std::size_t width = 0) {
  const std::optional<std::string_view> name = codes.NameOf(code);
  if (!name) return std::nullopt;
  std::string item(*name);
  if (item.size() < width) item.resize(width, ' ');
  return item + ";";
}

// The editor's short names of the file base types and sort orders, shown
// where a value stands beside its label; the pickers offer the long ones.
constexpr auto kFileBaseShortNames = std::to_array<platform::CodeName>({
    {0, "RA"},
    {1, "Concord"},
    {2, "FILES.BBS"},
    {3, "LoraBBS"},
    {4, "Ezycom"},
    {5, "TG 3.02"},
    {6, "TG 3.09g"},
});
constexpr platform::CodeTable kFileBaseShort{"file base type", kFileBaseShortNames};

constexpr auto kSortOrderShortNames = std::to_array<platform::CodeName>({
    {0, "A-Z"},
    {1, "Z-A"},
    {2, "A-Z, new"},
    {3, "A-Z, old"},
    {4, "Z-A, new"},
    {5, "Z-A, old"},
});
constexpr platform::CodeTable kSortOrderShort{"sort order", kSortOrderShortNames};

std::optional<std::string> Name(const platform::CodeTable& codes, std::int16_t code) {
  if (const std::optional<std::string_view> name = codes.NameOf(code)) return std::string(*name);
  return std::nullopt;
}

bool Low16NonZero(std::int32_t code) {
  return (static_cast<std::uint32_t>(code) & 0xFFFFu) != 0;
}

}  // namespace

std::string ValueNames::YesNoItem(std::int32_t code) {
  yesNoItem_ = *Item(config::kYesNo, Low16NonZero(code) ? 1 : 0, 3);
  return yesNoItem_;
}

std::string ValueNames::YesNoName(std::int32_t code) {
  yesNoName_ = *Name(config::kYesNo, Low16NonZero(code) ? 1 : 0);
  return yesNoName_;
}

std::string ValueNames::ColourItem(std::int16_t code) {
  Keep(colourItem_, Item(kColours, code));
  return colourItem_;
}

std::string ValueNames::FileBaseItem(std::int16_t code) {
  Keep(fileBaseItem_, Item(kFileBaseShort, code), "Unknown;");
  return fileBaseItem_;
}

std::string ValueNames::DateFormatItem(std::int16_t code) {
  Keep(dateFormatItem_, Item(dates::kDateOrders, code));
  return dateFormatItem_;
}

std::string ValueNames::MailerItem(std::int16_t code) {
  Keep(mailerItem_, Item(config::kMailers, code, 16));
  return mailerItem_;
}

std::string ValueNames::SortOrderName(std::int16_t code) {
  Keep(sortOrderName_, Name(kSortOrderShort, code), "Unknown");
  return sortOrderName_;
}

std::string ValueNames::ListFormatName(std::int16_t code) {
  // "Type n" names the n-th choice of the list-format picker.
  std::optional<std::string> type;
  const auto& formats = config::kListFormats.names;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    if (formats[i].code == code) type = "Type " + std::to_string(i + 1);
  }
  Keep(listFormatName_, type, "Unknown");
  return listFormatName_;
}

std::string ValueNames::BbsItem(std::int16_t code) {
  // The editor has always shown the Hudson flavour of QuickBBS 2.85 as "Classic".
  constexpr std::int16_t kQuickBbs285Hudson = 5;
  std::optional<std::string> item = code == kQuickBbs285Hudson
                                        ? std::optional<std::string>("QuickBBS 2.85/Classic  ;")
                                        : Item(config::kBbsTypes, code, 23);
  Keep(bbsItem_, item, "Unknown                ;");
  return bbsItem_;
}

std::string_view ValueNames::ArchiveName(std::int16_t code) {
  return fileutil::kArchiveTypes.NameOf(code).value_or("???");
}

std::string_view ValueNames::SecurityLevelName(std::int16_t code) {
  return kSecurityLevels.NameOf(code).value_or("Invalid value");
}

std::string_view ValueNames::PrivilegeName(std::int16_t code) {
  return kPrivileges.NameOf(code).value_or("Invalid value");
}

}  // namespace vyr::editor
