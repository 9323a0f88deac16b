#pragma once
// The one-sentence explanation of the highlighted line of an editor menu
// or record screen, shown on row 25. A prompt is keyed by the screen number
// (a multiple of 50 from 100 to 1000) plus the 1-based line; screen -1
// shows none. Three prompts depend on the configuration.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vyr::console {
class ScreenKit;
}
namespace vyr::config {
class Configuration;
}

namespace vyr::editor {

// No prompt: the screen number pickers set while they are open.
constexpr std::int32_t kNoPromptScreen = -1;

// What the three conditional prompts depend on: the configured BBS package
// code and the listing type of the current list record.
struct PromptConditions {
  std::int16_t bbsType = 0;
  std::int16_t listingType = 0;
};
// The conditions as the configuration stands: its BBS type and the listing
// type of its current list record.
PromptConditions ConditionsOf(const config::Configuration& configuration);

struct FieldPrompt {
  std::int32_t key;
  std::string_view text;
};

// The fixed prompts by key, ascending; the three conditional keys are not
// among them.
std::span<const FieldPrompt> FixedFieldPrompts();
// Keys whose prompt is chosen at the moment of display.
constexpr std::int32_t kCdRomListKey = 258;
constexpr std::int32_t kMaximumAgeKey = 864;
constexpr std::int32_t kAgeDateKey = 865;

// Whether the condition of a conditional key holds (true for every other
// key): the line it explains applies to the configuration as it stands.
bool ConditionHolds(std::int32_t key, const PromptConditions& conditions);

// The prompt of key, or nothing when the key has none.
std::optional<std::string_view> FieldPromptText(std::int32_t key,
                                                const PromptConditions& conditions);

// Shows the prompt of screen + line on row 25; a screen of -1 or a key
// without a prompt leaves the screen untouched.
void ShowFieldPrompt(console::ScreenKit& kit, int line, std::int32_t screen,
                     const PromptConditions& conditions);

}  // namespace vyr::editor
