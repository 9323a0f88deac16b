# Compiler options shared by every target of the project, set in one place.

# The optimised build is the one that ships and the one the tests run
# against. -O2 rather than CMake's -O3: as fast for this code, and the build
# stays reasonable on a two-core machine.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
# Each function in its own section, so that a shipped program's link can
# drop what it does not use (see vyr_shipped_program).
add_compile_options($<$<NOT:$<CONFIG:Debug>>:-ffunction-sections>
                    $<$<NOT:$<CONFIG:Debug>>:-fdata-sections>)

function(vyr_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wno-sign-conversion)
  if(VYR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # clang-tidy (.clang-tidy) over the libraries and programs as they are
  # compiled; the tests and harnesses are left to the compiler.
  if(VYR_CLANG_TIDY AND CMAKE_CURRENT_SOURCE_DIR MATCHES "^${PROJECT_SOURCE_DIR}/(src|tools)(/|$)")
    set_target_properties(${target} PROPERTIES CXX_CLANG_TIDY "${VYR_CLANG_TIDY_COMMAND}")
  endif()
endfunction()

if(VYR_CLANG_TIDY)
  find_program(VYR_CLANG_TIDY_COMMAND NAMES clang-tidy-14 clang-tidy REQUIRED)
endif()

if(VYR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzzing build: every library instrumented for libFuzzer's coverage and
# both sanitizers; the harnesses of fuzz/ add the fuzzer's own main.
if(VYR_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=all -g)
  add_link_options(-fsanitize=address,undefined)
endif()

# Include roots. Every header is included as "subsystem/header.hpp", and a
# target sees only its own root and the roots of the libraries it links:
# each library exports a generated folder in the build tree,
# ${CMAKE_BINARY_DIR}/include/<target>, that holds nothing but a link named
# after its subsystem pointing at src/<subsystem>. PUBLIC propagation then
# hands a target exactly the roots of what it links, so an include of a
# library that is not linked does not compile. (src/ itself is on no include
# path.) A library that is one part of a subsystem folder (the payload
# format beside the installer) names its HEADERS; its root then holds links
# to those headers alone.
function(vyr_include_root target)
  cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
  get_filename_component(subsystem ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  if(ARG_HEADERS)
    file(MAKE_DIRECTORY ${root}/${subsystem})
    foreach(header IN LISTS ARG_HEADERS)
      file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${subsystem}/${header}
           SYMBOLIC)
    endforeach()
  else()
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${subsystem} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# A library of one subsystem, in src/<subsystem>: sources listed by name,
# headers found as "subsystem/header.hpp" by whoever links it (see above).
# DEPENDS are the libraries its headers use too, so that whoever links it
# sees them as well; PRIVATE_DEPENDS are those its sources alone use.
function(vyr_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS;HEADERS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  vyr_include_root(${name} HEADERS ${ARG_HEADERS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  get_filename_component(subsystem ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set_target_properties(${name} PROPERTIES VYR_SUBSYSTEM ${subsystem})
  vyr_target_options(${name})
endfunction()

# What a test prints when it skipped itself, so that CTest reports it as
# skipped and not as passed: GoogleTest's "[  SKIPPED ]" line, and the
# "OK (skipped=N)" summary of Python's unittest.
set(VYR_GTEST_SKIPPED "\\[  SKIPPED \\]")
set(VYR_UNITTEST_SKIPPED "OK \\(skipped=")

# A GoogleTest executable registered with CTest.
function(vyr_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  vyr_target_options(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30
                       PROPERTIES TIMEOUT 120 SKIP_REGULAR_EXPRESSION ${VYR_GTEST_SKIPPED})
endfunction()

# A program that users run (the installer program, vyrpack, vyrutil): in an
# optimised build its unused code is dropped and its symbols stripped, so
# that it starts quickly and an installer carrying it stays small. The
# debugging preset keeps everything.
function(vyr_shipped_program target)
  target_link_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Wl,--gc-sections -s>)
endfunction()

# The layering as the link lines give it: they are its one statement. For
# every library and program of src/, the folder of its sources and the
# subsystems whose headers it sees (what it links, and what those pass on
# to whoever links them), one line each, for the layering test, which checks
# every include of src/ and the README's table against it.
function(vyr_write_layering file)
  set(lines "# target folder subsystems-it-sees...\n")
  file(GLOB folders LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/src/*)
  foreach(folder IN LISTS folders)
    if(NOT EXISTS ${folder}/CMakeLists.txt)
      continue()
    endif()
    file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${folder})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
        continue()
      endif()
      get_target_property(queue ${target} LINK_LIBRARIES)
      if(NOT queue)
        set(queue "")
      endif()
      set(visited "")
      set(seen "")
      while(NOT "${queue}" STREQUAL "")
        list(POP_FRONT queue library)
        if(NOT TARGET "${library}" OR library IN_LIST visited)
          continue()
        endif()
        list(APPEND visited ${library})
        get_target_property(subsystem ${library} VYR_SUBSYSTEM)
        if(NOT subsystem)
          continue()
        endif()
        list(APPEND seen ${subsystem})
        # What it passes on; a private library is passed on for linking only.
        get_target_property(passed ${library} INTERFACE_LINK_LIBRARIES)
        if(NOT passed)
          set(passed "")
        endif()
        foreach(next IN LISTS passed)
          if(NOT next MATCHES "^\\$<")
            list(APPEND queue ${next})
          endif()
        endforeach()
      endwhile()
      list(REMOVE_DUPLICATES seen)
      list(SORT seen)
      list(JOIN seen " " seenText)
      string(APPEND lines "${target} ${where} ${seenText}\n")
    endforeach()
  endforeach()
  file(WRITE ${file} "${lines}")
endfunction()
