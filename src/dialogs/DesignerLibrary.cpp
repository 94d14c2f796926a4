#include "src/dialogs/DesignerLibrary.h"

#include "platform/designer/DlgDsn32.h"
#include "platform/os/OsFileSystem.h"
#include "platform/os/OsModules.h"

namespace {

// The one load of the library. It stays loaded once bound; at the module's unload it is
// released only where the system allows one library to release another then.
class TDesignerLibrary {
public:
    ~TDesignerLibrary() {
        if (!os::ModulesCanBeReleasedAtUnload()) library_.Abandon();
    }
    TEnaDialogDesigner Entry() {
        if (!entry_) {
            if (!library_.Handle()) library_ = os::TLoadedModule::Acquire(DesignerLibraryPath());
            entry_ = reinterpret_cast<TEnaDialogDesigner>(library_.Export("EnaDialogDesigner"));
        }
        return entry_;
    }

private:
    os::TLoadedModule library_;
    TEnaDialogDesigner entry_ = nullptr;
};

TDesignerLibrary& Library() {
    static TDesignerLibrary library;
    return library;
}

}  // namespace

std::string DesignerLibraryPath() { return os::ModuleFolder(os::ThisModule()) + os::SharedLibraryFileName("DLGDSN32"); }

bool RunDialogDesigner(int argument) {
    const TEnaDialogDesigner entry = Library().Entry();
    if (!entry) return false;
    entry(argument);
    return true;
}
