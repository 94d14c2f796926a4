# The editor package built (offline: its npm dependencies come from scripts/setup.sh) and
# the .vsix holding what an editor loads: the manifest, the extension, the grammar, the
# language configuration and the language client.
#   cmake -DBUILD=editors/vscode/build.sh -DVSIX=out.vsix -P CheckVsix.cmake
file(REMOVE ${VSIX})
execute_process(COMMAND bash ${BUILD} ${VSIX} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "build.sh failed (${status}):\n${out}\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${VSIX} RESULT_VARIABLE status OUTPUT_VARIABLE entries ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the .vsix is no archive: ${err}")
endif()
foreach(entry extension.vsixmanifest extension/package.json extension/extension.js extension/language-configuration.json
              extension/syntaxes/macrobasic.tmLanguage.json extension/node_modules/vscode-languageclient/package.json)
  string(FIND "${entries}" "${entry}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the .vsix lacks ${entry}:\n${entries}")
  endif()
endforeach()
foreach(kept test/ scripts/ node_modules/@vscode/vsce)
  string(FIND "${entries}" "extension/${kept}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the .vsix holds extension/${kept}, which is the package's build only")
  endif()
endforeach()
message(STATUS "vsix: ok")
