// The library half of the built-in functions (text, formats, dates, numbers, inspection,
// system and files). Each Lib*.cpp holds one area and its table; Builtins.cpp searches the
// core table first, then these.
#pragma once

#include <ctime>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Builtins.h"
#include "platform/os/AsciiText.h"

namespace basic {

// State a script's library calls keep between calls (held by BuiltinEnv::lib).
struct LibState {
    // Dir: the matches of the last pattern not yet answered.
    std::vector<std::string> dirMatches;
    size_t dirNext = 0;
    bool dirActive = false;
};
LibState& Lib(BuiltinEnv& env);

struct LibTable {
    const Builtin* entries;
    size_t count;
};
LibTable LibStringsTable();
LibTable LibFormatTable();
LibTable LibDatesTable();
LibTable LibMathTable();
LibTable LibInfoTable();
LibTable LibSystemTable();
LibTable LibFilesTable();
LibTable LibFinanceTable();

// The built-ins of all library tables, numbered from 0 in one index.
int LibBuiltinCount();
const Builtin& GetLibBuiltin(int index);

namespace lib {

using Args = Value*;

// Argument k was written (not left out).
inline bool Given(const Value* args, int argc, int k) { return k < argc && Deref(args[k]).t != VT::Missing; }
inline bool IsNullArg(const Value& v) { return Deref(v).t == VT::Null; }
inline Value NullValue() { Value v; v.t = VT::Null; return v; }
// Text, Long and Double of an argument; Null is "Invalid use of Null" where the function
// does not pass it on.
Err Text(const Value& v, std::string& out);
Err Long(const Value& v, int32_t& out);
Err Number(const Value& v, double& out);
Err StrResult(std::string s, Value& out);
// An argument's text for reading only: a String argument's own characters, not a copy
// (the argument outlives the call), any other value converted as Text converts it.
class TextArg {
   public:
    TextArg() = default;
    TextArg(const TextArg&) = delete;
    TextArg& operator=(const TextArg&) = delete;
    Err Read(const Value& v);
    const std::string& str() const { return *text_; }

   private:
    std::string own_;
    const std::string* text_ = &own_;
};
// A run-time error by number (file errors and others the core has no name for).
Err Raise(BuiltinEnv& env, int number);
// Compare mode of argument k: 0 binary, 1 text; left out or -1 the module's Option Compare;
// other values are Invalid procedure call.
Err CompareMode(const BuiltinEnv& env, const Value* args, int argc, int k, int& mode);
using os::Lower;
using os::Upper;

// Dates are the serial numbers Basic uses: days since 1899-12-30, the time as the fraction.
struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
    int weekday = 7;  // 1 Sunday ... 7 Saturday
};
bool SerialToParts(double serial, DateParts& out);  // false outside years 100..9999
// The serial is a date a Date may hold (years 100..9999).
bool InDateRange(double serial);
// Days of the date (month and day may be out of range: they roll over), or false.
bool DaySerial(int64_t year, int64_t month, int64_t day, double& out);
double TimeFraction(int64_t hour, int64_t minute, int64_t second);
// Serial of a date time as Basic combines them (a time after a negative date counts away
// from zero).
double Combine(double days, double timeFraction);
double NowSerial();
// The serial of a moment in the local time zone.
double LocalTimeSerial(std::time_t t);
// Date text in the short system form (CStr, Print, General Date): m/d/yyyy, and the time
// h:mm:ss AM after it unless it is midnight; a serial without a date part (0 <= |s| < 1)
// is the time alone.
std::string GeneralDate(double serial);
// A date as Write # writes it: #2026-12-21#, #10:30:00#, or #2026-12-21 10:30:00#.
std::string DateLiteralText(double serial);
// Parses date and time text (CDate, DateValue, TimeValue); false if it is none.
bool ParseDate(const std::string& text, double& out);
extern const char* const kMonthNames[12];
extern const char* const kDayNames[7];

}  // namespace lib
}  // namespace basic
