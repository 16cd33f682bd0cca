/*
 * Splits the text of a STEP file into statements and notes for each its number, line, byte range,
 * whether it names a solid and whether it fits the grammar. ScanStepText walks the text once and
 * hands every finished statement to a lambda, which reads the head and the type names and runs
 * Grammar over the whole. The scan holds byte offsets rather than text, so ReferencesOf,
 * RefersToAny and SingleNumbers must be given the very text that was scanned. Lookups by number
 * rely on the sort that ends the scan, lookups by line on the statements standing in text order.
 * SingleNumbers uses both the scan and the references to write a copy in which no number is
 * defined twice.
 */
#include "step/step_text_scan.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr std::array<std::string_view, 3> kSolidTypes = {"MANIFOLD_SOLID_BREP", "BREP_WITH_VOIDS", "FACETED_BREP"};

// The edit distance of a and b (changes, insertions, deletions), or
// limit + 1 when it is more than limit.
int EditDistanceWithin(std::string_view a, std::string_view b, int limit)
{
    const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
    // The distance is at least the difference in length, so a name of 8 letters against
    // FACETED_BREP (12) with limit 2 returns 3 without filling a table.
    if (std::abs(n - m) > limit) return limit + 1;
    // Only two rows of the distance table are kept: previous[j] is the distance from the first i -
    // 1 letters of a to the first j of b, current[j] the same for i letters.
    std::vector<int> previous(static_cast<std::size_t>(m) + 1), current(previous.size());
    for (int j = 0; j <= m; ++j) previous[static_cast<std::size_t>(j)] = j;
    for (int i = 1; i <= n; ++i) {
        current[0] = i;
        int best = current[0];
        for (int j = 1; j <= m; ++j) {
            const auto J = static_cast<std::size_t>(j);
            current[J] = std::min({previous[J] + 1, current[J - 1] + 1,
                                   previous[J - 1] + (a[static_cast<std::size_t>(i - 1)] != b[J - 1] ? 1 : 0)});
            best = std::min(best, current[J]);
        }
        // The smallest value of a row never falls from one row to the next, so once it exceeds the
        // limit the final distance does too.
        if (best > limit) return limit + 1;
        std::swap(previous, current);
    }
    // After the last swap the finished row is in previous; with an empty a it is still the
    // starting row, which gives m.
    return std::min(previous[static_cast<std::size_t>(m)], limit + 1);
}

