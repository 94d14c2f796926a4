// TClientBasic: the engine wrapper for host scripts. Its contexts start with the
// declaration header of the 27 host functions, which it resolves by name, and it offers to
// open the script at the faulty line when the interpreter reports an error.
#pragma once

#include <memory>
#include <string>

#include "src/engine/Enable.h"

class TClientBasic : public TEnable {
public:
    TClientBasic(TConstructKey key, TEnableOwner* owner) : TEnable(key, owner) {}

    // A wrapper as every caller in the system makes it: context "ZUZ/Iziziz", owned by the
    // host's main window.
    static std::unique_ptr<TClientBasic> CreateForHost(TEnableOwner* owner = nullptr);

    std::string ScriptFileName;
    std::string DocumentFileName;

    // Stores both names and appends the script file; a missing file raises EEnableError.
    void LoadScript(const std::string& scriptFileName, const std::string& documentFileName);
    // The OnError handler: the error text and "Edit and debug?" in the system's box.
    void HandleError(TEnable& sender, const TEnOutputInfo& info);
    // Opens the file that holds the error's line (the script or an included file) in the
    // host's editor with that line selected.
    void ShowErrorInEditor();

    static void FunctionCall(TEnable& sender, const std::string& functionName, void*& functionPointer);

protected:
    // Where the error display goes: the file to open, the document name of the show-line
    // requests, and the 1-based line there.
    struct TErrorPlace {
        std::string fileName;
        std::string documentName;
        int32_t line;
    };
    TErrorPlace ErrorPlace() const;

    void DeclareFunctions() override;
    void Constructed() override;
};

namespace clientbasic {
inline constexpr const char* ContextName = "ZUZ/Iziziz";
inline constexpr const char* EditAndDebugText = "Edit and debug?";
inline constexpr size_t EditorRequestCapacity = 255;
inline constexpr size_t SystemBoxTextLength = 256;
}  // namespace clientbasic
