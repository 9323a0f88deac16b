// vyrutil: the commands over the dates library.

#include "commands.hpp"

namespace vyr::vyrutil {

void AddDatesCommands(CLI::App& /*app*/, CommandContext& /*context*/) {}

}  // namespace vyr::vyrutil
