// vyrutil: the commands over the editor library.

#include "commands.hpp"

namespace vyr::vyrutil {

void AddEditorCommands(CLI::App& /*app*/, CommandContext& /*context*/) {}

}  // namespace vyr::vyrutil
