#pragma once
// What a STEP file's own text declares, read without Open CASCADE: its
// entity instances ("#12 = MANIFOLD_SOLID_BREP(...);") with their lines,
// so that a solid whose type name a bad disk damaged is still counted and
// every entity a message names can be found in the file.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// An entity instance of the text.
struct StepTextEntity {
    int number = 0;  // the N of #N
    int line = 0;    // 1-based line of its "#N"
};

// A statement of the DATA section, or one that begins with "#" elsewhere.
struct StepTextStatement {
    int number = 0;            // the N of "#N ="; 0 when it does not begin so (its head is damaged)
    int line = 0;              // 1-based line where it begins
    std::size_t begin = 0;     // its first byte in the text
    std::size_t end = 0;       // one past its last byte, the closing ';' excluded
    bool solid = false;        // a solid model entity, its type name damaged or not (solids below)
    bool nameDamaged = false;  // with solid: its type name is damaged
};

struct StepTextScan {
    // The solid model entities (MANIFOLD_SOLID_BREP, BREP_WITH_VOIDS,
    // FACETED_BREP, alone or in a complex instance), in the order of the
    // text, with those whose type name is one of them with at most two
    // letters changed, added or left out (a control byte among them).
    std::vector<StepTextEntity> solids;
    // Whether each of `solids` has a damaged type name.
    std::vector<bool> solidNameDamaged;
    // The first entity whose type name is no STEP keyword (a letter, then
    // capital letters, digits and underscores); number 0 when none is.
    StepTextEntity firstBadName;
    // Every statement of the DATA section in the order of the text (and
    // those elsewhere that begin with "#"), with those whose head "#N =" is
    // damaged.
    std::vector<StepTextStatement> statements;
    // Indices into `statements` of those with a number, by number.
    std::vector<std::size_t> byNumber;
    // The line of the text's last character that is not blank (where a text
    // cut short stops); 0 for a blank text.
    int lines = 0;

    // The line of entity #number; 0 when the text holds none.
    int LineOf(int number) const;
    // The statement that holds the line: the last one beginning at or
    // before it; null when none does.
    const StepTextStatement* StatementAt(int line) const;
    // The statement of entity #number; null when the text holds none.
    const StepTextStatement* Find(int number) const;
};

// Scans the text of a STEP file (ISO 10303-21): statements end at ';'
// outside quoted strings and comments. Time and memory in proportion to
// the text.
StepTextScan ScanStepText(std::string_view text);

// Whether the statement, within the text it was scanned from, refers to
// one of the entities #N whose numbers are given in increasing order. Time
// in proportion to the statement's length and the logarithm of the count.
bool RefersToAny(std::string_view text, const StepTextStatement& statement, const std::vector<int>& numbers);

// Whether a type name as the file writes it is a solid model's, or one with
// at most two letters changed, added or left out; `damaged` tells which.
bool IsSolidTypeName(std::string_view name, bool& damaged);
