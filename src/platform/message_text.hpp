#pragma once
// How the programs' messages show texts the user gave them: an argument of
// any length stays readable on one line, never echoed whole.

#include <span>
#include <string>
#include <string_view>

namespace vyr::platform {

// Texts longer than this are shortened in messages.
inline constexpr std::size_t kLongestShownText = 160;
// How much of the start of a shortened text is kept.
inline constexpr std::size_t kShortenedStart = 60;

// The text as it stands when short; else its start, "…" and its length in
// bytes: "aaaaaaaa…(100000 bytes)". The start is never cut inside a UTF-8
// sequence.
inline std::string ShownText(std::string_view text) {
  if (text.size() <= kLongestShownText) return std::string(text);
  std::size_t keep = kShortenedStart;
  // Back to the first byte of a character.
  while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
  return std::string(text.substr(0, keep)) + "\u2026(" + std::to_string(text.size()) + " bytes)";
}

// A message that may quote arguments whole (one made by a library that
// does not know they are long): each long argument in it shown as ShownText
// gives it.
inline std::string WithLongArgumentsShortened(std::string message,
                                              std::span<const std::string> arguments) {
  for (const std::string& argument : arguments) {
    if (argument.size() <= kLongestShownText) continue;
    const std::string shown = ShownText(argument);
    for (std::size_t at = message.find(argument); at != std::string::npos;
         at = message.find(argument, at + shown.size())) {
      message.replace(at, argument.size(), shown);
    }
  }
  return message;
}

}  // namespace vyr::platform
