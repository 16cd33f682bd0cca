/*
 * Feeds small ASCII STL texts to ReadAsciiStl and checks the faces, the success flag and the exact
 * error text, line number included. Most tests go through Read, which writes the text to a scratch
 * file and hands back what the reader left; the tables name each case so that a failure can be
 * traced to it. One test drives AsciiStlLexer alone, token by token, because the reader's error
 * lines rest on its line count. The last test swaps the translate function, which other reads
 * share, and has to put it back.
 */
#include "rv/ascii_stl.h"
#include "rv/ascii_stl_lexer.h"
#include "rv/face.h"
#include "rv/str.h"
#include "rv/translate.h"

#include "support/comma_locale.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <limits>

namespace ascii_stl_test {

namespace {

using rv::test::ScratchDir;

const char* const kFacet =
    "  facet normal 0 0 1\n"
    "    outer loop\n"
    "      vertex 0 0 0\n"
    "      vertex 1 0 0\n"
    "      vertex 0 1 0\n"
    "    endloop\n"
    "  endfacet\n";

// What one read left behind. The faces are kept on failure too, since the reader hands over the
// facets it finished before the error.
struct ReadResult {
    bool ok = false;
    std::vector<CFace> faces;
    std::string error;
};

// Writes the text to a scratch file of its own and reads it back. Every call starts with an empty
// face list and an empty error, so no case sees the remains of another.
ReadResult Read(const std::string& text)
{
    ScratchDir dir;
    const std::string path = dir.Write("part.stl", text);
    ReadResult r;
    std::wstring error;
    r.ok = ReadAsciiStl(ToWide(path).c_str(), r.faces, error);
    r.error = ToNarrow(error);
    return r;
}

// Compares without a tolerance: a parsed number has to become the very float that the compiler
// makes of the same literal.
bool Same(const Pointf& p, float x, float y, float z)
{
    return p.IsEqualExact(Pointf(x, y, z));
}

TEST(ReadAsciiStl, AcceptedFiles)
{
    struct Case {
        const char* why;
        std::string text;
        // Only the count differs between cases: every facet in the table is the same triangle with
        // the same normal, so the loop below can check all faces against one set of values.
        std::size_t faces;
    };
    // Tolerated input gives no error, even where facets are lost. The truncated file ends in
    // "vertex 1 2", a vertex one number short, yet the read succeeds with the one finished facet.
    // Keywords run together, as in "facetnormal", are accepted as well.
    const Case cases[] = {
        {"one facet", std::string("solid part\n") + kFacet + "endsolid part\n", 1},
        {"capitals",
         "SOLID PART\n FACET NORMAL 0 0 1\n OUTER LOOP\n VERTEX 0 0 0\n VERTEX 1 0 0\n VERTEX 0 1 0\n ENDLOOP\n"
         " ENDFACET\nENDSOLID PART\n",
         1},
        {"carriage returns and blank lines",
         "solid\r\n\r\n  facet normal 0 0 1\r\n outer loop\r\n\r\n vertex 0 0 0\r\n vertex 1 0 0\r\n"
         " vertex 0 1 0\r\n endloop\r\n endfacet\r\nendsolid\r\n",
         1},
        {"several tokens on one line", "solid\nfacet normal 0 0 1 outer loop vertex 0 0 0 vertex 1 0 0\n"
                                       "vertex 0 1 0 endloop endfacet endsolid",
         1},
        {"no separators after keywords", "facetnormal 0 0 1 outerloop\n", 0},
        {"missing endsolid", std::string("solid\n") + kFacet + kFacet, 2},
        {"truncated last facet", std::string("solid\n") + kFacet + "facet normal 0 0 1\nouter loop\nvertex 1 2",
         1},
        {"no facet at all", "solid empty\nendsolid empty\n", 0},
        {"empty file", "", 0},
        {"four vertices", "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
                          "vertex 7 7 7\nendloop\nendfacet\n",
         1},
        {"last line without a line feed", std::string("solid\n") + kFacet + "endsolid", 1},
        {"a carriage return inside a keyword", "solid\nfacet normal 0 0 1\nouter loop\nver\rtex 0 0 0\n"
                                               "vertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const ReadResult r = Read(c.text);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.error, "");
        ASSERT_EQ(r.faces.size(), c.faces);
        // In the case of four vertices this also shows which three count: the first three become
        // the corners, and 7 7 7 turns up nowhere.
        for (const CFace& f : r.faces) {
            EXPECT_TRUE(Same(f.p1, 0, 0, 0));
            EXPECT_TRUE(Same(f.p2, 1, 0, 0));
            EXPECT_TRUE(Same(f.p3, 0, 1, 0));
            EXPECT_TRUE(Same(f.normal, 0, 0, 1));
        }
    }
}

TEST(ReadAsciiStl, NumbersWhateverTheLocale)
{
    // Stays in force for the whole test. A parser that took the decimal sign from the locale would
    // stop at the point and read 0.3 as 0.
    rvtest::CommaLocale comma;
    // Covers the ways to write a number: no digit before the point (.5), none after it (1.), a
    // plus sign, and exponents with either letter, so 2.0E+2 has to give 200.
    const ReadResult r = Read(
        "solid\nfacet normal 0.3 -0.4 5e-1\nouter loop\n"
        "vertex 1 -2 .5\n"
        "vertex -0.25 1.5e-3 2.0E+2\n"
        "vertex 1e5 +3 1.\n"
        "endloop\nendfacet\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.faces.size(), 1u);
    const CFace& f = r.faces[0];
    EXPECT_TRUE(Same(f.p1, 1, -2, 0.5f));
    EXPECT_TRUE(Same(f.p2, -0.25f, 1.5e-3f, 200));
    EXPECT_TRUE(Same(f.p3, 1e5f, 3, 1));
    // The length of this normal is about 0.71; scaled to unit length its first number would be
    // about 0.42 and the check would fail.
    EXPECT_TRUE(Same(f.normal, 0.3f, -0.4f, 0.5f));  // as written, not normalised
}

TEST(ReadAsciiStl, ErrorsNameTheLine)
{
    const std::string head = "solid\nfacet normal 0 0 1\nouter loop\n";  // lines 1-3
    struct Case {
        const char* why;
        std::string text;
        std::string error;
        // Facets finished before the error stay in the list although the read returns false, so a
        // caller who wants all or nothing has to clear it.
        std::size_t facesBefore;
    };
    const Case cases[] = {
        {"a sixth vertex", head + "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nvertex 0 0 0\nvertex 0 0 0\n"
                                  "vertex 0 0 0\n",
         "ASCII STL Error on line:9\nToo many VERTEX entries", 0},
        {"a fourth number", head + "vertex 0 0 0\nvertex 1 2 3 4\n",
         "ASCII STL Error on line:5\nToo many numbers defined", 0},
        {"facet without outer loop", "solid\nfacet normal 0 0 1\n\nvertex 0 0 0\n",
         "ASCII STL Error on line:4\nToo many VERTEX entries", 0},
        {"decimal comma", head + "vertex 0 0 0\nvertex 1,5 0 0\n", "ASCII STL Error on line:5\nLexing error", 0},
        {"a vertex with two numbers", head + "vertex 0 0 0\nvertex 1 2\nvertex 0 1 0\n",
         "ASCII STL Error on line:5\nToo few numbers defined", 0},
        {"the last vertex with one number", std::string(kFacet) + head + "vertex 0 0 0\nvertex 1 0 0\n"
                                                                         "vertex 0\nendloop\n",
         "ASCII STL Error on line:13\nToo few numbers defined", 1},
        {"numbers dropped by a word", head + "vertex 0 0 0\nvertex 1 abc 0\nvertex 0 1 0\n",
         "ASCII STL Error on line:5\nToo few numbers defined", 0},
        {"a normal with two numbers", "solid\nfacet normal 0 1\nouter loop\n",
         "ASCII STL Error on line:2\nToo few numbers defined", 0},
        {"a facet of two vertices", std::string(kFacet) + head + "vertex 0 0 0\nvertex 1 0 0\nendloop\n\nendfacet\n",
         "ASCII STL Error on line:15\nToo few VERTEX entries", 1},
        {"a number without a keyword", "solid\nfacet 0 0 1\n",
         "ASCII STL Error on line:2\nNumber without VERTEX or NORMAL", 0},
        {"blank lines count", "\n\n\nsolid\n\n" + std::string(kFacet) + "\n\nvertex 1 2 3 4\n",
         "ASCII STL Error on line:15\nToo many numbers defined", 1},
        {"a number beyond the double range", std::string(kFacet) + head + "vertex 0 0 0\nvertex 1e999 0 0\n",
         "ASCII STL Error on line:12\nNot a finite number", 1},
        {"a negative one", head + "vertex 0 -1.5e400 0\n", "ASCII STL Error on line:4\nNot a finite number", 0},
        {"beyond single precision", head + "vertex 0 0 3.5e38\n", "ASCII STL Error on line:4\nNot a finite number",
         0},
        {"a normal beyond it", "solid\nfacet normal 0 -1e39 0\n", "ASCII STL Error on line:2\nNot a finite number",
         0},
        {"nan in a vertex", head + "vertex 0 0 0\nvertex 1 0 nan\n", "ASCII STL Error on line:5\nNot a finite number",
         0},
        {"a normal of -nan, as some writers give degenerate facets", "solid\nfacet normal -nan -nan -nan\n",
         "ASCII STL Error on line:2\nNot a finite number", 0},
        {"inf in capitals", head + "vertex INF 0 0\n", "ASCII STL Error on line:4\nNot a finite number", 0},
        {"infinity", head + "vertex 0 Infinity 0\n", "ASCII STL Error on line:4\nNot a finite number", 0},
        {"a word that starts like one is still a word", head + "vertex 0 nano 0\n",
         "ASCII STL Error on line:4\nToo few numbers defined", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const ReadResult r = Read(c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        // Checked after a failure as well, so that a half-read facet is never added to the list.
        EXPECT_EQ(r.faces.size(), c.facesBefore);
    }
}

TEST(ReadAsciiStl, LineNumbersHaveNoDigitGrouping)
{
    rvtest::CommaLocale comma;
    const ReadResult r = Read(std::string(1233, '\n') + "#\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "ASCII STL Error on line:1234\nLexing error");
}

TEST(ReadAsciiStl, FilesThatCannotBeRead)
{
    ScratchDir dir;
    std::vector<CFace> faces;
    std::wstring error;
    // Calls the reader directly, since Read would create the file first. A file that cannot be
    // opened gets a bare message without a line.
    EXPECT_FALSE(ReadAsciiStl(ToWide(dir.File("missing.stl")).c_str(), faces, error));
    EXPECT_EQ(error, L"Cannot open file");
    // A directory opens but cannot be read: the read ends instead of waiting
    // for an end of file.
    error.clear();
    EXPECT_FALSE(ReadAsciiStl(ToWide(dir.Path()).c_str(), faces, error));
    EXPECT_EQ(error, L"ASCII STL Error on line:0\nFile read error");
}

TEST(AsciiStlLexer, TokensAsTheTableOfPatternsGivesThem)
{
    ScratchDir dir;
    // Keywords need no blank after them, and numbers are split by the longest match: "-1..5" is
    // "-1." and then ".5". In "1e" no exponent follows, so 1 is the number and "e" starts a word.
    const std::string path = dir.Write("tokens.stl",
                                       "solid  my part 1\n"
                                       "facetNormal-1..5 1e 2E+\n"
                                       "outer  loop\n"
                                       "OUTER\tLOOP endloops ending endsolidx\n"
                                       "- +7 _x\n"
                                       "+inf -Infinity infinityx 1\n"
                                       "!\n");
    using T = StlTokenType;
    struct Expected {
        T type;
        double value;
        // For a word this is the rest of the line after it, not the word itself: "- +7 _x" gives
        // "+7 _x". Solid carries its name here, and Error its message.
        const char* text;
        int line;
    };
    // "endloops" is the keyword followed by a word "s", whose text is "ending endsolidx".
    // "infinityx" is treated the other way: it is one word and gives no number.
    const Expected expected[] = {
        {T::Solid, 0, "my part 1", 1},
        {T::Facet, 0, "", 2},
        {T::Normal, 0, "", 2},
        {T::Number, -1, "", 2},
        {T::Number, 0.5, "", 2},
        {T::Number, 1, "", 2},
        {T::Word, 0, "2E+", 2},  // "e" is a word that takes the rest of the line
        {T::Word, 0, "loop", 3},  // two blanks: no outer loop keyword
        {T::OuterLoop, 0, "", 4},
        {T::EndLoop, 0, "", 4},
        {T::Word, 0, "ending endsolidx", 4},
        {T::Word, 0, "+7 _x", 5},
        {T::Number, std::numeric_limits<double>::infinity(), "", 6},
        {T::Number, -std::numeric_limits<double>::infinity(), "", 6},
        {T::Word, 0, "1", 6},  // a word that merely starts with "infinity"
        {T::Error, 0, "Lexing error", 7},
    };
    AsciiStlLexer lexer;
    ASSERT_TRUE(lexer.Open(ToWide(path)));
    // One token is reused for all calls, so the lexer has to reset it each time: Facet must not
    // keep the text "my part 1", nor the word after the number 1 its value.
    StlToken token;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.line);
        ASSERT_TRUE(lexer.NextToken(token));
        EXPECT_EQ(token.type, e.type);
        EXPECT_EQ(token.value, e.value);
        EXPECT_EQ(token.text, e.text);
        // The count is the line of the token just returned; the line feed that ends it is not yet
        // counted.
        EXPECT_EQ(lexer.LineCount(), e.line);
    }
    // The error itself came as a token with a true result. False means that nothing is left, and
    // ReadFailed then tells a plain end of file from a failed read.
    EXPECT_FALSE(lexer.NextToken(token));
    EXPECT_FALSE(lexer.ReadFailed());
}

}  // namespace

namespace {

// Looks up the line prefix and the reason as two separate texts, the way the reader asks for them.
// Texts it does not know come back unchanged.
std::wstring German(const char* text)
{
    const std::string t = text;
    if (t == "ASCII STL Error on line:") return L"ASCII-STL-Fehler in Zeile:";
    if (t == "Too many numbers defined") return L"Zu viele Zahlen";
    // A trap: this text shows up in the result if the reader ever passes the lexing error to the
    // translate function.
    if (t == "Lexing error") return L"NOT TO BE USED";
    return ToWide(t);
}

TEST(ReadAsciiStl, MessagesAreTranslatedExceptTheLexingError)
{
    rv::SetTranslateFunction(&German);
    const ReadResult tooMany = Read("solid\nfacet normal 0 0 1 2\n");
    const ReadResult lexing = Read("solid\n#\n");
    // Has to be undone before the test ends: the other tests compare untranslated messages and
    // would fail if they ran later with German still set.
    rv::SetTranslateFunction(nullptr);
    EXPECT_EQ(tooMany.error, "ASCII-STL-Fehler in Zeile:2\nZu viele Zahlen");
    EXPECT_EQ(lexing.error, "ASCII-STL-Fehler in Zeile:2\nLexing error");
}

}  // namespace

}  // namespace ascii_stl_test
