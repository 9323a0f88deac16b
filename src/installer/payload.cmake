# The payload format: the directory at the end of an installer file and the
# packer behind tools/vyrpack. A library of its own, on the platform layer
# alone, so that vyrpack links neither the console nor the terminal.
vyr_library(vyr_payload
  SOURCES payload_directory.cpp payload_packer.cpp
  HEADERS payload_directory.hpp payload_packer.hpp
  DEPENDS vyr_platform)

# The installer library: extraction of the payload, the installation flow
# and the desktop-folder step, on the console services.
vyr_library(vyr_installer
  SOURCES extract_payload.cpp installer_flow.cpp desktop_folder.cpp
  DEPENDS vyr_payload vyr_console vyr_platform vyr_fileutil vyr_config vyr_dates vyr_editor
          vyr_bbsimport)
