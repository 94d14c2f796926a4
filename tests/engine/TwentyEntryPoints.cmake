# The interpreter exporting only the twenty entry points the wrapper has always bound, in
# bin/twenty: a library without the debugger's view, for the engine and adapter tests.
if(NOT TARGET ENABLE32_twenty)
  set(twenty_entries enaCreateContextA enaAddFileA enaAppendTextA enaCompile enaSetGlobalIntegerVarA
      enaSetGlobalLongVarA enaSetGlobalStringVarA enaExecute enaCallFunctionA enaGetGlobalIntegerVarA
      enaGetGlobalLongVarA enaGetGlobalStringVarA enaFreeContext enaVersion enaRegisterCallbackA
      enaRegisterGetProcAddrCallbackA enaRegisterOutputCallbackA enaDebugStep enaDebugStepInto
      enaGetVarValueStringA)
  add_library(ENABLE32_twenty SHARED ${CMAKE_SOURCE_DIR}/platform/basic/src/Exports.cpp)
  target_link_libraries(ENABLE32_twenty PRIVATE -Wl,--whole-archive ms_basic -Wl,--no-whole-archive ms_os)
  if(WIN32)
    list(JOIN twenty_entries "\n    " def_lines)
    file(WRITE ${CMAKE_BINARY_DIR}/twenty/twenty.def "LIBRARY ENABLE32\nEXPORTS\n    ${def_lines}\n")
    target_sources(ENABLE32_twenty PRIVATE ${CMAKE_BINARY_DIR}/twenty/twenty.def)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      target_link_options(ENABLE32_twenty PRIVATE -Wl,--enable-stdcall-fixup)
    endif()
  else()
    list(JOIN twenty_entries "; " map_lines)
    file(WRITE ${CMAKE_BINARY_DIR}/twenty/twenty.map "{\n  global: ${map_lines};\n  local: *;\n};\n")
    target_link_options(ENABLE32_twenty PRIVATE -Wl,--version-script=${CMAKE_BINARY_DIR}/twenty/twenty.map)
  endif()
  set_target_properties(ENABLE32_twenty PROPERTIES PREFIX "" OUTPUT_NAME ENABLE32
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/twenty RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/twenty)
endif()
