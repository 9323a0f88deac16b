# String helpers, screen snapshot, boxes, dialogs, line editor.
target_sources(vyr_console PRIVATE
  string_tools.cpp
  utility2.cpp
  screen_kit.cpp
  line_editor.cpp)
