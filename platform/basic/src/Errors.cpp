/*
 * Expands the message list into a table whose row index is the Err value, so number and template
 * lookups are plain indexing. Going from a number back to a message scans the rows, then fills the
 * template of the one found.
 */
#include "Errors.h"

namespace basic {

namespace {
struct ErrInfo {
    int number;
    const char* text;
};
const ErrInfo kErrors[] = {
    {0, ""},
#define BASIC_ERR_INFO(name, number, text) {number, text},
    BASIC_ERRORS(BASIC_ERR_INFO)
#undef BASIC_ERR_INFO
};
}  // namespace

int ErrNumber(Err e) { return kErrors[static_cast<int>(e)].number; }
const char* ErrTemplate(Err e) { return kErrors[static_cast<int>(e)].text; }

std::string ErrTextOfNumber(int number) {
    for (const ErrInfo& info : kErrors)
        if (info.number == number && number != 0) return ErrText(static_cast<Err>(&info - kErrors));
    // Reached for 0, which many rows share, and for a number that has no row.
    return ErrTemplate(Err::AppDefined);
}

std::string ErrText(Err e, const std::string& a, const std::string& b, const std::string& c) {
    const std::string* fill[] = {&a, &b, &c};
    int next = 0;
    std::string out;
    for (const char* p = ErrTemplate(e); *p; ++p) {
        // A fourth marker, or a % before another character, is copied as it stands. At the last
        // character p[1] is the closing zero, so the look ahead stays inside the string.
        if (p[0] == '%' && (p[1] == 's' || p[1] == 'd') && next < 3) {
            out += *fill[next++];
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

}  // namespace basic
