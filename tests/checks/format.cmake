# Fails naming each C++ file that clang-format, with the project's
# .clang-format, would change.
#   cmake -DCLANG_FORMAT=... -DSOURCE_DIR=... -P format.cmake
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "clang-format is missing; scripts/install-deps.sh installs it")
endif()

set(globs)
foreach(folder src tests bench tools)
  list(APPEND globs ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
endforeach()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR} ${globs})
list(SORT files)
list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "no C++ files found under ${SOURCE_DIR}")
endif()

# One run over every file: a run per file would cost a start-up each.
execute_process(
  COMMAND ${CLANG_FORMAT} --dry-run --Werror --ferror-limit=1 --style=file ${files}
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(result EQUAL 0)
  message(STATUS "${count} files formatted as .clang-format says")
  return()
endif()

# Each finding starts a line with "FILE:LINE:COLUMN: error:".
string(REGEX MATCHALL "(^|\n)[^\n:]+:[0-9]+:[0-9]+: error:" findings "${output}")
set(unformatted)
foreach(finding IN LISTS findings)
  string(REGEX REPLACE "^\n?([^\n:]+):.*" "\\1" file "${finding}")
  list(APPEND unformatted ${file})
endforeach()
if(NOT unformatted)
  message(FATAL_ERROR "clang-format failed (${result}):\n${output}")
endif()
list(REMOVE_DUPLICATES unformatted)
list(JOIN unformatted "\n  " shown)
message(FATAL_ERROR "Not formatted as .clang-format says (clang-format -i fixes them):\n  ${shown}")