bool IsKeyword(std::string_view name)
{
    // Stricter than Grammar::Keyword, which also takes small letters and a leading '!' or '_': a
    // statement can be well formed and still supply firstBadName.
    if (name.empty() || !(name[0] >= 'A' && name[0] <= 'Z')) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Whether a statement's head "#N =" begins at `at` (after blanks).
bool HeadFollows(std::string_view text, std::size_t at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    if (at >= text.size() || text[at] != '#') return false;
    std::size_t k = at + 1;
    while (k < text.size() && text[k] >= '0' && text[k] <= '9') ++k;
    // At least one digit must stand between '#' and '=', so "# =" is no head.
    if (k == at + 1) return false;
    while (k < text.size() && (text[k] == ' ' || text[k] == '\t')) ++k;
    return k < text.size() && text[k] == '=';
}

// The type names of an instance's right-hand side: one for a simple
// instance ("NAME(...)"), those of its parts for a complex one
// ("(NAME1(...) NAME2(...))").
std::vector<std::string_view> TypeNames(std::string_view rhs)
{
    std::vector<std::string_view> names;
    rhs = Trimmed(rhs);
    if (rhs.empty()) return names;
    // Without a '(' find gives npos and substr then takes the whole side as the name.
    if (rhs.front() != '(') {
        const std::size_t open = rhs.find('(');
        names.push_back(Trimmed(rhs.substr(0, open)));
        return names;
    }
    // In a complex instance the part names stand at depth 1, and their parameters at depth 2 or
    // more. For "(A(#1) B(C(2)))" this yields A and B; C begins at depth 2 and is passed over.
    int depth = 0;
    bool quoted = false;
    std::size_t nameStart = std::string_view::npos;
    for (std::size_t i = 0; i < rhs.size(); ++i) {
        const char c = rhs[i];
        if (c == '\'') quoted = !quoted;
        // Parentheses inside a string must not change the depth. A doubled quote toggles twice and
        // so leaves the state as it was.
        if (quoted) continue;
        if (c == '(') {
            if (depth == 1 && nameStart != std::string_view::npos)
                names.push_back(Trimmed(rhs.substr(nameStart, i - nameStart)));
            nameStart = std::string_view::npos;
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (depth == 1 && nameStart == std::string_view::npos && !IsBlank(c)) {
            nameStart = i;
        }
    }
    return names;
}

// Whether a statement is written as the exchange structure's grammar has
// it (ISO 10303-21): "#N = " and a record, or "(" records ")", each record a
// keyword and its parameters in parentheses; comments and blanks between
// the tokens. Lenient where a reader is: keywords and enumerations in any
// letter case, an exponent without a decimal point.
class Grammar {
public:
    // Keeps a view only, so the text has to outlive the checker.
    explicit Grammar(std::string_view text) : s_(text) {}

    bool Statement()
    {
        Blanks();
        if (!Take('#') || !Digits()) return false;
        Blanks();
        if (!Take('=')) return false;
        Blanks();
        if (Take('(')) {
            Blanks();
            // At least one record is required, so "#1=()" fails. At the end of the text Record
            // fails, which also ends the loop when the ')' is lacking.
            do {
                if (!Record()) return false;
                Blanks();
            } while (!At(')'));
            ++i_;
        } else if (!Record()) {
            return false;
        }
        Blanks();
        // The whole statement must be used up: anything left after the record, such as a second
        // ')', makes it malformed. The closing ';' is not part of the text passed in.
        return i_ == s_.size();
    }

private:
    // Lists within lists are no deeper in any file a program writes; a
    // damaged text could otherwise nest without end.
    static constexpr int kDeepest = 64;

    bool At(char c) const { return i_ < s_.size() && s_[i_] == c; }
    bool Take(char c)
    {
        if (!At(c)) return false;
        ++i_;
        return true;
    }
    static bool Letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
    static bool Digit(char c) { return c >= '0' && c <= '9'; }
    bool Digits()
    {
        const std::size_t from = i_;
        while (i_ < s_.size() && Digit(s_[i_])) ++i_;
        return i_ > from;
    }
    void Blanks()
    {
        for (;;) {
            while (i_ < s_.size() && IsBlank(s_[i_])) ++i_;
            if (!(At('/') && i_ + 1 < s_.size() && s_[i_ + 1] == '*')) return;
            const std::size_t close = s_.find("*/", i_ + 2);
            // An unclosed comment swallows the rest, so whatever token is still due then fails.
            i_ = close == std::string_view::npos ? s_.size() : close + 2;
        }
    }
    bool Keyword()
    {
        Take('!');  // a user-defined keyword
        if (i_ >= s_.size() || !Letter(s_[i_])) return false;
        while (i_ < s_.size() && (Letter(s_[i_]) || Digit(s_[i_]))) ++i_;
        return true;
    }
    // A keyword and its parameters: "NAME(a, b, ...)".
    bool Record()
    {
        if (!Keyword()) return false;
        Blanks();
        return List(0);
    }
    // "(" parameters separated by commas ")", perhaps none.
    bool List(int depth)
    {
        // Parameter passes depth + 1 for every inner list or typed parameter, so this check bounds
        // the recursion, and with it the stack a damaged text can use.
        if (depth > kDeepest || !Take('(')) return false;
        Blanks();
        if (Take(')')) return true;
        for (;;) {
            // A comma must be followed by a parameter: "(1,)" fails here, while "()" has already
            // returned.
            if (!Parameter(depth)) return false;
            Blanks();
            if (Take(')')) return true;
            if (!Take(',')) return false;
            Blanks();
        }
    }
    bool Parameter(int depth)
    {
        if (i_ >= s_.size()) return false;
        const char c = s_[i_];
        if (c == '$' || c == '*') return ++i_, true;
        if (c == '#') return ++i_, Digits();
        if (c == '(') return List(depth + 1);
        if (c == '\'') {
            // A string: '' within it is one quote.
            for (++i_; i_ < s_.size(); ++i_)
                if (s_[i_] == '\'' && !(i_ + 1 < s_.size() && s_[i_ + 1] == '\'')) return ++i_, true;
                else if (s_[i_] == '\'') ++i_;
            // The text ended before the closing quote.
            return false;
        }
        if (c == '"') {
            ++i_;
            while (i_ < s_.size() && (Digit(s_[i_]) || (s_[i_] >= 'A' && s_[i_] <= 'F'))) ++i_;
            return Take('"');
        }
        if (c == '.') {
            ++i_;
            const std::size_t from = i_;
            while (i_ < s_.size() && (Letter(s_[i_]) || Digit(s_[i_]))) ++i_;
            // The name between the dots cannot be empty: ".T." passes, ".." does not.
            return i_ > from && Take('.');
        }
        if (c == '+' || c == '-' || Digit(c)) {
            if (!Digit(c)) ++i_;
            if (!Digits()) return false;
            // Digits after the point are optional, so the result is ignored: "1." and "1.E-5" both
            // pass. Digits before the point are required.
            if (Take('.')) Digits();
            if (At('E') || At('e')) {
                ++i_;
                if (At('+') || At('-')) ++i_;
                if (!Digits()) return false;
            }
            return true;
        }
        // A typed parameter: "NAME(parameter)".
        if (!Keyword()) return false;
        Blanks();
        if (depth > kDeepest || !Take('(')) return false;
        Blanks();
        // Exactly one parameter is taken: "NAME(2.5)" passes, "NAME(1,2)" fails at the comma.
        if (!Parameter(depth + 1)) return false;
        Blanks();
        return Take(')');
    }

    std::string_view s_;
    // The next byte to read. It only moves forward, and a method that fails may leave it past what
    // it tried, so a false has to end the whole check.
    std::size_t i_ = 0;
};

// How far a statement's number is from following the number of the
// statement before it and being followed by that of the one after it
// (those that have one, see NeighbourNumbers): 0 for a statement numbered
// as writers number them.
std::int64_t OutOfOrder(const StepTextScan& scan, std::size_t at)
{
    const std::int64_t number = scan.statements[at].number;
    const auto [before, after] = scan.NeighbourNumbers(at);
    // Between neighbours 10 and 12 the number 11 scores 0 + 0, while 50 scores 39 + 39 = 78. A
    // side without a neighbour adds nothing.
    return (before != 0 ? std::abs(number - before - 1) : 0) + (after != 0 ? std::abs(after - number - 1) : 0);
}

}  // namespace

bool IsSolidTypeName(std::string_view name, bool& damaged)
{
    // Exact names are tried against all three types before any near match, so an intact name is
    // never reported as damaged. When nothing matches, the flag is left untouched.
    for (const std::string_view solid : kSolidTypes) {
        if (name == solid) {
            damaged = false;
            return true;
        }
    }
    for (const std::string_view solid : kSolidTypes) {
        if (EditDistanceWithin(name, solid, 2) <= 2) {
            damaged = true;
            return true;
        }
    }
    return false;
}

int StepTextScan::LineOf(int number) const
{
    const StepTextStatement* statement = Find(number);
    return statement ? statement->line : 0;
}

std::pair<int, int> StepTextScan::NeighbourNumbers(std::size_t at) const
{
    // The bound keeps the cost of each call fixed even in a long run of statements with damaged
    // heads.
    constexpr std::size_t kNeighbours = 16;
    std::pair<int, int> around{0, 0};
    for (std::size_t k = at; k-- > 0 && at - k <= kNeighbours;)
        if (statements[k].number != 0) {
            around.first = statements[k].number;
            break;
        }
    for (std::size_t k = at + 1; k < statements.size() && k - at <= kNeighbours; ++k)
        if (statements[k].number != 0) {
            around.second = statements[k].number;
            break;
        }
    return around;
}

const StepTextStatement* StepTextScan::Find(int number) const
{
    // Finds the first index whose number is not below the one sought. Among statements sharing a
    // number that is the first in the text, since the sort is stable.
    const auto it = std::lower_bound(byNumber.begin(), byNumber.end(), number,
                                     [&](std::size_t i, int n) { return statements[i].number < n; });
    return it != byNumber.end() && statements[*it].number == number ? &statements[*it] : nullptr;
}

const StepTextStatement* StepTextScan::StatementAt(int line) const
{
    const auto it = std::upper_bound(statements.begin(), statements.end(), line,
                                     [](int l, const StepTextStatement& s) { return l < s.line; });
    return it == statements.begin() ? nullptr : &*(it - 1);
}

std::vector<int> ReferencesOf(std::string_view text, const StepTextStatement& statement)
{
    std::string_view s = text.substr(statement.begin, statement.end - statement.begin);
    // Only digits and blanks can precede the '=' of a valid head, so the first '=' found is the
    // head's own.
    if (statement.number != 0) s.remove_prefix(s.find('=') + 1);  // past the head "#N ="
    std::vector<int> numbers;
    bool quoted = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\'') quoted = !quoted;
        if (quoted) continue;
        if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const std::size_t close = s.find("*/", i + 2);
            if (close == std::string_view::npos) break;
            // Lands on the comment's closing '/', which the loop's increment then passes.
            i = close + 1;
            continue;
        }
        if (s[i] != '#') continue;
        // Digits are added only while the number is below 100,000,000, so it stays at nine digits
        // at most and cannot overflow an int.
        int number = 0;
        std::size_t k = i + 1;
        while (k < s.size() && s[k] >= '0' && s[k] <= '9' && number < 100'000'000) number = number * 10 + (s[k++] - '0');
        if (k > i + 1) numbers.push_back(number);
        i = k - 1;
    }
    return numbers;
}

