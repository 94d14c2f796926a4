// Dates and times. A date is Basic's serial number: whole days since 1899-12-30, the time of
// day as the fraction (of a negative serial the fraction still counts forward from midnight:
// -1.25 is 1899-12-29 06:00). The functions answer Date values holding these serials; this
// file is the one place that turns serials into calendar dates and back.
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "lib/Lib.h"
#include "TestObjects.h"

namespace basic {

namespace lib {

const char* const kMonthNames[12] = {"January", "February", "March", "April", "May", "June", "July",
                                     "August", "September", "October", "November", "December"};
const char* const kDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

namespace {

constexpr double kMinSerial = -657434.0;  // 100-01-01
// The fraction stops short of the next day, so a whole-day comparison accepts 2958465 and rejects
// 2958466.
constexpr double kMaxSerial = 2958465.99999;  // 9999-12-31 23:59:59

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years run from March so that a leap day comes last and month lengths follow one formula.
    // 1970-01-01 becomes year 1969 with era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 +
    // 135080 - 719468 = 0.
    y -= m <= 2;
    // C++ division truncates toward zero; taking off 399 first rounds negative years down, which
    // keeps yoe in 0..399. Year -1 gives era -1 and yoe 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Taking out the leap days passed so far leaves 365 days a year. The last day of an era, doe
    // 146096, gives (146096 - 100 + 4 - 1) / 365 = 399, where a plain division would give 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March as 0, so 10 and 11 are January and February; these belong to the
    // next calendar year, which the year line adds.
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

constexpr int64_t kEpochOffset = 25569;  // 1970-01-01 as a serial

}  // namespace

bool SerialToParts(double serial, DateParts& out) {
    // A day of slack at both ends lets in serials such as -657434.75, 18:00 on the first valid
    // day; the year test below then decides exactly. The negated form also turns away NaN.
    if (!(serial >= kMinSerial - 1 && serial <= kMaxSerial + 1)) return false;
    double whole = std::trunc(serial);
    int64_t secs = static_cast<int64_t>(std::llround(std::fabs(serial - whole) * 86400.0));
    int64_t day = static_cast<int64_t>(whole);
    // Rounding to whole seconds can reach a full day: 1.999999 gives 86400 seconds and must become
    // day 2 at 00:00, or the hour would be 24.
    if (secs >= 86400) {
        secs -= 86400;
        ++day;
    }
    CivilFromDays(day - kEpochOffset, out.year, out.month, out.day);
    if (out.year < 100 || out.year > 9999) return false;
    out.hour = static_cast<int>(secs / 3600);
    out.minute = static_cast<int>(secs / 60 % 60);
    out.second = static_cast<int>(secs % 60);
    // Serial 1 was a Sunday, so (1 + 7 + 6) % 7 + 1 = 1. The added 7 keeps the remainder from
    // going negative for days before 1899-12-30.
    out.weekday = static_cast<int>(((day % 7) + 7 + 6) % 7) + 1;
    return true;
}

// From 100-01-01 00:00 (of a negative serial the time counts forward from the day) to
// 9999-12-31 23:59:59 (what rounds to a later second is past it).
bool InDateRange(double serial) { return serial > kMinSerial - 1 && serial < 2958465.0 + 86399.5 / 86400.0; }

bool DaySerial(int64_t year, int64_t month, int64_t day, double& out) {
    // Years 0..29 mean 2000..2029 and 30..99 mean 1930..1999. This happens before months roll
    // over, so it applies to the year as passed in.
    if (year >= 0 && year < 30) year += 2000;
    else if (year >= 30 && year < 100) year += 1900;
    // These limits keep the arithmetic below far from 64-bit overflow; the real date range is
    // tested on the finished serial.
    if (std::llabs(month) > 1000000 || std::llabs(day) > 100000000 || std::llabs(year) > 1000000) return false;
    int64_t m0 = month - 1;
    // Rounds down for negative months too: month 0 gives m0 = -1, which takes one year off and
    // becomes December, and month 14 adds a year and becomes February.
    year += m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
    m0 = ((m0 % 12) + 12) % 12;
    // The day is added to the first of the month, so day 0 is the last day of the month before and
    // day 32 of January is February 1.
    double s = static_cast<double>(DaysFromCivil(year, m0 + 1, 1) + kEpochOffset + day - 1);
    if (s < kMinSerial || s > kMaxSerial) return false;
    out = s;
    return true;
}

double TimeFraction(int64_t hour, int64_t minute, int64_t second) {
    return static_cast<double>(hour * 3600 + minute * 60 + second) / 86400.0;
}

// Expects a fraction that is not negative. Combine(-1, 0.25) is -1.25, 06:00 on 1899-12-29; plain
// addition would give -0.75, which reads as 18:00 on the day after.
double Combine(double days, double frac) { return days < 0 ? days - frac : days + frac; }

double NowSerial() { return LocalTimeSerial(std::time(nullptr)); }

double LocalTimeSerial(std::time_t t) {
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    double d = 0;
    // tm counts years from 1900 and months from 0. If DaySerial refuses the date, d stays 0 and
    // the result is the time alone.
    DaySerial(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, d);
    return d + TimeFraction(tm.tm_hour, tm.tm_min, tm.tm_sec);
}

std::string GeneralDate(double serial) {
    DateParts p;
    if (!SerialToParts(serial, p)) return FormatDouble(serial);
    char buf[64];
    std::string out;
    double whole = std::trunc(serial);
    // Day 0 stands for "no date", so serial 0 prints as "12:00:00 AM" and 0.5 as "12:00:00 PM",
    // while a whole serial other than 0 prints without a time.
    if (whole != 0) {
        std::snprintf(buf, sizeof buf, "%d/%d/%d", p.month, p.day, p.year);
        out = buf;
    }
    if (serial != whole || whole == 0) {
        // Hours 0 and 12 both show as 12, told apart by AM and PM; 13 shows as 1.
        int h12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
        std::snprintf(buf, sizeof buf, "%d:%02d:%02d %s", h12, p.minute, p.second, p.hour < 12 ? "AM" : "PM");
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

std::string DateLiteralText(double serial) {
    DateParts p;
    if (!SerialToParts(serial, p)) return FormatDouble(serial);
    char buf[64];
    std::string out = "#";
    double whole = std::trunc(serial);
    // Unlike GeneralDate, an exact 0 is written as a date, #1899-12-30#. A fraction of day 0 still
    // gives the time alone: 0.4375 is #10:30:00#.
    if (whole != 0 || serial == 0) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
        out += buf;
    }
    if (serial != whole) {
        std::snprintf(buf, sizeof buf, "%s%02d:%02d:%02d", out.size() > 1 ? " " : "", p.hour, p.minute, p.second);
        out += buf;
    }
    return out + "#";
}

namespace {

// One piece of date text. digits is kept beside num because "05" and "0005" have the same value
// but differ when ParseDate decides what is a year; word holds lower-case letters.
struct Tok {
    char kind;  // 'n' number, 'w' word, or the separator itself
    int64_t num;
    int digits;
    std::string word;
};

int MonthOfWord(const std::string& w) {
    // Three letters are enough to tell the months apart, so "sep", "sept" and "september" all give
    // 9; 0 means no month. The word must already be in lower case.
    if (w.size() < 3) return 0;
    for (int k = 0; k < 12; ++k) {
        std::string name = Lower(kMonthNames[k]);
        if (name.compare(0, w.size(), w) == 0) return k + 1;
    }
    return 0;
}

// Accepts a day name or its beginning from three letters on, such as "tues". ParseDate skips such
// words without comparing them with the date.
bool IsDayWord(const std::string& w) {
    if (w.size() < 3) return false;
    for (const char* d : kDayNames)
        if (Lower(d).compare(0, w.size(), w) == 0) return true;
    return false;
}

}  // namespace

bool ParseDate(const std::string& text, double& out) {
    std::vector<Tok> toks;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isdigit(c)) {
            Tok t{'n', 0, 0, {}};
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                // num takes in nine digits at most so that a long run cannot overflow it, while
                // digits goes on counting.
                if (t.digits < 9) t.num = t.num * 10 + (text[i] - '0');
                ++t.digits;
                ++i;
            }
            toks.push_back(t);
        } else if (std::isalpha(c)) {
            Tok t{'w', 0, 0, {}};
            while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) t.word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i++])));
            toks.push_back(t);
        } else if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '/' || c == '-' || c == '.' || c == ',' || c == ':') {
            // Separators become tokens of their own kind. Only ':' matters later; the others are
            // passed over, so "5/6/2024" and "5-6-2024" leave the same three numbers.
            toks.push_back({static_cast<char>(c), 0, 0, {}});
            ++i;
        } else {
            return false;
        }
    }
    // The time: h:mm[:ss] [AM|PM] or h AM|PM.
    bool hasTime = false;
    int64_t hh = 0, mm = 0, ss = 0;
    for (size_t k = 0; k < toks.size(); ++k) {
        if (toks[k].kind != 'n') continue;
        size_t end = k + 1;
        // A number starts the time if a colon and another number follow, or an AM/PM word. In
        // "1/2/2024 10:30" the first three numbers fail both tests and 10 passes.
        bool colon = end + 1 < toks.size() && toks[end].kind == ':' && toks[end + 1].kind == 'n';
        bool ampm = end < toks.size() && toks[end].kind == 'w' && (toks[end].word == "am" || toks[end].word == "pm" || toks[end].word == "a" || toks[end].word == "p");
        if (!colon && !ampm) continue;
        hh = toks[k].num;
        if (colon) {
            mm = toks[end + 1].num;
            end += 2;
            if (end + 1 < toks.size() && toks[end].kind == ':' && toks[end + 1].kind == 'n') {
                ss = toks[end + 1].num;
                end += 2;
            }
        }
        if (end < toks.size() && toks[end].kind == 'w' && (toks[end].word == "am" || toks[end].word == "pm" || toks[end].word == "a" || toks[end].word == "p")) {
            // With AM or PM the hour must be 1..12. The remainder turns 12 into 0 first, so 12 AM
            // is hour 0, 12 PM is 12 and 3 PM is 15.
            if (hh < 1 || hh > 12) return false;
            bool pm = toks[end].word[0] == 'p';
            hh = hh % 12 + (pm ? 12 : 0);
            ++end;
        }
        if (hh > 23 || mm > 59 || ss > 59) return false;
        hasTime = true;
        // The time's tokens are removed so that the numbers left over belong to the date, wherever
        // the time stood. The loop must stop here, since k and end no longer fit the shortened
        // list.
        toks.erase(toks.begin() + static_cast<std::ptrdiff_t>(k), toks.begin() + static_cast<std::ptrdiff_t>(end));
        break;
    }
    std::vector<Tok> nums;
    int month = 0;
    for (const Tok& t : toks) {
        if (t.kind == 'n') nums.push_back(t);
        else if (t.kind == 'w') {
            // The first month word sets the month; a second one, or a word that is neither month
            // nor day name, makes the text invalid. So does a colon left over once the time is
            // out.
            int m = MonthOfWord(t.word);
            if (m && !month) month = m;
            else if (!IsDayWord(t.word)) return false;
        } else if (t.kind == ':') {
            return false;
        }
    }
    double days = 0;
    if (!nums.empty() || month) {
        DateParts now;
        // Date text without a year takes the current year of the local clock.
        SerialToParts(NowSerial(), now);
        int64_t y = now.year, m = 0, d = 0;
        bool twoDigitYear = false;
        if (month) {
            m = month;
            // Beside a month word, two numbers are day then year, unless the first is above 31:
            // "May 5 2024" and "2024 May 5" agree. One number above 31 is a year with day 1, so
            // "May 2024" is 2024-05-01; a smaller one is a day in the current year.
            if (nums.size() == 2) { d = nums[0].num; y = nums[1].num; twoDigitYear = nums[1].digits <= 2; if (nums[0].num > 31) std::swap(d, y), twoDigitYear = nums[0].digits <= 2; }
            else if (nums.size() == 1) { if (nums[0].num > 31) { y = nums[0].num; d = 1; } else d = nums[0].num; }
            else return false;
        } else if (nums.size() == 3) {
            // Three or more digits in front mean year, month, day; otherwise the order is month,
            // day, year.
            if (nums[0].digits >= 3) { y = nums[0].num; m = nums[1].num; d = nums[2].num; }
            else { m = nums[0].num; d = nums[1].num; y = nums[2].num; twoDigitYear = nums[2].digits <= 2; }
        } else if (nums.size() == 2) {
            m = nums[0].num;
            d = nums[1].num;
        } else {
            return false;
        }
        // Numbers that cannot be month then day are read the other way round: "25/12/2024" is
        // December 25. With 5/6 both readings are possible and May 6 stands.
        if (m > 12 && d <= 12) std::swap(m, d);
        if (twoDigitYear) y = y < 30 ? y + 2000 : y + 1900;
        // Years below 100 stop here, so DaySerial's own century rule does not come into play in
        // the calls below.
        if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
        if (!DaySerial(y, m, 1, days)) return false;
        double next;
        // The distance between two firsts is the month's length. DaySerial would roll February 30
        // into March, so the day is checked against that length here instead.
        if (!DaySerial(y, m + 1, 1, next)) next = days + 31;  // December of 9999
        if (d > static_cast<int64_t>(next - days)) return false;
        days += static_cast<double>(d - 1);
    } else if (!hasTime) {
        return false;
    }
    // Parts that were not written stay 0: a date alone is a whole serial, a time alone a fraction
    // of day 0.
    out = Combine(days, TimeFraction(hh, mm, ss));
    return true;
}

}  // namespace lib

