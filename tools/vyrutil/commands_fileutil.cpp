// vyrutil: the commands over the fileutil library.

#include "commands.hpp"

namespace vyr::vyrutil {

void AddFileutilCommands(CLI::App& /*app*/, CommandContext& /*context*/) {}

}  // namespace vyr::vyrutil
