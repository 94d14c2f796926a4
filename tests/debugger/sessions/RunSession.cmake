# Runs one debug session and compares what it printed with what the session expects.
#   -DPROGRAM=macrohost [-DEMULATOR=runner] -DSESSION=file.session -DWORK=folder
# A session file: "script: FILE" (beside the session), optional "options: ..." and
# "exit: N" lines, "files: A B" (more files beside the session that the run needs; it
# runs in the folder they are copied to), then "--- commands" and "--- output" sections.
file(READ "${SESSION}" text)
string(REPLACE "\r" "" text "${text}")
string(FIND "${text}" "--- commands\n" at_commands)
string(FIND "${text}" "--- output\n" at_output)
if(at_commands LESS 0 OR at_output LESS at_commands)
  message(FATAL_ERROR "${SESSION}: needs a --- commands and a --- output section")
endif()
string(SUBSTRING "${text}" 0 ${at_commands} head)
math(EXPR from "${at_commands} + 13")
math(EXPR length "${at_output} - ${from}")
string(SUBSTRING "${text}" ${from} ${length} commands)
math(EXPR from "${at_output} + 11")
string(SUBSTRING "${text}" ${from} -1 expected)

set(options "")
set(expect_exit 0)
string(REGEX MATCH "script: ([^\n]+)" _ "${head}")
set(script "${CMAKE_MATCH_1}")
if(head MATCHES "options: ([^\n]+)")
  separate_arguments(options UNIX_COMMAND "${CMAKE_MATCH_1}")
endif()
set(files "")
if(head MATCHES "files: ([^\n]+)")
  separate_arguments(files UNIX_COMMAND "${CMAKE_MATCH_1}")
endif()
if(head MATCHES "exit: ([0-9]+)")
  set(expect_exit ${CMAKE_MATCH_1})
endif()
get_filename_component(folder "${SESSION}" DIRECTORY)

# The script is copied, so that edits of a session never touch the fixture.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
foreach(copied ${script} ${files})
  file(COPY "${folder}/${copied}" DESTINATION "${WORK}")
endforeach()
file(WRITE "${WORK}/commands.txt" "${commands}")
file(WRITE "${WORK}/no-input.txt" "")
execute_process(COMMAND ${EMULATOR} ${PROGRAM} debug "${WORK}/${script}" --commands "${WORK}/commands.txt" ${options}
                WORKING_DIRECTORY "${WORK}" INPUT_FILE "${WORK}/no-input.txt" RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err
                TIMEOUT 120)
string(REPLACE "\r" "" out "${out}")
string(REPLACE "\r" "" err "${err}")
if(NOT code STREQUAL "${expect_exit}" OR NOT out STREQUAL "${expected}")
  message(FATAL_ERROR "exit ${code} (expected ${expect_exit})\n--- printed\n${out}--- expected\n${expected}--- stderr\n${err}")
endif()
