#pragma once
// Process services: environment, error texts, clock, command processor.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/date_time.hpp"
#include "platform/result.hpp"  // ErrorText, the system's text for an errno value

namespace vyr::platform {

std::optional<std::string> GetEnvironment(std::string_view name);
DateTime Now();
// Replaces the clock (tests); an empty function restores the system clock.
void SetClockForTesting(std::function<DateTime()> clock);

// Runs a command line through the command processor and waits for it:
// COMSPEC if set (started as "COMSPEC /c COMMAND"), else CMD.EXE found along
// PATH (likewise), else the POSIX shell running "./COMMAND" when the command
// names a file in the current directory, else "sh -c COMMAND".
// Returns the exit status, or -1 when nothing could be started.
int RunCommandProcessor(std::string_view command);

}  // namespace vyr::platform
