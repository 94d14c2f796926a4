// The scratch folder of a fuzz target's files: a fresh folder named PREFIX-XXXXXX in the
// sandbox's FUZZ_SCRATCH (else the system's temporary folder), made once per process.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string MakeFuzzScratch(const char* prefix) {
    const char* set = std::getenv("FUZZ_SCRATCH");
    std::string base = set && *set ? set : std::filesystem::temp_directory_path().string();
    std::string made = base + "/" + prefix + "-XXXXXX";
    if (!mkdtemp(made.data())) std::abort();
    return made;
}
