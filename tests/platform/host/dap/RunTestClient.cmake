# One session of the published DAP test client against macrohost dap: its printed lines
# must be exactly the expected file's.
#   cmake -DNODE=node -DMODULES=<node_modules> -DSCRIPT=testsupport-X.js -DPROGRAM=macrohost
#         -DSCRATCH=<folder> -DEXPECTED=testsupport-X.expected -P RunTestClient.cmake
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${MODULES} ${NODE} ${SCRIPT} ${PROGRAM} ${SCRATCH}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
file(READ ${EXPECTED} expected)
if(NOT status EQUAL 0 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "the session went otherwise (exit ${status}).\n--- expected\n${expected}--- printed\n${out}--- errors\n${err}")
endif()