namespace {

using namespace lib;

// Conversion errors pass through as they are; a number that converts but lies outside years
// 100..9999 is an Overflow.
Err Parts(const Value& v, DateParts& p) {
    double s;
    if (Err e = ToDate(v, s); e != Err::None) return e;
    return SerialToParts(s, p) ? Err::None : Err::Overflow;
}

// A serial as days and the time within the day on one straight line, and back.
double Linear(double serial) {
    // Makes serials comparable and addable across 0: -1.25 becomes -1 + 0.25 = -0.75, a quarter
    // day after -1.
    double whole = std::trunc(serial);
    return whole + std::fabs(serial - whole);
}
// Floor gives the day and a remainder in 0..1, which Combine puts back in serial form: -0.75 is
// day -1 plus 0.25, so -1.25.
double FromLinear(double x) {
    double day = std::floor(x);
    return Combine(day, x - day);
}
// Rounds instead of truncating, because a time such as 10:00:00 is seldom an exact binary fraction
// and could otherwise lose a second.
int64_t LinearSeconds(double serial) { return static_cast<int64_t>(std::llround(Linear(serial) * 86400.0)); }
// Rounds down, not toward zero, so units before day 0 are as long as those after it: FloorDiv(-1,
// 7) is -1. b must be positive.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The clock as the script sees it: the host's fake when it has one.
double NowOf(BuiltinEnv& env) {
    double serial;
    return env.tests && env.tests->Now(serial) ? serial : NowSerial();
}
// A faked date wins; without one the day comes from NowOf, which may itself be faked.
double TodayOf(BuiltinEnv& env) {
    double serial;
    return env.tests && env.tests->Date(serial) ? std::floor(serial) : std::floor(NowOf(env));
}

Err Now(BuiltinEnv& env, Args, int, Value& out) { out = Value::Date(NowOf(env)); return Err::None; }
Err DateFn(BuiltinEnv& env, Args, int, Value& out) { out = Value::Date(TodayOf(env)); return Err::None; }
Err TimeFn(BuiltinEnv& env, Args, int, Value& out) {
    double n = NowOf(env);
    // Leaves the part of the day alone, so the result is a time on day 0.
    out = Value::Date(n - std::floor(n));
    return Err::None;
}

// Date$ and Time$: today as "MM-DD-YYYY" and the clock as "HH:MM:SS".
Err DateText(BuiltinEnv& env, Args, int, Value& out) {
    DateParts p;
    SerialToParts(TodayOf(env), p);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", p.month, p.day, p.year);
    return StrResult(buf, out);
}
Err TimeText(BuiltinEnv& env, Args, int, Value& out) {
    DateParts p;
    SerialToParts(NowOf(env), p);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hour, p.minute, p.second);
    return StrResult(buf, out);
}