bool RefersToAny(std::string_view text, const StepTextStatement& statement, const std::vector<int>& numbers)
{
    for (const int number : ReferencesOf(text, statement))
        if (std::binary_search(numbers.begin(), numbers.end(), number)) return true;
    return false;
}

StepTextScan ScanStepText(std::string_view text)
{
    StepTextScan scan;
    int line = 1;
    std::size_t start = 0;  // of the statement being read
    int startLine = 1;
    bool quoted = false, comment = false, begun = false, inData = false;
    // Called with the position just past the statement's last byte; start and startLine must still
    // be those of that statement.
    const auto statement = [&](std::size_t end) {
        const std::string_view s = text.substr(start, end - start);
        const std::string_view trimmed = Trimmed(s);
        if (trimmed == "DATA" || trimmed.starts_with("DATA(")) {
            inData = true;
            return;
        }
        if (trimmed == "ENDSEC") {
            inData = false;
            return;
        }
        // A lone ';' gives an empty statement; testing that first keeps front() valid. Outside
        // DATA only text beginning with '#' is recorded.
        if (s.empty() || (s.front() != '#' && !inData)) return;
        StepTextStatement found{0, startLine, start, end};
        // "#N =": the number and the type names after the "=".
        std::size_t i = s.front() == '#' ? 1 : 0;
        int number = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && number < 100'000'000) number = number * 10 + (s[i++] - '0');
        std::size_t equals = i;
        while (equals < s.size() && IsBlank(s[equals])) ++equals;
        // A number too long for the loop above leaves a digit where the '=' is expected, so the
        // head counts as damaged and the number stays 0.
        const bool head = s.front() == '#' && i > 1 && equals < s.size() && s[equals] == '=';
        if (head) found.number = number;
        // A damaged head still shows its type names after the first "=", or
        // from its first letter when it has none.
        std::size_t rhs = head ? equals + 1 : s.find('=');
        if (rhs == std::string_view::npos) {
            // For "#12 FACETED_BREP(...)", whose '=' is lost, the names are read from the F. If
            // neither a capital nor a '(' turns up, the rest is empty and yields no names.
            rhs = 0;
            while (rhs < s.size() && !(s[rhs] >= 'A' && s[rhs] <= 'Z') && s[rhs] != '(') ++rhs;
        } else if (!head) {
            ++rhs;
        }
        bool badName = false;
        for (const std::string_view name : TypeNames(s.substr(rhs))) {
            bool nameDamaged = false;
            // In a complex instance the first part that counts as a solid settles nameDamaged;
            // later parts are still checked as keywords.
            if (!found.solid && IsSolidTypeName(name, nameDamaged)) {
                found.solid = true;
                found.nameDamaged = nameDamaged;
            }
            if (!IsKeyword(name)) badName = true;
        }
        found.wellFormed = Grammar(s).Statement();
        if (head) {
            if (badName && scan.firstBadName.number == 0) scan.firstBadName = {number, startLine};
            // The size before the push below is the index this statement will get, so the order of
            // the two matters.
            scan.byNumber.push_back(scan.statements.size());
        }
        scan.statements.push_back(found);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            // A string may run on over lines, but a statement's head "#N ="
            // beginning the next line ends it there, and its statement: a
            // quote a bad disk made or lost damages its statement, not the
            // rest of the file (as Open CASCADE's reader takes it).
            if (quoted && HeadFollows(text, i + 1)) {
                quoted = false;
                if (begun) statement(i);
                begun = false;
                continue;
            }
        }
        // Comments and strings count too, as this comes before both are skipped.
        if (!IsBlank(c)) scan.lines = line;
        if (comment) {
            if (c == '*' && i + 1 < text.size() && text[i + 1] == '/') {
                comment = false;
                ++i;
            }
            continue;
        }
        if (!begun) {
            if (IsBlank(c)) continue;
            begun = true;
            start = i;
            startLine = line;
        }
        if (c == '\'') quoted = !quoted;
        if (quoted) continue;
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            comment = true;
            if (start == i) begun = false;  // a comment before the statement is no part of it
            ++i;
            continue;
        }
        // Text after the last ';' is never handed over, so a statement cut off by the end of the
        // file is not recorded.
        if (c == ';') {
            statement(i);
            begun = false;
        }
    }
    // Stable, so statements sharing a number stay in text order; Find and the tie rule in
    // SingleNumbers depend on it.
    std::stable_sort(scan.byNumber.begin(), scan.byNumber.end(), [&](std::size_t a, std::size_t b) {
        return scan.statements[a].number < scan.statements[b].number;
    });
    return scan;
}

