# The game, started in a folder holding only the built packs, reaches the main
# menu and welcomes the player.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
file(CREATE_LINK ${PACKS}/sounds.dat ${DIR}/sounds.dat SYMBOLIC)
file(CREATE_LINK ${PACKS}/map.dat ${DIR}/map.dat SYMBOLIC)
file(WRITE ${DIR}/script.txt "wait 1000\n")
execute_process(COMMAND ${SIM} --dir ${DIR} ${DIR}/script.txt OUTPUT_VARIABLE events RESULT_VARIABLE failed)
file(REMOVE_RECURSE ${DIR})
string(FIND "${events}" "Welcome! Select an option and press enter to activate." at)
if(failed OR at EQUAL -1)
  message(FATAL_ERROR "the game did not reach the main menu with the built packs:\n${events}")
endif()
