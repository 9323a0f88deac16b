# Console services core on the headless backend.
vyr_test(console_services_test SOURCES services_test.cpp DEPENDS vyr_console)
