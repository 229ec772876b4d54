# The real game on a virtual display (needs Xvfb and xdotool; skipped when
# Xvfb cannot start).
add_test(NAME window_under_xvfb
         COMMAND ${CMAKE_SOURCE_DIR}/tests/scripts/window_under_xvfb.sh $<TARGET_FILE:tarvex>)
set_tests_properties(window_under_xvfb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)

# The shell tests run the simulator program.
add_dependencies(test_shell tarvex-sim)
