// The step between the scanner and the compiler that reads what is no statement of the
// language: conditional compilation (#Const, #If ... #ElseIf ... #Else ... #End If), whose
// branches not taken are dropped unread (they may hold code for another platform), and the
// headers of modules as they are exported to files (Attribute lines, the VERSION ... CLASS
// header of a class module).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Diagnostic.h"
#include "Lexer.h"

namespace basic {

// What the headers of an exported module said.
struct ModuleHeader {
    std::string name;    // Attribute VB_Name = "Name" (as written), or empty
    int classLine = 0;   // the line of a VERSION ... CLASS header, or 0
    std::vector<std::string> modules;  // a project's modules (lower case), when several
};

// The compiler constants every module starts with, by lower-case name: VBA6, VBA7, Win16,
// Win32, Win64 and Mac, set for the build this library is.
const std::map<std::string, Value>& PredefinedCompilerConstants();

// The tokens of the lines the conditions keep, without directive and Attribute lines;
// errors go to diags (at most one a line). A class module is an error at its header and is
// passed over up to the next module's header: class modules are not built.
std::vector<Token> Preprocess(std::vector<Token> toks, ModuleHeader& header, std::vector<Diagnostic>& diags);

}  // namespace basic
