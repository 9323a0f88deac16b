# Console services core on the headless backend.
vyr_test(console_services_test SOURCES services_test.cpp DEPENDS vyr_console)
# The code page and UTF-8.
vyr_test(code_page_437_test SOURCES code_page_437_test.cpp DEPENDS vyr_console)
