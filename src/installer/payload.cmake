# Payload directory, extraction and the packer behind tools/vyrpack. The
# installation flow adds its sources to the same library.
vyr_library(vyr_installer
  SOURCES
    payload_directory.cpp
    extract_payload.cpp
    payload_packer.cpp
  DEPENDS vyr_console vyr_platform)
