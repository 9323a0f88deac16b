// vyrutil: the commands over the config library.

#include "commands.hpp"

namespace vyr::vyrutil {

void AddConfigCommands(CLI::App& /*app*/, CommandContext& /*context*/) {}

}  // namespace vyr::vyrutil