// Seconds since local midnight, with the fraction.
Err Timer(BuiltinEnv& env, Args, int, Value& out) {
    using namespace std::chrono;
    // The faked value is used as given, before the system clock is read.
    if (double faked; env.tests && env.tests->Timer(faked)) {
        out = Value::Sng(static_cast<float>(faked));
        return Err::None;
    }
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    // tm holds whole seconds, so the milliseconds come from the clock value itself. A Single late
    // in the day has steps of 1/128 second, so finer digits are lost.
    double ms = static_cast<double>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    out = Value::Sng(static_cast<float>(tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec + ms / 1000.0));
    return Err::None;
}

// Turns a numeric argument into an integer for DateSerial and TimeSerial. The limit of 1e12 keeps
// hours * 3600 well inside 64 bits, and the negated test also rejects NaN.
Err Whole(const Value& v, int64_t& out) {
    double d;
    if (Err e = Number(v, d); e != Err::None) return e;
    d = RoundEven(d);
    if (!(std::fabs(d) < 1e12)) return Err::Overflow;
    out = static_cast<int64_t>(d);
    return Err::None;
}

Err DateSerial(BuiltinEnv&, Args a, int, Value& out) {
    int64_t y, m, d;
    if (Err e = Whole(a[0], y); e != Err::None) return e;
    if (Err e = Whole(a[1], m); e != Err::None) return e;
    if (Err e = Whole(a[2], d); e != Err::None) return e;
    double s;
    // Out-of-range parts are meant to work through DaySerial: 2024, 13, 0 is the day before
    // 2025-01-01, so 2024-12-31. The call fails when the finished date is out of range.
    if (!DaySerial(y, m, d, s)) return Err::InvalidCall;
    out = Value::Date(s);
    return Err::None;
}