int StepSingleNumbers::LabelOf(const StepTextScan& scan, std::size_t statement) const
{
    const auto it = labelOf_.find(statement);
    return it != labelOf_.end() ? it->second : scan.statements[statement].number;
}

const StepTextStatement* StepSingleNumbers::StatementOf(const StepTextScan& scan, int label) const
{
    const auto it = statementOf_.find(label);
    // The map must be asked first: for a number defined twice, Find would return the first
    // statement in the text, which need not be the one that kept it.
    return it != statementOf_.end() ? &scan.statements[it->second] : scan.Find(label);
}

StepSingleNumbers SingleNumbers(std::string_view text, const StepTextScan& scan)
{
    StepSingleNumbers single;
    const std::vector<std::size_t>& byNumber = scan.byNumber;
    // Equal numbers are neighbours in byNumber, so each pass takes one run of them, from i up to
    // j.
    for (std::size_t i = 0, j = 0; i < byNumber.size(); i = j) {
        const int number = scan.statements[byNumber[i]].number;
        j = i + 1;
        while (j < byNumber.size() && scan.statements[byNumber[j]].number == number) ++j;
        if (j - i == 1) continue;
        std::size_t keeper = i;
        // The strict comparison leaves the earliest statement as keeper on a tie.
        for (std::size_t k = i + 1; k < j; ++k)
            if (OutOfOrder(scan, byNumber[k]) < OutOfOrder(scan, byNumber[keeper])) keeper = k;
        for (std::size_t k = i; k < j; ++k) single.doubled.push_back({byNumber[k], number, k == keeper});
    }
    if (single.doubled.empty()) return single;
    // The new numbers are the smallest the text neither defines nor refers
    // to (as short as the text's own, within what its scan reads).
    std::vector<int> used;
    for (const StepTextStatement& statement : scan.statements) {
        // Statements without a number add 0, which does no harm as new numbers start at 1.
        used.push_back(statement.number);
        for (const int number : ReferencesOf(text, statement)) used.push_back(number);
    }
    std::sort(used.begin(), used.end());
    auto next = used.begin();
    int unused = 0;
    std::vector<const StepSingleNumbers::Doubled*> renumbered;
    for (StepSingleNumbers::Doubled& doubled : single.doubled) {
        if (!doubled.kept) {
            // Both used and unused only grow, so one walk serves all labels. With 1, 2, 2 and 4 in
            // use, the first label is 3 and the next 5.
            for (++unused; next != used.end() && *next <= unused; ++next)
                if (*next == unused) ++unused;
            doubled.label = unused;
            // These pointers reach into single.doubled, which must not grow from here on.
            renumbered.push_back(&doubled);
        }
        single.statementOf_[doubled.label] = doubled.statement;
        single.labelOf_[doubled.statement] = doubled.label;
    }
    // The heads' digits replaced, in the order of the text.
    std::sort(renumbered.begin(), renumbered.end(),
              [](const auto* a, const auto* b) { return a->statement < b->statement; });
    single.text.reserve(text.size() + 12 * renumbered.size());
    // Marks how far the text has been copied. It only moves forward, which is why the statements
    // had to be put in text order first.
    std::size_t copied = 0;
    for (const StepSingleNumbers::Doubled* doubled : renumbered) {
        const std::size_t digits = scan.statements[doubled->statement].begin + 1;  // past its "#"
        std::size_t end = digits;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        // In "#7=A();#7=B();" both statements score 1, the first keeps 7, and the copy reads
        // "#7=A();#1=B();".
        single.text.append(text.substr(copied, digits - copied));
        single.text.append(std::to_string(doubled->label));
        copied = end;
    }
    // New numbers may differ in length from the old ones, so the scan's byte offsets fit the
    // original text and not this copy; its lines fit both.
    single.text.append(text.substr(copied));
    return single;
}
