# Runs one debug session and compares what it printed with what the session expects.
#   -DPROGRAM=macrohost [-DEMULATOR=runner] -DSESSION=file.session -DWORK=folder
# A session file: "script: FILE" (beside the session), optional "options: ..." and
# "exit: N" lines, "files: A B" (more files beside the session that the run needs; it
# runs in the folder they are copied to), then "--- commands" and "--- output" sections.
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/SessionFile.cmake)
ms_read_session("${SESSION}" REQUIRED commands output)
ms_session_value(script script "")
ms_session_value(options options "")
separate_arguments(options UNIX_COMMAND "${options}")
ms_session_value(files files "")
separate_arguments(files UNIX_COMMAND "${files}")
ms_session_value(expect_exit exit 0)
get_filename_component(folder "${SESSION}" DIRECTORY)

# The script is copied, so that edits of a session never touch the fixture.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
foreach(copied ${script} ${files})
  file(COPY "${folder}/${copied}" DESTINATION "${WORK}")
endforeach()
file(WRITE "${WORK}/commands.txt" "${SESSION_commands}")
ms_run_expecting("${WORK}" "${expect_exit}" "${SESSION_output}"
                 debug "${WORK}/${script}" --commands "${WORK}/commands.txt" ${options})
