// Basic values as the C values of foreign calls (Declare ... Lib): numbers in cells of their
// C type, records laid out as C lays out a struct of their fields.
#pragma once

#include <string>
#include <vector>

#include "Program.h"

namespace basic {

union NativeCell {
    uint8_t u8;
    int16_t i16;
    int32_t i32;
    int64_t i64;
    void* p;
    float f;
    double d;
};


// The C type of a value given to As Any (or a Variant parameter): its own type's; false
// for what has none (Empty, Null, an array, an object ...).
bool NativeOfValue(const Value& v, os::NativeType& out);
// A number as the C type; `type` is the Basic type it is declared (or, for As Any, held) as.
Err ToCell(const Value& v, os::NativeType native, VT type, NativeCell& c);
Value FromCell(const NativeCell& c, os::NativeType native, VT type);

// A record of the program's Type `record` as the bytes of the C struct of its fields (in
// order, each at its natural alignment up to the pointer's size, records and the elements
// of fixed array fields inline), and back. Err::TypeMismatch with `why` naming the field
// for one that cannot cross (a String, a Variant, an object, a dynamic array).
Err PackRecord(const Program& prog, const Value& rec, std::vector<uint8_t>& bytes, std::string& why);
Err UnpackRecord(const Program& prog, Value& rec, const std::vector<uint8_t>& bytes);

}  // namespace basic
