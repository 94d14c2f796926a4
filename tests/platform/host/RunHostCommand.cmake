# Runs one host command line and checks its exit code and output.
#   -DPROGRAM=exe [-DEMULATOR=runner] -DARGS=a^^b^^c -DEXPECT_EXIT=n
#   [-DEXPECT_OUT=regex] [-DEXPECT_ERR=regex]
string(REPLACE "^^" ";" arguments "${ARGS}")
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${arguments}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
string(REPLACE "\r" "" out "${out}")
string(REPLACE "\r" "" err "${err}")
set(report "exit ${code}\n--- stdout\n${out}--- stderr\n${err}")
if(NOT code STREQUAL "${EXPECT_EXIT}")
  message(FATAL_ERROR "expected exit ${EXPECT_EXIT}\n${report}")
endif()
if(DEFINED EXPECT_OUT AND NOT out MATCHES "${EXPECT_OUT}")
  message(FATAL_ERROR "stdout does not match ${EXPECT_OUT}\n${report}")
endif()
if(DEFINED EXPECT_ERR AND NOT err MATCHES "${EXPECT_ERR}")
  message(FATAL_ERROR "stderr does not match ${EXPECT_ERR}\n${report}")
endif()
