#pragma once
// What a STEP file's own text declares, read without Open CASCADE: its
// entity instances ("#12 = MANIFOLD_SOLID_BREP(...);") with their lines,
// so that a solid whose type name a bad disk damaged is still counted and
// every entity a message names can be found in the file.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// An entity instance of the text.
struct StepTextEntity {
    int number = 0;  // the N of #N
    int line = 0;    // 1-based line of its "#N"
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
    // Every entity by number, for LineOf.
    std::vector<std::pair<int, int>> linesByNumber;
    // The line of the text's last character that is not blank (where a text
    // cut short stops); 0 for a blank text.
    int lines = 0;

    // The line of entity #number; 0 when the text holds none.
    int LineOf(int number) const;
};

// Scans the text of a STEP file (ISO 10303-21): statements end at ';'
// outside quoted strings and comments. Time and memory in proportion to
// the text.
StepTextScan ScanStepText(std::string_view text);

// Whether a type name as the file writes it is a solid model's, or one with
// at most two letters changed, added or left out; `damaged` tells which.
bool IsSolidTypeName(std::string_view name, bool& damaged);