Err TimeSerial(BuiltinEnv&, Args a, int, Value& out) {
    int64_t h, m, s;
    if (Err e = Whole(a[0], h); e != Err::None) return e;
    if (Err e = Whole(a[1], m); e != Err::None) return e;
    if (Err e = Whole(a[2], s); e != Err::None) return e;
    int64_t total = h * 3600 + m * 60 + s;
    // The parts are summed first, so they may exceed their usual ranges or be negative. 25:30:00
    // is 91800 seconds, day 1 and 5400 seconds, or 1.0625; -6 hours is day -1 plus 64800 seconds,
    // or -1.75.
    int64_t days = FloorDiv(total, 86400);
    if (std::llabs(days) > 2958465) return Err::Overflow;
    out = Value::Date(Combine(static_cast<double>(days), static_cast<double>(total - days * 86400) / 86400.0));
    return Err::None;
}

Err CDate(BuiltinEnv&, Args a, int, Value& out) {
    double s;
    if (Err e = ToDate(a[0], s); e != Err::None) return e;
    out = Value::Date(s);
    return Err::None;
}

Err DateValue(BuiltinEnv&, Args a, int, Value& out) {
    double s;
    if (Err e = ToDate(a[0], s); e != Err::None) return e;
    // Truncation, not floor, finds the day of a negative serial: -1.25 belongs to day -1, while
    // floor would give -2.
    out = Value::Date(std::trunc(s));
    return Err::None;
}

