/*
 * Keeps one table that describes the host functions twice: as Basic text for the script's
 * declarations and as an address for the interpreter's calls. DeclarationHeader turns the rows
 * into Declare lines, and FindHostFunction gives the address in the row whose name matches. Both
 * read the same constant rows, so what a script may declare and what can be called stay in step,
 * and no order of calls is needed.
 */
#include "src/runtime/ClientBasicHeader.h"

#include "src/engine/EnableSource.h"
#include "src/runtime/ClientBasicFunctions.h"

namespace clientbasic {
namespace {

using K = THostFunctionKind;

// The cast drops the function's type, so the compiler can't check a row's argument text against
// the C++ signature. Change both together: a Basic argument without ByVal arrives as a pointer,
// such as Value% as int32_t*.
void* Entry(auto function) { return reinterpret_cast<void*>(function); }

// A new function needs its row here and a higher HostFunctionCount. With too few rows the rest
// would be zero-filled, and their null names would break both loops below.
const THostFunction Table[HostFunctionCount] = {
    {K::Sub, "RunProcess", "(ByVal Command$)", Entry(&RunProcess)},
    {K::Sub, "ResetParameters", "()", Entry(&ResetParameters)},
    {K::Sub, "AddIntegerParameter", "(ByVal Name$, ByVal Value%)", Entry(&AddIntegerParameter)},
    {K::Sub, "AddWordParameter", "(ByVal Name$, ByVal Value%)", Entry(&AddWordParameter)},
    {K::Sub, "AddLongIntParameter", "(ByVal Name$, ByVal Value&)", Entry(&AddLongIntParameter)},
    {K::Sub, "AddSingleParameter", "(ByVal Name$, ByVal Value!)", Entry(&AddSingleParameter)},
    {K::Sub, "AddStringParameter", "(ByVal Name$, ByVal Value$)", Entry(&AddStringParameter)},
    {K::Sub, "AddColorParameter", "(ByVal Name$, ByVal R%, ByVal G%, ByVal B%)", Entry(&AddColorParameter)},
    {K::Sub, "GetIntegerParameter", "(ByVal Name$, Value%)", Entry(&GetIntegerParameter)},
    {K::Sub, "GetWordParameter", "(ByVal Name$, Value%)", Entry(&GetWordParameter)},
    {K::Sub, "GetLongIntParameter", "(ByVal Name$, Value&)", Entry(&GetLongIntParameter)},
    {K::Sub, "GetSingleParameter", "(ByVal Name$, Value!)", Entry(&GetSingleParameter)},
    {K::Sub, "GetStringParameter", "(ByVal Name$, Value$)", Entry(&GetStringParameter)},
    {K::Sub, "GetColorParameter", "(ByVal Name$, RR%, GG%, BB%)", Entry(&GetColorParameter)},
    {K::Sub, "GetCurrentWindowHandle", "(Value%)", Entry(&GetCurrentWindowHandle)},
    {K::Sub, "ShowInfo", "(ByVal S$)", Entry(&ShowInfo)},
    {K::Sub, "ShowWarning", "(ByVal S$)", Entry(&ShowWarning)},
    {K::Sub, "ShowError", "(ByVal S$)", Entry(&ShowError)},
    {K::Sub, "ResetCursor", "()", Entry(&ResetCursor)},
    {K::Sub, "SetCursorBusy", "()", Entry(&SetCursorBusy)},
    {K::Sub, "ConfirmNoYes", "(ByVal Name$, Value%)", Entry(&ConfirmNoYes)},
    {K::Sub, "ConfirmNoYesCancel", "(ByVal Name$, Value%)", Entry(&ConfirmNoYesCancel)},
    {K::Sub, "RunApplication", "(ByVal Name$)", Entry(&RunApplication)},
    {K::Function, "ControlKeyDown", "()", Entry(&ControlKeyDown)},
    {K::Function, "ShiftKeyDown", "()", Entry(&ShiftKeyDown)},
    {K::Function, "AltKeyDown", "()", Entry(&AltKeyDown)},
    {K::Function, "InputTextBox", "(Value$)", Entry(&InputTextBox)},
};

}  // namespace

const THostFunction* HostFunctionTable() { return Table; }

std::string DeclarationHeader() {
    std::string header = "' Host functions of the macro server";
    for (const THostFunction& f : Table) {
        // The line break comes before each declaration, so none follows the last one. The first
        // row gives "Declare Sub RunProcess App (ByVal Command$)".
        header += f.kind == K::Sub ? "\r\nDeclare Sub " : "\r\nDeclare Function ";
        header += f.name;
        header += " App ";
        header += f.arguments;
        if (f.kind == K::Function) header += " As Integer";
    }
    // Cuts to 8191 characters, which leaves one byte of an 8192-byte buffer for the terminating
    // zero.
    if (header.size() >= HeaderBufferSize) header.resize(HeaderBufferSize - 1);
    return header;
}

void* FindHostFunction(const std::string& name) {
    // Both names are folded, so "runprocess" finds RunProcess; the whole name must match, not just
    // its start.
    const std::string upper = enable::UpperCaseAZ(name);
    for (const THostFunction& f : Table)
        if (upper == enable::UpperCaseAZ(f.name)) return f.entryPoint;
    return nullptr;
}

}  // namespace clientbasic
