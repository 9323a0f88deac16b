# Screen snapshot, boxes, dialogs, line editor.
vyr_test(utility2_test SOURCES utility2_test.cpp DEPENDS vyr_console)
vyr_test(screen_kit_test SOURCES screen_kit_test.cpp DEPENDS vyr_console)
vyr_test(line_editor_test SOURCES line_editor_test.cpp DEPENDS vyr_console)