Err TimeValue(BuiltinEnv&, Args a, int, Value& out) {
    double s;
    if (Err e = ToDate(a[0], s); e != Err::None) return e;
    // The absolute value makes the time of a negative serial positive: -1.25 gives 0.25, 06:00.
    out = Value::Date(std::fabs(s - std::trunc(s)));
    return Err::None;
}

Err IsDate(BuiltinEnv&, Args a, int, Value& out) {
    const Value& v = Deref(a[0]);
    double s;
    // Numbers answer False here; a string counts if ParseDate can read it.
    out = Value::Bool(v.t == VT::Date || (v.t == VT::String && ParseDate(v.s->s, s)));
    return Err::None;
}

// The first day of the week argument: 0 is the system's (Sunday), 1..7 Sunday..Saturday.
Err FirstDay(const Value* a, int argc, int k, int& first) {
    first = 1;
    if (!Given(a, argc, k)) return Err::None;
    int32_t f;
    if (Err e = Long(a[k], f); e != Err::None) return e;
    if (f < 0 || f > 7) return Err::InvalidCall;
    first = f == 0 ? 1 : f;
    return Err::None;
}

// Renumbers a weekday (1 is Sunday) so that first becomes 1. With Monday as first (2), Sunday is
// (1 - 2 + 7) % 7 + 1 = 7.
int WeekdayFrom(int weekday, int first) { return ((weekday - first + 7) % 7) + 1; }

