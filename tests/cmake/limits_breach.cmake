# The size-limit check on a small tree of its own: it passes on short files
# whose functions take at most 8 parameters (a call with more arguments is no
# breach), and fails on a ninth parameter and on a 451st line, naming each.
# Run with -DCHECK=<check_limits.sh> -DDIR=<scratch folder>.
file(REMOVE_RECURSE ${DIR})
set(eight "int a, int b, int c, int d,\n         int e, int f, int g, std::pair<int, int> h")
file(WRITE ${DIR}/src/core/mix.h "#pragma once\n// mix(1, 2, 3, 4, 5, 6, 7, 8, 9);\nint mix(${eight});\n")
file(WRITE ${DIR}/src/core/mix.cpp "int mix(${eight}) { return a; }\nvoid call() { spread(1, 2, 3, 4, 5, 6, 7, 8, 9); }\n")
string(REPEAT "\n" 450 lines)
file(WRITE ${DIR}/src/app/long.cpp "// 450 lines${lines}")
execute_process(COMMAND ${CHECK} ${DIR}/src RESULT_VARIABLE clean_result OUTPUT_VARIABLE clean_output)

file(APPEND ${DIR}/src/core/mix.h "void blend(int a, int b, int c, int d, int e, int f, int g, int h,\n           int i);\n")
file(APPEND ${DIR}/src/app/long.cpp "\n")
execute_process(COMMAND ${CHECK} ${DIR}/src RESULT_VARIABLE breach_result OUTPUT_VARIABLE breach_output)
file(REMOVE_RECURSE ${DIR})

if(NOT clean_result EQUAL 0)
  message(FATAL_ERROR "a tree within the limits was refused:\n${clean_output}")
endif()
foreach(expected "core/mix.h:5: blend takes 9 parameters, more than 8" "app/long.cpp: 451 lines, more than 450")
  if(breach_result EQUAL 0 OR NOT breach_output MATCHES "${expected}")
    message(FATAL_ERROR "not reported: ${expected} (exit ${breach_result})\n${breach_output}")
  endif()
endforeach()
