// Assembly of a context's source: the INCLUDE directive pass every appended text goes
// through, and the folder scan of auto-include files.
#pragma once

#include <string>
#include <vector>

#include "src/engine/EnableSourceMap.h"

namespace enable {

// The letters a to z turned into A to Z; other characters stay.
std::string UpperCaseAZ(std::string text);

// Cuts text at every space, tab, double quote and apostrophe; the non-empty pieces in order.
std::vector<std::string> SplitDirective(const std::string& text);

// Expands the '$INCLUDE lines of text (to any depth, each directive line kept), ends every
// line with CR LF and records where each line came from, in the one pass that reads the
// files. A file that starts with a module header (Attribute VB_Name, VERSION ... CLASS) is
// a module of its own: its lines go after the rest of the text. includeFolder ends in a separator. Raises EEnableError for a malformed directive,
// an include file found nowhere, and a file that includes itself.
TExpandedText ExpandDirectives(const std::string& text, const std::string& includeFolder);

// The include folder: "include\" in the folder of the running host program.
std::string HostIncludeFolder();

// The auto-include files of folder (one trailing backslash dropped), as full names.
std::vector<std::string> AutoIncludeFiles(const std::string& folder);

}  // namespace enable