// Shared body of Year to Second: which is an index into v, so the order there must match the
// numbers the six wrappers pass. Null is answered with Null before conversion.
Err Part(Args a, Value& out, int which) {
    DateParts p;
    if (IsNullArg(a[0])) { out = NullValue(); return Err::None; }
    if (Err e = Parts(a[0], p); e != Err::None) return e;
    const int v[] = {p.year, p.month, p.day, p.hour, p.minute, p.second};
    out = Value::Int(v[which]);
    return Err::None;
}
Err Year(BuiltinEnv&, Args a, int, Value& out) { return Part(a, out, 0); }
Err Month(BuiltinEnv&, Args a, int, Value& out) { return Part(a, out, 1); }
Err Day(BuiltinEnv&, Args a, int, Value& out) { return Part(a, out, 2); }
Err Hour(BuiltinEnv&, Args a, int, Value& out) { return Part(a, out, 3); }
Err Minute(BuiltinEnv&, Args a, int, Value& out) { return Part(a, out, 4); }
Err Second(BuiltinEnv&, Args a, int, Value& out) { return Part(a, out, 5); }

Err Weekday(BuiltinEnv&, Args a, int argc, Value& out) {
    DateParts p;
    int first;
    if (Err e = Parts(a[0], p); e != Err::None) return e;
    if (Err e = FirstDay(a, argc, 1, first); e != Err::None) return e;
    out = Value::Int(WeekdayFrom(p.weekday, first));
    return Err::None;
}

enum class Unit { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second, Bad };

// Ignores case; "n" is the minute because "m" is the month. An argument that has no text also ends
// as Bad, so callers report InvalidCall and not the conversion error.
Unit UnitOf(const Value& v) {
    std::string s;
    if (Text(v, s) != Err::None) return Unit::Bad;
    s = Lower(s);
    if (s == "yyyy") return Unit::Year;
    if (s == "q") return Unit::Quarter;
    if (s == "m") return Unit::Month;
    if (s == "y") return Unit::DayOfYear;
    if (s == "d") return Unit::Day;
    if (s == "w") return Unit::Weekday;
    if (s == "ww") return Unit::Week;
    if (s == "h") return Unit::Hour;
    if (s == "n") return Unit::Minute;
    if (s == "s") return Unit::Second;
    return Unit::Bad;
}

// DateAdd(interval, number, date)
Err DateAdd(BuiltinEnv&, Args a, int, Value& out) {
    Unit u = UnitOf(a[0]);
    if (u == Unit::Bad) return Err::InvalidCall;
    double n, s;
    if (Err e = Number(a[1], n); e != Err::None) return e;
    if (Err e = ToDate(a[2], s); e != Err::None) return e;
    n = std::trunc(n);
    // The fraction was dropped above, so 1.9 months adds 1. The limit keeps the cast and the month
    // product within 64 bits, and NaN fails it too.
    if (!(std::fabs(n) < 1e11)) return Err::InvalidCall;
    double r;
    if (u == Unit::Year || u == Unit::Quarter || u == Unit::Month) {
        DateParts p;
        if (!SerialToParts(s, p)) return Err::InvalidCall;
        int64_t months = static_cast<int64_t>(n) * (u == Unit::Year ? 12 : u == Unit::Quarter ? 3 : 1);
        int64_t m = p.month + months;
        double first, next;
        // m may lie outside 1..12, as DaySerial rolls it into the year. A failure does not tell
        // which call refused, so the first is tried again to separate a bad target month from a
        // missing next one.
        if (!DaySerial(p.year, m, 1, first) || !DaySerial(p.year, m + 1, 1, next)) {
            if (std::llabs(months) > 200000) return Err::InvalidCall;
            // the following month may be past the end of the range: December of 9999
            if (!DaySerial(p.year, m, 1, first)) return Err::InvalidCall;
            next = first + 31;
        }
        // The day is held to the target month's length: January 31, 2024 plus one month finds 29
        // days between firsts and lands on February 29.
        int64_t d = std::min<int64_t>(p.day, static_cast<int64_t>(next - first));
        double frac = std::fabs(s - std::trunc(s));
        r = Combine(first + static_cast<double>(d - 1), frac);
    } else {
        // Day of year, day and weekday all add plain days here.
        double unit = u == Unit::Hour ? 1.0 / 24 : u == Unit::Minute ? 1.0 / 1440 : u == Unit::Second ? 1.0 / 86400
                    : u == Unit::Week ? 7.0 : 1.0;
        // whole seconds, so that adding 60 seconds lands on the minute
        double secs = std::round(Linear(s) * 86400.0 + n * unit * 86400.0);
        // Adding on the straight line keeps the time when the sign changes: -2.25 plus 3 days is
        // -1.75 + 3 = 1.25, still 06:00, where adding to the serial would give 0.75, 18:00.
        r = FromLinear(secs / 86400.0);
    }
    if (!InDateRange(r)) return Err::InvalidCall;
    out = Value::Date(r);
    return Err::None;
}

