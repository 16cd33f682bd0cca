#pragma once
// The G-code words of one line of a post-processor template, as a controller
// will read the line it expands to: its letters outside comments ("( ... )"
// and what follows ";") that a number or a token follows, each with the
// number written after it, and its
// tokens ("[X]", "[X|@]"), each standing where its variable's text will.
// What a token prints is not known here: the caller asks its variable.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct ProgramWord {
    char letter = 0;       // A-Z of a written word; 0 for a token
    std::string number;    // the written word's number, blanks inside it kept ("2 0")
    std::string name;      // the token's name, without "|@"; empty for a written word
    std::size_t at = 0;    // the place of the letter or of the token's "[" in the line
};

// The words and tokens of a line in order. A token (or comment) that is not
// closed ends the scan: the reader refuses such a line before it asks.
std::vector<ProgramWord> ProgramWords(std::string_view line);

// Whether a written word's number holds a blank between its characters
// ("2 0"): a controller that ignores blanks reads it as another number.
bool HasBlankInside(std::string_view number);

// The number as a controller reads it: its blanks removed.
std::string WithoutBlanks(std::string_view number);
