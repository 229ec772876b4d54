# The layer check on a small tree of its own: it passes on includes that go
# down, and fails on one that goes up, naming the file, the line and the layer.
# Run with -DCHECK=<check_layers.sh> -DDIR=<scratch folder>.
file(REMOVE_RECURSE ${DIR})
file(WRITE ${DIR}/src/platform/clock.h "#pragma once\n")
file(WRITE ${DIR}/src/core/numbers.h "#pragma once\n#include \"platform/clock.h\"\n#include <string>\n")
file(WRITE ${DIR}/src/app/startup.h "#pragma once\n#include \"core/numbers.h\"\n")
execute_process(COMMAND ${CHECK} ${DIR}/src RESULT_VARIABLE clean_result OUTPUT_VARIABLE clean_output)

file(APPEND ${DIR}/src/core/numbers.h "#include \"app/startup.h\"\n")
execute_process(COMMAND ${CHECK} ${DIR}/src RESULT_VARIABLE upward_result OUTPUT_VARIABLE upward_output)

file(WRITE ${DIR}/src/core/numbers.h "#pragma once\n")
file(WRITE ${DIR}/src/platform/window.h "#pragma once\n#include \"core/numbers.h\"\n")
file(WRITE ${DIR}/src/ui/input.h "#pragma once\n#include \"platform/headless/headless.h\"\n")
file(WRITE ${DIR}/src/shell/old.h "#pragma once\n")
execute_process(COMMAND ${CHECK} ${DIR}/src RESULT_VARIABLE other_result OUTPUT_VARIABLE other_output)
file(REMOVE_RECURSE ${DIR})

if(NOT clean_result EQUAL 0)
  message(FATAL_ERROR "a tree whose includes go down was refused:\n${clean_output}")
endif()
if(upward_result EQUAL 0 OR NOT upward_output MATCHES "core/numbers.h:4: core/ includes app/startup.h, a layer above core/")
  message(FATAL_ERROR "an upward include passed (exit ${upward_result}):\n${upward_output}")
endif()
foreach(expected "platform/window.h:2: platform/ includes core/numbers.h"
                 "ui/input.h:2: ui/ includes platform/headless/headless.h: the platform is chosen at link time"
                 "shell/old.h: shell/ is not a layer")
  if(other_result EQUAL 0 OR NOT other_output MATCHES "${expected}")
    message(FATAL_ERROR "not reported: ${expected}\n${other_output}")
  endif()
endforeach()
