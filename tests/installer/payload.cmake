# Payload directory, extraction and vyrpack. The independent reader and
# writer of the file format is a Python script beside the tests.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
vyr_test(payload_tests
  SOURCES payload_directory_test.cpp payload_extract_test.cpp payload_packer_test.cpp
  DEPENDS vyr_installer)
target_compile_definitions(payload_tests PRIVATE
  VYR_TEST_VYRPACK="$<TARGET_FILE:vyrpack>"
  VYR_TEST_PYTHON3="${Python3_EXECUTABLE}"
  VYR_TEST_PAYLOAD_FORMAT="${CMAKE_CURRENT_SOURCE_DIR}/payload_format.py")
add_dependencies(payload_tests vyrpack)
