# Each folder of src/ includes only its own folder and those below it.
add_test(NAME layers COMMAND ${CMAKE_SOURCE_DIR}/scripts/check_layers.sh ${CMAKE_SOURCE_DIR}/src)
add_test(NAME layers_refuse_an_upward_include
         COMMAND ${CMAKE_COMMAND} -DCHECK=${CMAKE_SOURCE_DIR}/scripts/check_layers.sh
                 -DDIR=${CMAKE_BINARY_DIR}/layer-check-tree -P ${CMAKE_SOURCE_DIR}/tests/cmake/upward_include.cmake)
# No file of src/ longer than 450 lines, no function with more than 8 parameters.
add_test(NAME limits COMMAND ${CMAKE_SOURCE_DIR}/scripts/check_limits.sh ${CMAKE_SOURCE_DIR}/src)
add_test(NAME limits_refuse_a_breach
         COMMAND ${CMAKE_COMMAND} -DCHECK=${CMAKE_SOURCE_DIR}/scripts/check_limits.sh
                 -DDIR=${CMAKE_BINARY_DIR}/limits-check-tree -P ${CMAKE_SOURCE_DIR}/tests/cmake/limits_breach.cmake)
