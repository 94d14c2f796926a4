// The scanner: turns source text into tokens. A name carries its word's code from the one
// keyword table (Keywords.h), Kw::None for a plain name, so parsers test codes, not texts;
// comments, continuations and blanks disappear here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Keywords.h"
#include "Value.h"

namespace basic {

enum class Tok : uint8_t {
    Name,     // identifier or keyword; `text` lower case, `kw` its code, `suffix` one of % & ! # $ or 0
    Number,   // `value` holds the literal
    String,   // `text` holds the contents
    Op,       // `text`: one of + - * / \ ^ & = < > <= >= <> ( ) , ; : . #
    Newline,  // end of a line
    Error,    // a character or literal the scanner cannot read; `text` is the message
    End,
};

struct Token {
    Tok kind = Tok::End;
    char suffix = 0;
    Kw kw = Kw::None;          // a Name's word of the language, or Kw::None
    int line = 0;              // 1-based line in the whole source
    int column = 0;            // 0-based byte offset in its line
    int length = 0;            // bytes of source it covers
    std::string text;
    std::string spelling;      // the name as written, for messages
    Value value;

    // A Name that is a reserved word: the keyword table's column, as IsKeyword answers it.
    bool Reserved() const { return IsReserved(kw); }
};

// A reserved word of the language (lower case): never a variable's or a procedure's name.
// Words that are keywords only inside one statement (Step, Text, Binary ...) are none.
// The table's "reserved" column.
bool IsKeyword(const std::string& lowerName);

// Scans the whole source. Always ends with a Newline and an End token.
std::vector<Token> Scan(const std::string& source);

}  // namespace basic
