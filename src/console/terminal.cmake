# The real terminal: the curses backend and its pure mapping tables, on the
# wide-character curses library and its terminfo library. Libraries are
# linked by name so that a static program link picks their archives.
target_sources(vyr_console PRIVATE terminal_mapping.cpp terminal_backend.cpp)

find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(VYR_NCURSESW QUIET ncursesw)
endif()
if(VYR_NCURSESW_FOUND)
  target_link_directories(vyr_console PUBLIC ${VYR_NCURSESW_LIBRARY_DIRS})
  target_link_libraries(vyr_console PUBLIC ${VYR_NCURSESW_LIBRARIES})
else()
  find_library(VYR_NCURSESW_LIBRARY ncursesw REQUIRED)
  find_library(VYR_TINFO_LIBRARY tinfo)
  get_filename_component(vyr_ncursesw_dir "${VYR_NCURSESW_LIBRARY}" DIRECTORY)
  target_link_directories(vyr_console PUBLIC ${vyr_ncursesw_dir})
  target_link_libraries(vyr_console PUBLIC ncursesw)
  if(VYR_TINFO_LIBRARY)
    target_link_libraries(vyr_console PUBLIC tinfo)
  endif()
endif()
