#pragma once
// What a STEP file's own text declares, read without Open CASCADE: its
// entity instances ("#12 = MANIFOLD_SOLID_BREP(...);") with their lines and
// what they refer to, so that every entity and statement a message names
// can be found in the file, and a statement Open CASCADE could not read at
// all is still known for what it was.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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
    // A solid model entity (MANIFOLD_SOLID_BREP, BREP_WITH_VOIDS,
    // FACETED_BREP, alone or in a complex instance), or one whose type name
    // is one of them with at most two letters changed, added or left out (a
    // control byte among them): nameDamaged.
    bool solid = false;
    bool nameDamaged = false;
    // Written as the exchange structure's grammar has it: "#N = " and a
    // record, or a list of records, each a keyword and its parameters in
    // parentheses (strings, numbers, enumerations, references, $, *,
    // binaries, lists and typed parameters, separated by commas), comments
    // between the tokens.
    bool wellFormed = false;
};

struct StepTextScan {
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
    // The numbers of the nearest statements before and after statements[at]
    // that have one (looking at most 16 statements each way); 0 for none.
    std::pair<int, int> NeighbourNumbers(std::size_t at) const;
    // The statement that holds the line: the last one beginning at or
    // before it; null when none does.
    const StepTextStatement* StatementAt(int line) const;
    // The statement of entity #number; null when the text holds none.
    const StepTextStatement* Find(int number) const;
};

// The text as Open CASCADE is given it: every entity number defined by one
// statement. (Its reader slows with each number defined twice, in
// proportion to the whole file.) Where the text defines a number more than
// once, one of those statements keeps it: the one that best follows the
// numbers of the statements around it (writers number their statements in
// increasing order, so a number a bad disk or an edit put on a statement is
// out of that order), the first of them on a tie. Every other one is given
// a number the text neither defines nor refers to: it is still read (a
// solid among them is counted, and named at its own line), and every
// reference to the number reaches the statement that keeps it. Only the
// digits of those heads change: lines and everything else stay as written.
struct StepSingleNumbers {
    // The copy; empty when the text defines every number once (the text
    // itself serves).
    std::string text;
    // The statements that define a number another one defines too (indices
    // into the scan's statements), by number, then in the order of the text.
    struct Doubled {
        std::size_t statement = 0;
        int label = 0;      // the number the copy gives it
        bool kept = false;  // it keeps its number
    };
    std::vector<Doubled> doubled;

    // The number the copy gives the statement (of the scan's statements);
    // its own when it is not renumbered.
    int LabelOf(const StepTextScan& scan, std::size_t statement) const;
    // The statement the copy gives the number; null when none does.
    const StepTextStatement* StatementOf(const StepTextScan& scan, int label) const;

private:
    friend StepSingleNumbers SingleNumbers(std::string_view text, const StepTextScan& scan);
    std::unordered_map<std::size_t, int> labelOf_;      // of the doubled statements
    std::unordered_map<int, std::size_t> statementOf_;  // by label, of the doubled statements
};

// The copy of a scanned text in which each entity number is defined once.
// Time in proportion to the text.
StepSingleNumbers SingleNumbers(std::string_view text, const StepTextScan& scan);

// Scans the text of a STEP file (ISO 10303-21): statements end at ';'
// outside quoted strings and comments. Time and memory in proportion to
// the text.
StepTextScan ScanStepText(std::string_view text);

// The entities #N the statement refers to, within the text it was scanned
// from (its own head aside; strings and comments are no reference), in the
// order of the text. Time in proportion to the statement's length.
std::vector<int> ReferencesOf(std::string_view text, const StepTextStatement& statement);

// Whether the statement refers to one of the entities whose numbers are
// given in increasing order.
bool RefersToAny(std::string_view text, const StepTextStatement& statement, const std::vector<int>& numbers);

// Whether a type name as the file writes it is a solid model's, or one with
// at most two letters changed, added or left out; `damaged` tells which.
bool IsSolidTypeName(std::string_view name, bool& damaged);
