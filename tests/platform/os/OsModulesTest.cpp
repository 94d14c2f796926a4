/*
 * Checks how modules are found, loaded, asked for exports and released, using the running program
 * and a small test library. The loaded modules are state of the whole process, so each test that
 * loads the library also releases it and checks that it is gone. The ownership test relies on
 * this: it expects its first Acquire to do the loading, which fails if an earlier load is still
 * held.
 */
#include "platform/os/OsModules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace {

#ifdef _WIN32
constexpr const char* TestModuleFile = "os_test_module.dll";
constexpr char Separator = '\\';
#else
constexpr const char* TestModuleFile = "os_test_module.so";
constexpr char Separator = '/';
#endif

// Looks in the folder MS_BIN_DIR names, or in the current folder when it is unset. The forward
// slash works on Windows too.
std::string TestModulePath() {
    const char* bin = std::getenv("MS_BIN_DIR");
    return std::string(bin ? bin : ".") + "/" + TestModuleFile;
}

// Cuts after the last separator of either kind, so "a/b\\c.so" gives "c.so"; a path without one
// comes back whole.
std::string BaseName(const std::string& path) {
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The lambda takes an unsigned char because toupper is undefined for negative values, which a
// plain char above 127 can have.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

using ModuleProc = void* (*)();

TEST(OsModules, TestProgramIsItsOwnModuleAndTheMainExecutable) {
    ASSERT_NE(os::MainExecutable(), nullptr);
    EXPECT_EQ(os::ThisModule(), os::MainExecutable());
    std::string path = os::ModuleFileName(os::MainExecutable());
    EXPECT_NE(path.find("os_tests"), std::string::npos) << path;
    EXPECT_NE(path.find(Separator), std::string::npos) << path;
}

TEST(OsModules, FindsTheMainExecutableByFileNameInAnyCase) {
    std::string name = BaseName(os::ModuleFileName(os::MainExecutable()));
    EXPECT_EQ(os::FindLoadedModule(name), os::MainExecutable());
    EXPECT_EQ(os::FindLoadedModule(Upper(name)), os::MainExecutable());
}

TEST(OsModules, MissingModulesAndExportsAnswerNull) {
    EXPECT_EQ(os::FindLoadedModule(""), nullptr);
    EXPECT_EQ(os::FindLoadedModule("no_such_module_anywhere.bin"), nullptr);
    EXPECT_EQ(os::ModuleFileName(nullptr), "");
    EXPECT_EQ(os::LoadModule(""), nullptr);
    EXPECT_EQ(os::LoadModule(std::string(TestModulePath()) + ".missing"), nullptr);
    EXPECT_EQ(os::FindExport(nullptr, "OsTestModuleThis"), nullptr);
    EXPECT_EQ(os::FindExport(os::MainExecutable(), nullptr), nullptr);
    EXPECT_EQ(os::FindExport(os::MainExecutable(), ""), nullptr);
    // Has no result to check; the test only needs the call to return.
    os::UnloadModule(nullptr);
}

// A plain dlsym on the program's own handle also searches the libraries loaded with it, so malloc
// would turn up there unless the lookup rules such finds out.
TEST(OsModules, MainExecutableExportsNothingOfTheLibrariesItUses) {
    // The program exports nothing; functions of the runtime it links must not be found in it.
    for (const char* name : {"malloc", "printf", "no_such_function"})
        EXPECT_EQ(os::FindExport(os::MainExecutable(), name), nullptr) << name;
}

TEST(OsModules, LoadedLibraryKnowsItselfAndItsExports) {
    os::ModuleHandle module = os::LoadModule(TestModulePath());
    ASSERT_NE(module, nullptr) << TestModulePath();
    auto self = reinterpret_cast<ModuleProc>(os::FindExport(module, "OsTestModuleThis"));
    auto main = reinterpret_cast<ModuleProc>(os::FindExport(module, "OsTestModuleMain"));
    ASSERT_NE(self, nullptr);
    ASSERT_NE(main, nullptr);
    // Both calls run code inside the library, so the first must answer with the library's handle
    // and the second still with the program's.
    EXPECT_EQ(self(), module);
    EXPECT_EQ(main(), os::MainExecutable());
    EXPECT_EQ(os::FindExport(module, "ostestmodulethis"), nullptr) << "export names match exactly";
    // Both sides are upper-cased because the system may report the file name in another case.
    EXPECT_EQ(Upper(BaseName(os::ModuleFileName(module))), Upper(TestModuleFile));
    EXPECT_EQ(os::FindLoadedModule(Upper(TestModuleFile)), module);
    EXPECT_EQ(os::FindLoadedModule(os::ModuleFileName(module)), module);

    // Returns 1 when a message is waiting, so 0 means an empty queue. The call also makes the
    // library use the queue before it is unloaded.
    auto peek = reinterpret_cast<int (*)()>(os::FindExport(module, "OsTestModulePeek"));
    ASSERT_NE(peek, nullptr);
    EXPECT_EQ(peek(), 0);
    // From here on self, main and peek point into unloaded code and must not be called.
    os::UnloadModule(module);
    EXPECT_EQ(os::FindLoadedModule(TestModuleFile), nullptr) << "a library that used the queue still unloads";
}

TEST(OsModules, AcquireOwnsOnlyWhatItLoaded) {
    os::TLoadedModule first = os::TLoadedModule::Acquire(TestModulePath());
    ASSERT_NE(first.Handle(), nullptr);
    EXPECT_TRUE(first.OwnsLoad());
    EXPECT_NE(first.Export("OsTestModuleThis"), nullptr);

    // The library is already loaded, so this gets the same handle without owning a load.
    os::TLoadedModule second = os::TLoadedModule::Acquire(os::ModuleFileName(first.Handle()));
    EXPECT_EQ(second.Handle(), first.Handle());
    EXPECT_FALSE(second.OwnsLoad());

    // The move hands over the load and leaves first empty, so the load is not released twice.
    os::TLoadedModule moved = std::move(first);
    EXPECT_EQ(first.Handle(), nullptr);
    EXPECT_FALSE(first.OwnsLoad());
    EXPECT_TRUE(moved.OwnsLoad());
    EXPECT_EQ(first.Export("OsTestModuleThis"), nullptr);

    // Assigning an empty object releases the load that moved held. The handle in second did not
    // keep the library loaded, and must not be used after this.
    moved = os::TLoadedModule();
    EXPECT_EQ(os::FindLoadedModule(TestModuleFile), nullptr) << "the only load was released";

    os::TLoadedModule missing = os::TLoadedModule::Acquire(TestModulePath() + ".missing");
    EXPECT_EQ(missing.Handle(), nullptr);
    EXPECT_FALSE(missing.OwnsLoad());
}

#ifdef __GLIBC__
// Built only with glibc, whose C library goes by the file name libc.so.6.
TEST(OsModules, LibraryLoadedAsADependencyGivesItsExports) {
    // The C library came in with the program, never opened by name.
    os::TLoadedModule libc = os::TLoadedModule::Acquire("libc.so.6");
    ASSERT_NE(libc.Handle(), nullptr);
    EXPECT_FALSE(libc.OwnsLoad());
    EXPECT_NE(libc.Export("strlen"), nullptr);
    EXPECT_EQ(libc.Export("no_such_function"), nullptr);
}
#endif

}  // namespace
