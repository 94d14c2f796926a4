// The module files of a folder's project: the plain files named *.bas there that start with
// a module's header (Attribute VB_Name), as clientbasic FILE... would link them. A folder of
// scripts without headers has none: each script is a module alone. Files are read whole and
// bounded, and read again only when their time or size changed.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/host/lsp/ModuleModel.h"

namespace host::lsp {

class TModuleFiles {
public:
    // By path, folder ending in its separator; at most MaxModules.
    std::vector<TModuleText> Read(const std::string& folder);

    static constexpr size_t MaxModules = 256;

private:
    struct TCached {
        int64_t time = 0;
        uintmax_t size = 0;
        bool module = false;  // starts with a module's header
        std::string text;
    };
    std::map<std::string, TCached> cache_;
};

}  // namespace host::lsp
