# The pieces of the scripted-session tests (cmake -P scripts): reading a session file and
# running the program on it.
#
# A session file: a head of "key: value" lines, then sections, each opened by a line
# "--- NAME" and running to the next such line or the end.

# Sets SESSION_HEAD, and SESSION_<NAME> and SESSION_HAS_<NAME> (TRUE or FALSE) for each
# section named; a REQUIRED section that is missing is a fatal error.
#   ms_read_session(FILE REQUIRED names... [OPTIONAL names...])
function(ms_read_session file)
  cmake_parse_arguments(arg "" "" "REQUIRED;OPTIONAL" ${ARGN})
  file(READ "${file}" text)
  string(REPLACE "\r" "" text "${text}")
  string(LENGTH "${text}" end)
  set(first ${end})
  set(starts "")
  foreach(name ${arg_REQUIRED} ${arg_OPTIONAL})
    string(FIND "${text}" "--- ${name}\n" at_${name})
    list(FIND arg_REQUIRED ${name} required)
    if(at_${name} LESS 0 AND required GREATER_EQUAL 0)
      message(FATAL_ERROR "${file}: needs a --- ${name} section")
    endif()
    if(at_${name} GREATER_EQUAL 0)
      list(APPEND starts ${at_${name}})
      if(at_${name} LESS first)
        set(first ${at_${name}})
      endif()
    endif()
  endforeach()
  string(SUBSTRING "${text}" 0 ${first} head)
  set(SESSION_HEAD "${head}" PARENT_SCOPE)
  foreach(name ${arg_REQUIRED} ${arg_OPTIONAL})
    set(body "")
    set(has FALSE)
    if(at_${name} GREATER_EQUAL 0)
      set(has TRUE)
      string(LENGTH "--- ${name}\n" header)
      math(EXPR from "${at_${name}} + ${header}")
      set(to ${end})
      foreach(start ${starts})
        if(start GREATER at_${name} AND start LESS to)
          set(to ${start})
        endif()
      endforeach()
      math(EXPR length "${to} - ${from}")
      string(SUBSTRING "${text}" ${from} ${length} body)
    endif()
    set(SESSION_${name} "${body}" PARENT_SCOPE)
    set(SESSION_HAS_${name} ${has} PARENT_SCOPE)
  endforeach()
endfunction()

# Sets VAR to the value of "KEY: value" in the head, or to DEFAULT.
function(ms_session_value var key default)
  if(SESSION_HEAD MATCHES "${key}: ([^\n]+)")
    set(${var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${var} "${default}" PARENT_SCOPE)
  endif()
endfunction()

# Runs ${EMULATOR} ${PROGRAM} ARGS... in FOLDER with empty standard input and fails unless
# it exits with EXIT and prints EXPECTED (line ends compared without carriage returns).
function(ms_run_expecting folder exit expected)
  file(WRITE "${folder}/no-input.txt" "")
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGN}
                  WORKING_DIRECTORY "${folder}" INPUT_FILE "${folder}/no-input.txt" RESULT_VARIABLE code
                  OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  string(REPLACE "\r" "" out "${out}")
  string(REPLACE "\r" "" err "${err}")
  if(NOT code STREQUAL "${exit}" OR NOT out STREQUAL "${expected}")
    message(FATAL_ERROR "exit ${code} (expected ${exit})\n--- printed\n${out}--- expected\n${expected}--- stderr\n${err}")
  endif()
endfunction()
