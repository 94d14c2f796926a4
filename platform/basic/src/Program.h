// A compiled program: one code array for all procedures, with the line and the
// statement-start mark of every instruction word recorded beside it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Dialog.h"
#include "Foreign.h"
#include "Opcodes.h"
#include "Value.h"

namespace basic {

namespace compiler {
struct Scopes;  // CompilerCore.h
}

// A user-defined Type: its fields in order and a record with their initial values.
struct RecordType {
    std::string name;  // lower case
    std::string spelling;
    struct Field {
        std::string name;  // lower case
        VT type;
        int record;        // for a field that is itself a record (or an array of records)
        bool isArray = false;  // an array field: v(1 To 5) As Long; its cell holds the array
        std::string spelling;  // as declared, without a type suffix
        const std::string& Shown() const { return spelling.empty() ? name : spelling; }
        // How the field crosses into a DLL when its type alone does not say (LongPtr,
        // LongLong); Void: by its type.
        os::NativeType native = os::NativeType::Void;
    };
    std::vector<Field> fields;
    Value init;
    int dialog = -1;  // the record of a dialog template: which one
};

// A dialog template (Begin Dialog) and where its values and lists live.
struct DialogDef {
    DialogTemplate tmpl;
    int record = -1;          // the RecordType of Dim d As Name
    std::vector<int> fieldOf;  // per control: its field in the record, or -1
    struct List {
        int scope = -1, slot = 0, proc = -1;  // the items array (scope -1: none)
    };
    std::vector<List> lists;  // per control
};

struct Param {
    std::string name;      // lower case
    std::string spelling;  // as declared, without a type suffix
    VT type = VT::Empty;  // Empty: Variant
    int record = -1;      // type Record: which one
    bool byRef = true;
    bool optional = false;
    bool isArray = false;
    bool paramArray = false;  // ParamArray: the remaining arguments as one Variant array
    bool hasDefault = false;
    Value def;
};

// A variable visible in a scope: its cell (a local slot; in a procedure's names, -1 - n
// for the Static kept in global n), found by its lower-case name, shown as declared.
struct ScopeName {
    std::string name;  // lower case
    int slot = 0;
    std::string spelling;  // as declared, without a type suffix (count for count%)
    const std::string& Shown() const { return spelling.empty() ? name : spelling; }
};

// A block whose first line sets up what its inside reads (For's limit and step, For Each's
// array, a With's object, Select Case's selector). Set next statement keeps out of one
// the run is not in: entering past the setup would run the inside without it.
struct SetupBlock {
    const char* kind = "";  // "For", "For Each", "With", "Select Case"
    int line = 0;           // the line that sets it up
    int body = 0;           // the first instruction after the setup
    int end = -1;           // the first instruction after the block; -1: where closeLine's code ends
    int closeLine = 0;      // With: its End With line (End With has no code of its own)
};

struct Proc {
    std::string name;       // lower case
    std::string spelling;   // as declared
    bool isFunction = false;
    bool isApp = false;     // host function (Declare ... App)
    VT retType = VT::Empty;
    int retRecord = -1;
    bool retIsArray = false;  // Function F() As Long(): answers an array
    std::vector<Param> params;
    int line = 0;           // source line of the header
    bool defined = false;   // body compiled
    int entry = -1;         // code offset
    int nslots = 0;         // parameters + result + locals + temporaries
    int maxStack = 0;       // deepest operand stack of its code
    int resultSlot = -1;
    std::vector<Value> slotInit;                  // initial values of slots past the parameters
    std::vector<ScopeName> names;  // visible local names, in declaration order
    void* appAddress = nullptr;
    std::shared_ptr<const ForeignDeclare> foreign;  // Declare ... Lib (isApp too: no body)
    int module = 0;  // its module in a project of several (Program::modules)
    // A procedure of a class module (ClassDef): parameter 0 is the object (Me), and the
    // slots from fieldSlot on are bound to the object's fields when it starts.
    int classId = -1;
    int fieldSlot = -1;
    int property = 0;  // 1 Property Get, 2 Property Let, 3 Property Set, 0 none
};

// A class module: its fields (each object's cells), its members by name and the
// procedures behind them, and what its attributes and declarations say.
struct ClassDef {
    std::string name;      // lower case
    std::string spelling;  // as its VB_Name says
    struct Field {
        std::string name;  // lower case, as the class's users write it
        std::string spelling;
        Value init;        // a new object's cell
        bool isPublic = false;
        int cls = -1;      // a field declared As another class (or WithEvents): that class
        bool withEvents = false;
    };
    std::vector<Field> fields;
    // What obj.Name means: a Public field, or the procedures of a method or a property.
    struct Member {
        int field = -1;
        int get = -1;  // a Sub, a Function or a Property Get
        int let = -1;  // Property Let
        int set = -1;  // Property Set
        bool isPublic = false;
        std::string spelling;
    };
    std::vector<std::pair<std::string, Member>> members;  // by lower-case name, in order
    const Member* Find(const std::string& lowerName) const {
        for (const auto& m : members)
            if (m.first == lowerName) return &m.second;
        return nullptr;
    }
    Member& Add(const std::string& lowerName) {
        for (auto& m : members)
            if (m.first == lowerName) return m.second;
        members.push_back({lowerName, Member{}});
        return members.back().second;
    }
    int initialize = -1, terminate = -1;  // Class_Initialize, Class_Terminate
    std::string defaultMember;  // Attribute X.VB_UserMemId = 0
    std::string enumMember;     // Attribute X.VB_UserMemId = -4: For Each asks it
    bool predeclared = false;   // VB_PredeclaredId = True: the class's name is an object
    int predeclaredSlot = -1;   // the global that holds that default instance
    std::vector<int> implements;  // the interface classes it implements
    struct Event {
        std::string name;  // lower case
        std::string spelling;
        int params = 0;
    };
    std::vector<Event> events;
    int module = 0;  // its module in the project
    int line = 0;    // its header's line
};

// The value NewObject and AutoNew take for class k of Program::classes (the library's
// classes are the numbers below it).
constexpr int kFirstClassId = 16;

struct Program {
    std::vector<int32_t> code;
    std::vector<int32_t> lines;    // source line (whole-source numbering) per code word
    std::vector<uint8_t> stmt;     // 1 where a statement starts (a step may stop there)
    std::vector<Value> consts;
    std::vector<RecordType> records;
    std::vector<DialogDef> dialogs;
    std::vector<Proc> procs;
    std::vector<ClassDef> classes;  // the class modules
    std::vector<Value> globalInit;
    std::vector<ScopeName> globalNames;  // module-level names, in declaration order
    std::vector<SetupBlock> setupBlocks;  // in the order their setups were compiled
    int mainProc = -1;
    int optionBase = 0;
    bool compareText = false;  // Option Compare Text
    std::string moduleName;    // Attribute VB_Name = "Name" of an exported module, or empty
    // The modules of a project of several, lower case (empty for one): a module's own names
    // that another module's may have end in "@" and its name (ModuleLinker.h).
    std::vector<std::string> modules;
    // The names of module level and of each procedure as the compiler knew them, for
    // compiling watch expressions (Watch.h).
    std::shared_ptr<const compiler::Scopes> scopes;
};

// Where a procedure's code ends: procedures are compiled one after another, each ending
// where the next begins.
inline size_t ProcCodeEnd(const Program& prog, int proc) {
    const int entry = prog.procs[static_cast<size_t>(proc)].entry;
    size_t end = prog.code.size();
    for (const Proc& p : prog.procs)
        if (!p.isApp && p.entry > entry) end = std::min(end, static_cast<size_t>(p.entry));
    return std::min(end, prog.stmt.size());
}

}  // namespace basic