// DateDiff(interval, date1, date2 [, firstdayofweek [, firstweekofyear]]): boundaries crossed.
Err DateDiff(BuiltinEnv&, Args a, int argc, Value& out) {
    Unit u = UnitOf(a[0]);
    if (u == Unit::Bad) return Err::InvalidCall;
    double s1, s2;
    int first;
    if (Err e = ToDate(a[1], s1); e != Err::None) return e;
    if (Err e = ToDate(a[2], s2); e != Err::None) return e;
    if (Err e = FirstDay(a, argc, 3, first); e != Err::None) return e;
    DateParts p1, p2;
    if (!SerialToParts(s1, p1) || !SerialToParts(s2, p2)) return Err::Overflow;
    // Both moments become whole seconds on the straight line, so differences and floors also hold
    // for dates before 1899-12-30.
    int64_t t1 = LinearSeconds(s1), t2 = LinearSeconds(s2);
    int64_t d1 = FloorDiv(t1, 86400), d2 = FloorDiv(t2, 86400);
    int64_t r = 0;
    switch (u) {
        case Unit::Year: r = p2.year - p1.year; break;
        // Year, quarter and month compare calendar numbers and ignore the rest of the date, so
        // December 31 to January 1 counts as 1 in all three.
        case Unit::Quarter: r = (p2.year * 4 + (p2.month - 1) / 3) - (p1.year * 4 + (p1.month - 1) / 3); break;
        case Unit::Month: r = (p2.year * 12 + p2.month) - (p1.year * 12 + p1.month); break;
        case Unit::DayOfYear: case Unit::Day: r = d2 - d1; break;
        // Counts full spans of seven days, truncated toward zero, while Week counts week starts
        // crossed: Saturday to the next day is 0 here and 1 there when weeks start on Sunday.
        case Unit::Weekday: r = (d2 - d1) / 7; break;
        case Unit::Week: {
            // day 1 (1899-12-31) was a Sunday: weeks counted from the given first day
            int64_t shift = first - 1;
            // Week numbers change on the chosen first day. With Sunday, day 7 gives 6 / 7 = 0 and
            // day 8 gives 1; with Monday the shift of 1 moves the change to day 9.
            r = FloorDiv(d2 - 1 - shift, 7) - FloorDiv(d1 - 1 - shift, 7);
            break;
        }
        case Unit::Hour: r = FloorDiv(t2, 3600) - FloorDiv(t1, 3600); break;
        case Unit::Minute: r = FloorDiv(t2, 60) - FloorDiv(t1, 60); break;
        default: r = t2 - t1; break;
    }
    // Matters mostly for seconds, which pass the Long range after about 68 years.
    if (r < INT32_MIN || r > INT32_MAX) return Err::Overflow;
    out = Value::Lng(static_cast<int32_t>(r));
    return Err::None;
}

