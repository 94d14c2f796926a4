# Runs one macrohost design session on a copy of its script and compares what it printed,
# its exit code and the file it left with what the session expects.
#   -DPROGRAM=macrohost [-DEMULATOR=runner] -DSESSION=file.design -DWORK=folder
#   [-DSERVER_FILES="Macro.so;ENABLE32.so"]  (for "designer: missing")
# A session file: "script: FILE" (from the session's folder), "line: N", optional
# "answer: ok|cancel", "exit: N", "edits: FILE" (else the "--- edits" section),
# "designer: missing" (the server library and the interpreter are copied to a folder of
# their own, without the designer, and the script is run there afterwards: it must print
# what "runs: TEXT" says); then "--- edits", "--- output" and, when the file is to change,
# "--- file" with what it must hold (else it must come back byte for byte).
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/SessionFile.cmake)
ms_read_session("${SESSION}" REQUIRED edits output OPTIONAL file)
get_filename_component(folder "${SESSION}" DIRECTORY)
ms_session_value(script script "")
set(script "${folder}/${script}")
get_filename_component(script_name "${script}" NAME)
ms_session_value(line line "")
set(options --line "${line}")
ms_session_value(answer answer "")
if(NOT answer STREQUAL "")
  list(APPEND options --answer ${answer})
endif()
ms_session_value(expect_exit exit 0)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${script}" DESTINATION "${WORK}")
set(edits_file "${WORK}/edits.txt")
ms_session_value(edits_name edits "")
if(NOT edits_name STREQUAL "")
  set(edits_file "${folder}/${edits_name}")
else()
  file(WRITE "${edits_file}" "${SESSION_edits}")
endif()
list(APPEND options --edits "${edits_file}")
if(SESSION_HEAD MATCHES "designer: missing")
  file(MAKE_DIRECTORY "${WORK}/server")
  file(COPY ${SERVER_FILES} DESTINATION "${WORK}/server")
  list(GET SERVER_FILES 0 module)
  get_filename_component(module "${module}" NAME)
  set(options --module "${WORK}/server/${module}" ${options})
endif()
ms_run_expecting("${WORK}" "${expect_exit}" "${SESSION_output}" design "${WORK}/${script_name}" ${options})

if(SESSION_HAS_file)
  file(READ "${WORK}/${script_name}" left)
  if(NOT left STREQUAL SESSION_file)
    message(FATAL_ERROR "the file holds\n${left}--- expected\n${SESSION_file}")
  endif()
else()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${script}" "${WORK}/${script_name}" RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${script_name} did not come back byte for byte")
  endif()
endif()

ms_session_value(runs runs "")
if(NOT runs STREQUAL "")
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} --module "${WORK}/server/${module}" run "${WORK}/${script_name}"
                  WORKING_DIRECTORY "${WORK}" INPUT_FILE "${WORK}/no-input.txt" RESULT_VARIABLE code
                  OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  string(FIND "${out}" "${runs}" found)
  if(NOT code STREQUAL "0" OR found LESS 0)
    message(FATAL_ERROR "without the designer the script did not run: exit ${code}\n${out}${err}")
  endif()
endif()
