# Console services core on the headless backend.
vyr_test(console_services_test SOURCES services_test.cpp DEPENDS vyr_console)

# The real terminal: a small program drawn through the terminal backend, the
# pure mapping tables, and sessions of that program in tmux.
add_executable(console_terminal_demo terminal_demo.cpp)
target_link_libraries(console_terminal_demo PRIVATE vyr_console)
vyr_target_options(console_terminal_demo)
set_target_properties(console_terminal_demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

vyr_test(console_terminal_test
  SOURCES terminal_mapping_test.cpp terminal_session_test.cpp
  DEPENDS vyr_console)
target_compile_definitions(console_terminal_test
  PRIVATE VYR_TERMINAL_DEMO="$<TARGET_FILE:console_terminal_demo>")
add_dependencies(console_terminal_test console_terminal_demo)
