# Screen snapshot, boxes, dialogs, line editor.
target_sources(vyr_console PRIVATE
  utility2.cpp
  screen_kit.cpp
  line_editor.cpp)
