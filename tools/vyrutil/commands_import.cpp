// vyrutil: the commands over the import library.

#include "commands.hpp"

namespace vyr::vyrutil {

void AddImportCommands(CLI::App& /*app*/, CommandContext& /*context*/) {}

}  // namespace vyr::vyrutil
