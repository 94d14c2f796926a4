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

// A class module of the project and what its attributes say.
struct ClassModule {
    int module = 0;     // its module (0, 1 ...)
    std::string name;   // as its VB_Name says
    int line = 0;       // its VERSION ... CLASS line
    bool predeclared = false;   // Attribute VB_PredeclaredId = True
    std::string defaultMember;  // Attribute Name.VB_UserMemId = 0 (lower case)
    std::string enumMember;     // Attribute Name.VB_UserMemId = -4
};

// What the headers of an exported module said.
struct ModuleHeader {
    std::string name;    // Attribute VB_Name = "Name" (as written), or empty
    int classLine = 0;   // the line of a VERSION ... CLASS header, or 0
    std::vector<std::string> modules;  // a project's modules (lower case), when several
    std::vector<ClassModule> classes;  // its class modules
};

// The compiler constants every module starts with, by lower-case name: VBA6, VBA7, Win16,
// Win32, Win64 and Mac, set for the build this library is.
const std::map<std::string, Value>& PredefinedCompilerConstants();

// The tokens of the lines the conditions keep, without directive and Attribute lines;
// errors go to diags (at most one a line). A class module's header (VERSION ... CLASS,
// BEGIN ... END) makes the module that its VB_Name line starts a class module.
std::vector<Token> Preprocess(std::vector<Token> toks, ModuleHeader& header, std::vector<Diagnostic>& diags);

}  // namespace basic