// DatePart(interval, date [, firstdayofweek [, firstweekofyear]])
Err DatePart(BuiltinEnv&, Args a, int argc, Value& out) {
    Unit u = UnitOf(a[0]);
    if (u == Unit::Bad) return Err::InvalidCall;
    DateParts p;
    int first;
    if (Err e = Parts(a[1], p); e != Err::None) return e;
    if (Err e = FirstDay(a, argc, 2, first); e != Err::None) return e;
    double s, jan1;
    // Parts has already converted this argument, so the result is not tested again. The year it
    // found is in 100..9999, so January 1 is in range as well.
    ToDate(a[1], s);
    DaySerial(p.year, 1, 1, jan1);
    int dayOfYear = static_cast<int>(std::floor(Linear(s)) - jan1) + 1;
    int r = 0;
    switch (u) {
        case Unit::Year: r = p.year; break;
        case Unit::Quarter: r = (p.month - 1) / 3 + 1; break;
        case Unit::Month: r = p.month; break;
        case Unit::DayOfYear: r = dayOfYear; break;
        case Unit::Day: r = p.day; break;
        case Unit::Weekday: r = WeekdayFrom(p.weekday, first); break;
        case Unit::Week: {
            DateParts j;
            SerialToParts(jan1, j);
            // Week 1 is the one holding January 1. In 2024 that was a Monday, so with Sunday first
            // the offset is 1: January 6 gives (5 + 1) / 7 + 1 = 1 and January 7 gives 2.
            int offset = WeekdayFrom(j.weekday, first) - 1;  // days of week 1 before Jan 1
            r = (dayOfYear - 1 + offset) / 7 + 1;
            break;
        }
        case Unit::Hour: r = p.hour; break;
        case Unit::Minute: r = p.minute; break;
        default: r = p.second; break;
    }
    out = Value::Int(r);
    return Err::None;
}

Err MonthName(BuiltinEnv&, Args a, int argc, Value& out) {
    int32_t m;
    bool abbrev = false;
    if (Err e = Long(a[0], m); e != Err::None) return e;
    if (Given(a, argc, 1))
        if (Err e = ToBool(a[1], abbrev); e != Err::None) return e;
    if (m < 1 || m > 12) return Err::InvalidCall;
    std::string n = kMonthNames[m - 1];
    return StrResult(abbrev ? n.substr(0, 3) : n, out);
}

Err WeekdayName(BuiltinEnv&, Args a, int argc, Value& out) {
    int32_t d;
    bool abbrev = false;
    int first;
    if (Err e = Long(a[0], d); e != Err::None) return e;
    if (Given(a, argc, 1))
        if (Err e = ToBool(a[1], abbrev); e != Err::None) return e;
    if (Err e = FirstDay(a, argc, 2, first); e != Err::None) return e;
    if (d < 1 || d > 7) return Err::InvalidCall;
    // Undoes WeekdayFrom: day 1 with Monday as first (2) is index 1, "Monday". The same first day
    // must be given here as to Weekday for the names to agree.
    std::string n = kDayNames[(d - 1 + first - 1) % 7];
    return StrResult(abbrev ? n.substr(0, 3) : n, out);
}

// The two numbers are the fewest and most arguments. Functions read their required arguments
// without testing argc, so lowering a minimum needs a Given test in the function. Names are in
// lower case.
const Builtin kTable[] = {
    {"now", 0, 0, false, Now},               {"date", 0, 0, false, DateFn},         {"time", 0, 0, false, TimeFn},
    {"date$", 0, 0, false, DateText},        {"time$", 0, 0, false, TimeText},      {"cvdate", 1, 1, false, CDate},
    {"timer", 0, 0, false, Timer},           {"dateserial", 3, 3, false, DateSerial}, {"timeserial", 3, 3, false, TimeSerial},
    {"cdate", 1, 1, false, CDate},           {"datevalue", 1, 1, false, DateValue}, {"timevalue", 1, 1, false, TimeValue},
    {"isdate", 1, 1, false, IsDate},         {"year", 1, 1, false, Year},           {"month", 1, 1, false, Month},
    {"day", 1, 1, false, Day},               {"hour", 1, 1, false, Hour},           {"minute", 1, 1, false, Minute},
    {"second", 1, 1, false, Second},         {"weekday", 1, 2, false, Weekday},     {"dateadd", 3, 3, false, DateAdd},
    {"datediff", 3, 5, false, DateDiff},     {"datepart", 2, 4, false, DatePart},   {"monthname", 1, 2, false, MonthName},
    {"weekdayname", 1, 3, false, WeekdayName},
};

}  // namespace

// The count follows from the array, so a new row needs no other change here; the pointer refers to
// static data and stays valid.
LibTable LibDatesTable() { return {kTable, sizeof kTable / sizeof kTable[0]}; }

}  // namespace basic
