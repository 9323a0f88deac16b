#pragma once
// The words the editor shows for coded fields. Texts ending in ';' are
// ready to be appended to a box's text; some are padded so a column of
// values lines up.
//
// Most operations keep their last text in a buffer of their own, and that
// is observable: a code the operation does not know hands back the previous
// text again (empty before the first known code). `ValueNames` holds those
// buffers; each operation's buffer is its own.

#include <cstdint>
#include <string>
#include <string_view>

namespace vyr::editor {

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
