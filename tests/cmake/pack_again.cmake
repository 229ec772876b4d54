# Builds the sound pack a second time with the same seed and compares it with
# the first, byte for byte.
execute_process(COMMAND ${TOOL} ${OUT} RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "tarvex-assets failed the second time")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${FIRST} ${OUT}/sounds.dat RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "the same seed gave a different sound pack")
endif()
file(REMOVE_RECURSE ${OUT})
