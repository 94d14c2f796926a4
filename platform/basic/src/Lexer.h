// The scanner: turns source text into tokens. Names and keywords are one kind of token
// (compared without case); comments, continuations and blanks disappear here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Value.h"

namespace basic {

enum class Tok : uint8_t {
    Name,     // identifier or keyword; `text` lower case, `suffix` one of % & ! # $ or 0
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
    int line = 0;              // 1-based line in the whole source
    std::string text;
    std::string spelling;      // the name as written, for messages
    bool keyword = false;      // a Name that is a reserved word (IsKeyword)
    Value value;
};

// A reserved word of the language (lower case): never a variable's or a procedure's name.
// Words that are keywords only inside one statement (Step, Text, Binary ...) are none.
bool IsKeyword(const std::string& lowerName);

// Scans the whole source. Always ends with a Newline and an End token.
std::vector<Token> Scan(const std::string& source);

}  // namespace basic
