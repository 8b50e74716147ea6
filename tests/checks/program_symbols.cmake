# Fails when the program holds any of the common dialog class: the class is a
# library of its own and the program must not link it.
#   cmake -DNM=... -DPROGRAM=... -P program_symbols.cmake
execute_process(
  COMMAND ${NM} -C ${PROGRAM}
  OUTPUT_VARIABLE symbols
  RESULT_VARIABLE result
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} -C ${PROGRAM} failed: ${errors}")
endif()
# With no symbols to read the check would pass on anything.
if(NOT symbols MATCHES " mh::")
  message(FATAL_ERROR "${PROGRAM} shows none of its own symbols (stripped?)")
endif()

string(REGEX MATCHALL "[^\n]*(mh::C_CommonDialog|mh::platform::)[^\n]*" found "${symbols}")
if(found)
  list(REMOVE_DUPLICATES found)
  list(JOIN found "\n  " shown)
  message(FATAL_ERROR "${PROGRAM} holds the common dialog class:\n  ${shown}")
endif()
