#pragma once
// The words the editor shows for coded fields. Texts ending in ';' are
// ready to be appended to a box's text; some are padded so a column of
// values lines up.
//
// Most operations keep their last text in a buffer of their own, and that
// is observable: a code the operation does not know hands back the previous
// text again (empty before the first known code). `ValueNames` holds those
// buffers; each operation's buffer is its own.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/code_names.hpp"

namespace vyr::editor {

// The codes the editor offers that no record field of the configuration
// holds: the text-mode colours, and the security levels by the number the
// BBS stores or by the Maximus privilege, both under the same twelve names.
inline constexpr auto kColourNames = std::to_array<platform::CodeName>({
    {0, "Black"},
    {1, "Blue"},
    {2, "Green"},
    {3, "Cyan"},
    {4, "Red"},
    {5, "Magenta"},
    {6, "Brown"},
    {7, "Light Gray"},
    {8, "Dark Gray"},
    {9, "Light Blue"},
    {10, "Light Green"},
    {11, "Light Cyan"},
    {12, "Light Red"},
    {13, "Light Magenta"},
    {14, "Yellow"},
    {15, "White"},
});
inline constexpr platform::CodeTable kColours{"colour", kColourNames};

inline constexpr auto kSecurityLevelNames = std::to_array<platform::CodeName>({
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
inline constexpr platform::CodeTable kSecurityLevels{"security level", kSecurityLevelNames};

inline constexpr auto kPrivilegeNames = [] {
  constexpr std::array<std::int16_t, 12> kCodes = {-2, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11};
  std::array<platform::CodeName, 12> names{};
  for (std::size_t i = 0; i < names.size(); ++i) {
    names[i] = {kCodes[i], kSecurityLevelNames[i].name};
  }
  return names;
}();
inline constexpr platform::CodeTable kPrivileges{"privilege", kPrivilegeNames};

class ValueNames {
 public:
  // Only the low 16 bits of a code count.
  std::string YesNoItem(std::int32_t code);  // "Yes;" / "No ;"
  std::string YesNoName(std::int32_t code);  // "Yes" / "No"
  std::string ColourItem(std::int16_t code);
  std::string FileBaseItem(std::int16_t code);
  std::string DateFormatItem(std::int16_t code);
  std::string MailerItem(std::int16_t code);
  std::string SortOrderName(std::int16_t code);
  std::string ListFormatName(std::int16_t code);
  std::string BbsItem(std::int16_t code);

  static std::string_view ArchiveName(std::int16_t code);
  static std::string_view SecurityLevelName(std::int16_t code);
  static std::string_view PrivilegeName(std::int16_t code);

 private:
  std::string yesNoItem_, yesNoName_, colourItem_, fileBaseItem_, dateFormatItem_, mailerItem_,
      sortOrderName_, listFormatName_, bbsItem_;
};

}  // namespace vyr::editor
