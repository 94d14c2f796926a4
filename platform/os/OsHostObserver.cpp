/*
 * Finds the host program's observer table through an exported function and keeps the answer, null
 * included, for later calls.
 */
#include "platform/os/OsHostObserver.h"

#include "platform/os/OsModules.h"

namespace os {

const THostObserverTable* HostObserver() {
    static const THostObserverTable* table = [] {
        using Proc = const THostObserverTable* (*)();
        auto exported = reinterpret_cast<Proc>(FindExport(MainExecutable(), "MsHostObserver"));
        const THostObserverTable* host = exported ? exported() : nullptr;
        // A table of another size may have its fields elsewhere, so it is ignored.
        return host && host->size == sizeof(THostObserverTable) ? host : nullptr;
    }();
    return table;
}

}  // namespace os
