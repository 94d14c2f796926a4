// The entry points: handles, unknown contexts, two contexts at once, the rarely used ones,
// and the ENABLE32 library loaded by path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "Harness.h"

namespace {

// Drives the script engine through its C entry points, both linked in directly and looked up by
// name in the shared library. A context is created, given text, compiled, run or stepped, and
// freed, in that order; entry points answer 0 for success, and a handle that has been freed must
// be refused by those tried here. Callbacks report prints, errors and the start and end of a run,
// and the tests collect them in a Session or in file-level variables, which a test sets before its
// run. The last test calls back into the engine from inside a callback.
TEST(Contexts, HandlesAreDistinctAndUnknownOnesFail) {
    TEnContext a = 0, b = 0;
    ASSERT_EQ(enaCreateContextA("a", nullptr, nullptr, &a), 0);
    ASSERT_EQ(enaCreateContextA("b", nullptr, nullptr, &b), 0);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(enaFreeContext(a), 0);
    int32_t line = 0;
    char buf[8];
    int32_t value = 0;
    EXPECT_NE(enaAppendTextA(a, "x"), 0);
    EXPECT_NE(enaCompile(a), 0);
    EXPECT_NE(enaExecute(a), 0);
    EXPECT_NE(enaDebugStep(a, nullptr, &line), 0);
    EXPECT_NE(enaDebugStepInto(a, nullptr, &line), 0);
    EXPECT_NE(enaGetVarValueStringA(a, "x", buf, 8), 0);
    EXPECT_NE(enaRegisterOutputCallbackA(a, nullptr), 0);
    EXPECT_NE(enaRegisterGetProcAddrCallbackA(a, nullptr), 0);
    EXPECT_NE(enaRegisterCallbackA(a, nullptr), 0);
    EXPECT_NE(enaAddFileA(a, "none.bas"), 0);
    EXPECT_NE(enaGetGlobalLongVarA(a, "x", &value), 0);
    EXPECT_NE(enaCallFunctionA(a, "x", &value), 0);
    enaFreeContext(a);  // twice: harmless
    enaFreeContext(0);
    EXPECT_EQ(enaFreeContext(b), 0);
}

TEST(Contexts, TwoContextsEachReceiveOnlyTheirOwnCallbacks) {
    basictest::Session one, two;
    ASSERT_EQ(one.Append("Sub Main\n  Print \"one\"\nEnd Sub\n"), 0);
    ASSERT_EQ(two.Append("Sub Main\n  Print \"two\"\n  Print 1 / 0\nEnd Sub\n"), 0);
    ASSERT_EQ(one.Compile(), 0);
    ASSERT_EQ(two.Compile(), 0);
    int32_t line = 0;
    // Leaves the first context paused at its start while the second runs to its error. A run state
    // shared between contexts would show up as a print or an error in the wrong session.
    EXPECT_EQ(enaDebugStep(one.handle(), nullptr, &line), 0);
    EXPECT_EQ(two.Execute(), 2);
    // Execute on a paused context carries the run on to its end, and "one" is printed exactly
    // once.
    EXPECT_EQ(one.Execute(), 0);
    EXPECT_EQ(one.prints, std::vector<std::string>{"one"});
    EXPECT_TRUE(one.errors.empty());
    EXPECT_EQ(two.prints, std::vector<std::string>{"two"});
    ASSERT_EQ(two.errors.size(), 1u);
    EXPECT_EQ(two.errors[0].line, 3);
}

TEST(Contexts, ExecuteWithoutMainIsAClearError) {
    basictest::Session s;
    EXPECT_NE(s.Run("Sub Other\nEnd Sub\n"), 0);
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(s.errors[0].text, "Sub Main not found");
}

TEST(Contexts, GlobalsCallsVersionAndFiles) {
    basictest::Session s;
    ASSERT_EQ(s.Append("Dim Count As Integer, Total As Long, Title As String\n"
                       "Function Twice() As Long\n  Twice = Total * 2\nEnd Function\n"
                       "Sub Main\n  Count = Count + 1\n  Title = Title & \"!\"\nEnd Sub\n"), 0);
    ASSERT_EQ(s.Compile(), 0);
    // Globals can be set once the script is compiled and before it runs, and their names match in
    // any case: "count" and "TOTAL" reach Count and Total. Main then raises Count from 4 to 5.
    EXPECT_EQ(enaSetGlobalIntegerVarA(s.handle(), "count", 4), 0);
    EXPECT_EQ(enaSetGlobalLongVarA(s.handle(), "TOTAL", 50000), 0);
    EXPECT_EQ(enaSetGlobalStringVarA(s.handle(), "Title", "hi"), 0);
    EXPECT_NE(enaSetGlobalLongVarA(s.handle(), "nosuch", 1), 0);
    EXPECT_EQ(s.Execute(), 0);
    int16_t count = 0;
    int32_t total = 0, twice = 0;
    // Room for two characters and the terminator, one too few for "hi!".
    char title[3];
    EXPECT_EQ(enaGetGlobalIntegerVarA(s.handle(), "Count", &count), 0);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(enaGetGlobalLongVarA(s.handle(), "Total", &total), 0);
    EXPECT_EQ(total, 50000);
    EXPECT_EQ(enaGetGlobalStringVarA(s.handle(), "Title", title, sizeof title), 0);
    EXPECT_STREQ(title, "hi");  // "hi!" cut to the buffer
    // Twice reads the Total set from outside, 50000, and returns 100000. Both values lie beyond
    // the Integer range, so a detour through 16 bits would be noticed.
    EXPECT_EQ(enaCallFunctionA(s.handle(), "twice", &twice), 0);
    EXPECT_EQ(twice, 100000);
    EXPECT_NE(enaCallFunctionA(s.handle(), "nosuch", &twice), 0);
    EXPECT_GT(enaVersion(), 0);

    basictest::Session f;
    {
        // The inner scope closes the stream, which flushes the text to disk before enaAddFileA
        // opens the file.
        std::ofstream out("added_file.tmp.bas");
        out << "Sub Main\n  Print \"from file\"\nEnd Sub\n";
    }
    EXPECT_EQ(enaAddFileA(f.handle(), "added_file.tmp.bas"), 0);
    // The file is deleted before Compile, so its text has to be taken in during enaAddFileA.
    std::remove("added_file.tmp.bas");
    EXPECT_NE(enaAddFileA(f.handle(), "no_such_file.bas"), 0);
    EXPECT_EQ(f.Compile(), 0);
    EXPECT_EQ(f.Execute(), 0);
    EXPECT_EQ(f.prints, std::vector<std::string>{"from file"});
}

int gPlainCalls = 0;
// Adds 10 for code 1 and 1 for another code, so a single total tells how often each kind arrived.
int32_t MS_STDCALL Plain(TEnContext, int32_t code) {
    gPlainCalls += code == 1 ? 10 : 1;
    return 0;
}

// 11 is 10 + 1: one call with code 1 and one with another code. A missing or doubled call gives a
// different sum, such as 10 or 21.
TEST(Contexts, PlainCallbackSeesRunsStartAndEnd) {
    basictest::Session s;
    enaRegisterCallbackA(s.handle(), Plain);
    // Cleared after registering and just before the run, so only calls made by the run itself
    // count.
    gPlainCalls = 0;
    EXPECT_EQ(s.Run("Sub Main\nEnd Sub\n"), 0);
    EXPECT_EQ(gPlainCalls, 11);
}

// The shared library a host loads by path exports the entry points under their bare names.
TEST(Library, LoadsByPathAndRuns) {
    const char* bin = std::getenv("MS_BIN_DIR");
    if (!bin) GTEST_SKIP() << "MS_BIN_DIR not set";
#if defined(_WIN32)
    std::string path = std::string(bin) + "\\ENABLE32.dll";
    for (char& c : path)
        if (c == '/') c = '\\';
    HMODULE lib = LoadLibraryA(path.c_str());
    ASSERT_NE(lib, nullptr) << path;
    // A lambda, so that both platforms offer the same sym(name) to the code below, with null for a
    // name the library does not export.
    auto sym = [&](const char* n) { return reinterpret_cast<void*>(GetProcAddress(lib, n)); };
#else
    std::string path = std::string(bin) + "/ENABLE32.so";
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto sym = [&](const char* n) { return dlsym(lib, n); };
#endif
    const char* names[] = {"enaCreateContextA", "enaAddFileA", "enaAppendTextA", "enaCompile",
                           "enaSetGlobalIntegerVarA", "enaSetGlobalLongVarA", "enaSetGlobalStringVarA",
                           "enaExecute", "enaCallFunctionA", "enaGetGlobalIntegerVarA", "enaGetGlobalLongVarA",
                           "enaGetGlobalStringVarA", "enaFreeContext", "enaVersion", "enaRegisterCallbackA",
                           "enaRegisterGetProcAddrCallbackA", "enaRegisterOutputCallbackA", "enaDebugStep",
                           "enaDebugStepInto", "enaGetVarValueStringA"};
    for (const char* n : names) EXPECT_NE(sym(n), nullptr) << n;
    // decltype takes only the signature from the header. The calls below go to the loaded library,
    // not to the copy linked into the test.
    auto create = reinterpret_cast<decltype(&enaCreateContextA)>(sym("enaCreateContextA"));
    auto append = reinterpret_cast<decltype(&enaAppendTextA)>(sym("enaAppendTextA"));
    auto compile = reinterpret_cast<decltype(&enaCompile)>(sym("enaCompile"));
    auto execute = reinterpret_cast<decltype(&enaExecute)>(sym("enaExecute"));
    auto release = reinterpret_cast<decltype(&enaFreeContext)>(sym("enaFreeContext"));
    TEnContext ctx = 0;
    ASSERT_EQ(create("lib", nullptr, nullptr, &ctx), 0);
    EXPECT_EQ(append(ctx, "Sub Main\r\n  x = 1 + 1\r\nEnd Sub\r\n"), 0);
    EXPECT_EQ(compile(ctx), 0);
    EXPECT_EQ(execute(ctx), 0);
    // The context must go before the library is unloaded, as its code is needed to free it.
    release(ctx);
#if defined(_WIN32)
    FreeLibrary(lib);
#else
    dlclose(lib);
#endif
}

}  // namespace

namespace {

// A callback that frees its own context, or tries to run it again, does no harm.
TEnContext gVictim = 0;
// Starts at 0, the value of a successful run, so the check for a refusal also fails if the
// callback never ran.
int gReentryResult = 0;
// Runs inside the Print of the very context it touches. It first tries to run that context again,
// then frees it, so the engine returns from the callback into a run whose handle is already gone.
int32_t MS_STDCALL Reenter(TEnOutputInfo* info) {
    gReentryResult = enaExecute(info->ContextHandle);
    enaFreeContext(gVictim);
    return 0;
}

TEST(Contexts, CallbacksMayNotReenterAndMayFree) {
    ASSERT_EQ(enaCreateContextA("v", nullptr, nullptr, &gVictim), 0);
    enaRegisterOutputCallbackA(gVictim, Reenter);
    enaAppendTextA(gVictim, "Sub Main\n  Print 1\n  Print 2\nEnd Sub\n");
    ASSERT_EQ(enaCompile(gVictim), 0);
    // The result is left unchecked, since the context is freed during this call. What counts is
    // that the call returns.
    enaExecute(gVictim);
    EXPECT_NE(gReentryResult, 0);
    EXPECT_NE(enaCompile(gVictim), 0);  // gone now
}

}  // namespace
