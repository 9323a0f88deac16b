#pragma once
// Other programs run on the editor's terminal: the shell and the operator's
// text editor. The editor has handed the terminal over before.

#include <string>
#include <string_view>
#include <vector>

#include "editor/config_editor.hpp"

namespace vyr::vyrcfg {

class TerminalPrograms final : public editor::EditorHost {
 public:
  // The program gets the default handling of Ctrl-C and the quit key, while
  // the editor ignores both until it has ended, as a shell does for the
  // programs it runs. Its exit status is not looked at.
  bool RunProgram(const std::vector<std::string>& arguments, std::string_view banner) override;
};

}  // namespace vyr::vyrcfg
