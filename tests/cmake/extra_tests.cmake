# The real game on a virtual display (needs Xvfb and xdotool; skipped when
# Xvfb cannot start).
add_test(NAME window_under_xvfb
         COMMAND ${CMAKE_SOURCE_DIR}/tests/scripts/window_under_xvfb.sh $<TARGET_FILE:tarvex>)
set_tests_properties(window_under_xvfb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
# The real game with the shipped packs on a private desktop: a new player's
# story, the signals and the lost display that end it, and no display at all.
foreach(case story signals display-loss no-display track-tools)
  add_test(NAME game_under_xvfb_${case}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/scripts/game_under_xvfb.sh ${case} $<TARGET_FILE:tarvex>
                   ${CMAKE_BINARY_DIR}/test-packs)
  set_tests_properties(game_under_xvfb_${case} PROPERTIES FIXTURES_REQUIRED shipped_packs SKIP_RETURN_CODE 77
                       TIMEOUT 300)
endforeach()

# The shell tests run the simulator program.
add_dependencies(test_shell tarvex-sim)

# The default sound pack and the shipped track pack, built once for every test
# that reads them: ${CMAKE_BINARY_DIR}/test-packs/sounds.dat and map.dat (in
# test programs TARVEX_BINARY_DIR "/test-packs"). A test that needs them adds
# FIXTURES_REQUIRED shipped_packs; the tests of test_assets get it below.
add_test(NAME shipped_packs_build
         COMMAND tarvex-assets ${CMAKE_BINARY_DIR}/test-packs --maps ${CMAKE_SOURCE_DIR}/maps)
set_tests_properties(shipped_packs_build PROPERTIES FIXTURES_SETUP shipped_packs TIMEOUT 900)
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_SOURCE_DIR}/tests/cmake/shipped_packs_users.cmake)
# The same seed gives the same pack, byte for byte.
add_test(NAME shipped_packs_reproducible
         COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:tarvex-assets> -DFIRST=${CMAKE_BINARY_DIR}/test-packs/sounds.dat
                 -DOUT=${CMAKE_BINARY_DIR}/test-packs-again -P ${CMAKE_SOURCE_DIR}/tests/cmake/pack_again.cmake)
set_tests_properties(shipped_packs_reproducible PROPERTIES FIXTURES_REQUIRED shipped_packs TIMEOUT 900)
# The game starts with the built packs and reaches the main menu.
add_test(NAME shipped_packs_start_the_game
         COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:tarvex-sim> -DPACKS=${CMAKE_BINARY_DIR}/test-packs
                 -DDIR=${CMAKE_BINARY_DIR}/test-packs-game -P ${CMAKE_SOURCE_DIR}/tests/cmake/starts_with_packs.cmake)
set_tests_properties(shipped_packs_start_the_game PROPERTIES FIXTURES_REQUIRED shipped_packs TIMEOUT 120)
add_test(NAME track_tools_option
         COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:tarvex-sim> -DPACKS=${CMAKE_BINARY_DIR}/test-packs
                 -DDIR=${CMAKE_BINARY_DIR}/track-tools-game -P ${CMAKE_SOURCE_DIR}/tests/cmake/track_tools_option.cmake)
set_tests_properties(track_tools_option PROPERTIES FIXTURES_REQUIRED shipped_packs TIMEOUT 120)

# The real game opens its sound output through ALSA where no sound server runs.
add_test(NAME sound_without_pipewire
         COMMAND ${CMAKE_SOURCE_DIR}/tests/scripts/sound_without_pipewire.sh $<TARGET_FILE:tarvex>)
set_tests_properties(sound_without_pipewire PROPERTIES TIMEOUT 120)

# The real game against private sound servers: a PipeWire without an output
# device holds no start-up, and each output opens where it should. The tests
# hide libpipewire from the game with a preloaded library.
add_library(hide_library MODULE ${CMAKE_SOURCE_DIR}/tests/scripts/hide_library.c)
target_compile_options(hide_library PRIVATE -fno-sanitize=all)
target_link_options(hide_library PRIVATE -fno-sanitize=all)
target_link_libraries(hide_library PRIVATE ${CMAKE_DL_LIBS})
foreach(case no-sink outputs)
  add_test(NAME game_with_sound_servers_${case}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/scripts/game_with_sound_servers.sh ${case} $<TARGET_FILE:tarvex>
                   ${CMAKE_BINARY_DIR}/test-packs $<TARGET_FILE:hide_library>)
  set_tests_properties(game_with_sound_servers_${case} PROPERTIES FIXTURES_REQUIRED shipped_packs
                       SKIP_RETURN_CODE 77 TIMEOUT 300)
endforeach()

# The player stories are run by the simulator program as well, and the
# autopilot tests run the autopilot, which runs the simulator.
add_dependencies(test_assets tarvex-sim tarvex-autopilot)

# The checker's tests run the program too.
add_dependencies(test_trackcheck tarvex-trackcheck)
