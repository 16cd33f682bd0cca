#pragma once
// Post: one post-processor configuration, the small text (*.con) that tells
// the G-code writer how a machine controller wants its program, and the
// template engine that expands it.
//
// A configuration is lines of KEY = VALUE: templates of G-code with tokens in
// square brackets ("FEED_RATE_MOVE = G1 [X] [Y] [Z] [F]"), number formats of
// the 28 variables ("FORMAT = [X|#|X|1.3]", see PostVar), the units, the line
// numbering, the comment marks, a description and the extension of the files
// written. Lines starting with ";" are comments. Configurations are written
// by hand and only read.
//
// Reading never throws: a failed read keeps its message, translated and
// naming the configuration line (counted from 1) and what is wrong there, in
// GetError, and answers false; the Post then holds what was read before the
// failing line and must not be used for output. Every read starts again from
// the defaults (Reset).
//
// A configuration is refused at the first line that:
// - holds a byte that cannot be in a text file (NUL, another control
//   character but the tab, DEL, a byte of no well-formed UTF-8 character;
//   a UTF-8 byte-order mark at the very start is read past); a comment,
//   which is never written, may be in any 8-bit encoding;
// - has no "=", an empty value, or a key the reader does not know (keys are
//   written in capitals, as listed in post_reader.cpp);
// - gives a second time a key that holds one value (UNITS, DESCRIPTION, an
//   arc template, a comment mark...) or a second FORMAT of one variable:
//   only the template keys that build lines (START, TOOLCHANGE...) and
//   WARNING may repeat;
// - holds, in a value written into the program (a template or a comment
//   mark), a character outside ASCII, a token that names no variable
//   ([FF]), a token that is not closed ([F), a "]" that closes none, or the
//   "|@" form of a text value ([FILENAME|@]);
// - holds text other than a comment (after ";") after a quoted value
//   (END = "M30" ; program end is M30 and a comment), or a G or M word with
//   blanks inside its number ("G2 0", which a controller reads as G20);
// - gives a line number setting that is not a whole number in its range, a
//   UNITS value that is no spelling of inch or millimetre ("mm", "inch",
//   "millimetres", "metric", "imperial"...), or a FORMAT whose text is no
//   variable format, names no variable, or has a scale that is not a
//   positive decimal number ("1.0", not "0", "-1", "l.0" or "1e3").
// Once every line is read, a configuration is refused that defines no
// FEED_RATE_MOVE or no UNITS (an empty one, or one of comments alone, is
// told as such), or whose templates select the other unit (G20 or G21)
// than its UNITS line; and one whose programs a controller would refuse or
// read as other moves, at the line at fault:
// - a move template that cannot print what its move sets: every rapid, feed
//   and arc template prints X and Y, every rapid, feed and retract template
//   Z, every arc template I and J, and the first feed (FIRST_FEED_RATE_MOVE,
//   else FEED_RATE_MOVE) and the first arc of each direction print F;
// - a template line that writes two words of one letter (two variables that
//   print one letter, or a letter written beside a variable that prints it),
//   told at the FORMAT line that gave a variable another's letter;
// - an END that ends no program (no M2, M30 or "%");
// - a template line longer than MaxProgramLineLength.
//
// Output: the G-code writer gives each value and move, already in the units
// of the configuration, and writes the text that comes back. The texts are
// the templates with their tokens expanded: [X] is the text of the variable
// X by its own rule (a modal one only after a change), [X|@] its present
// value whatever its mark, [N] the next line number, [FILENAME], [PATHNAME],
// [TOOLDESC], [CUTVIEWERTOOL] and [CUTVIEWERSTOCK] stored texts. Bracketed
// text that names nothing is written as it stands. A template of several
// lines gives several lines, each ending with a line feed. No line is longer
// than MaxProgramLineLength: the stored texts and a comment's text are
// shortened to fit, the template's own text never.
//
// A value that a variable cannot print (NaN, infinite, too long for its
// format; see PostVar), whether given with a move or with a setting, is an
// output fault; so is a feed rate (F, FC, FP) that its format writes as zero
// or more than RateTolerance away from the rate given, which a controller
// would refuse or cut at another speed. GetOutputError keeps the first fault
// until the next read (GetRateFault the rate, when a rate made it), and from
// then on every text operation gives an empty text, so that no line with a
// gap (or one that relies on the lost value) is written. A writer that finds
// GetOutputError non-empty must fail the program it was writing. A feed rate
// written at the nearest value its format prints, more than
// RateNoticeTolerance but at most RateTolerance away, is written and kept in
// GetRateNotices, for the user to be told after saving.
//
// A Post is used by one thread at a time.
#include "output/post_var.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class CTool;

// A feed rate as a configuration writes it.
struct WrittenRate {
    double rate = 0.0;   // the rate given, in the configuration's units per minute
    std::string word;    // its word as the program holds it ("F2.0"); empty when it cannot be printed
    double written = 0;  // the rate a controller reads from the word, in the same units
    // The written rate against the one given: written / rate - 1 (-1 for a
    // rate written as zero, 0.016 for one written 1.6 % faster).
    double Change() const { return rate != 0.0 ? written / rate - 1.0 : -1.0; }
};

class Post {
public:
    // Longest configuration line, in characters without its line end; a
    // longer one is refused before anything looks at it.
    static constexpr std::size_t MaxLineLength = 4096;
    // How far a written feed rate may be from the rate given: 5 %, what a
    // controller's feed override changes at a step. Farther, the program
    // fails: the rate needs a format with more decimals (or another unit).
    static constexpr double RateTolerance = 0.05;
    // How far a written feed rate may be from the rate given before the user
    // is told: 1 %.
    static constexpr double RateNoticeTolerance = 0.01;
    // Longest line of a program, in bytes without its line end: what
    // LinuxCNC reads (253 bytes with the line end, here CR LF; a longer line
    // is "Command too long"). A template may give no longer line, numbers
    // counted at their width for a value of -99999, texts ([TOOLDESC]) not at
    // all; the user's texts in a line (a comment's, [TOOLDESC], [FILENAME]...)
    // are shortened to keep it within (see ExpandLine).
    static constexpr std::size_t MaxProgramLineLength = 251;

    // The defaults; no configuration read.
    Post();

    // Back to the defaults: the 28 variables with their default formats,
    // empty templates but for CHANGERPM ("[S]\n") and COMMENT_END ("\n"),
    // comments off, line numbers from 10 by 2, no rotary axis, rates 0, home
    // at 0, no output fault. The units are not touched: only a UNITS line sets
    // them.
    void Reset();

    // Reads a configuration file (wide path; CR LF, and CR alone, end a line
    // as LF does).
    // True when it was read whole without error and defines FEED_RATE_MOVE and
    // UNITS.
    bool Load(const std::wstring& path);
    // Reads a configuration held in memory (a NUL-terminated text; null is an
    // empty one) by the same rules.
    bool LoadText(const char* text);
    // Redefines a default variable from the value of a FORMAT line; false,
    // with the error message set, for a text PostVar rejects or a name that is
    // no variable. "R" turns the rotary axis on.
    bool ParseFormat(const std::string& value);

    // The message of the last failed read; empty after a successful one.
    const std::wstring& GetError() const { return error_; }
    const std::string& GetDescription() const { return description_; }
    const std::string& GetFileExtension() const { return fileExtension_; }
    // Units of the G-code: 0 inch, 1 millimetre (before any UNITS line was
    // read: millimetre).
    int GetUnits() const { return units_; }
    bool HasRotaryAxis() const { return rotaryAxis_; }
    // Whether name is one of the 28 variables (exactly, with case).
    bool HasVariable(const std::string& name) const;
    // The variable's current unscaled value; false, with value untouched, for
    // a name that is no variable.
    bool GetVariable(const std::string& name, double& value) const;
    // The variable of that name with its format; null for a name that is no
    // variable.
    const PostVar* FindVariable(const std::string& name) const;
    // The id of a token's name: a variable's (0 to 27, N among them) or a
    // text value's (28 to 32: TOOLDESC, PATHNAME, FILENAME, CUTVIEWERTOOL,
    // CUTVIEWERSTOCK); -1 for a name that is neither (exactly, with case).
    static int TokenId(std::string_view name);

    // Header scanners for the post list: they read a configuration file
    // without a Post. Each looks at the trimmed lines that a quoted value
    // follows (KEY = "value", anything after the closing quote ignored); lines
    // longer than MaxLineLength are passed over.
    // The first DESCRIPTION's value, trimmed; false (with description empty)
    // when there is none or the file cannot be read.
    static bool ScanDescription(const std::wstring& path, std::string& description);
    // The same for FILE_EXTENSION, whose value must be letters, digits and
    // underscores only (so "nc" is found, ".nc" is not).
    static bool ScanFileExtension(const std::wstring& path, std::string& extension);
    // Every WARNING value, trimmed, in file order, each followed by a line
    // feed; empty when there is none or the file cannot be read.
    static std::string ScanWarning(const std::wstring& path);

    // ---- Values for the templates (output units) -----------------------------
    // The rates for the moves that follow (F takes them at the next move of
    // their kind); they print at once in FC, FP, FR. The feed and plunge rates
    // make the next move the first of its kind. Each returns the emptied line
    // buffer.
    const std::string& SetFeedRate(double rate);
    const std::string& SetPlungeRate(double rate);
    const std::string& SetRapidRate(double rate);
    // The height of RetractMove (SZ).
    void SetSafeZ(double z);
    // XH, YH, ZH.
    void SetHome(double x, double y, double z);
    // XMIN to ZMAX, and the stock size STOCKX to STOCKZ from them.
    void SetExtents(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax);
    void SetStockSize(double dx, double dy, double dz);
    // [CUTVIEWERSTOCK]: the stock's APT line.
    void SetStockText(const std::string& text);
    // [FILENAME], [PATHNAME]: the output file's name and folder.
    void SetFileName(const std::wstring& name);
    void SetPathName(const std::wstring& name);

    // ---- Texts to write ---------------------------------------------------------
    // Each expands one template into the line buffer and returns it; the text
    // is valid until the next text operation. Feed, rotary and arc lines whose
    // numeric tokens all came out empty (nothing changed) are dropped: their
    // text is empty. Every text is empty after an output fault.
    // START, with N restarted at the first line number.
    const std::string& StartText();
    const std::string& EndText();
    // A rapid to (x, y, z): RAPID_RATE_MOVE after a rapid, else the first
    // configured of FIRST_RAPID_RATE_MOVE, RAPID_RATE_MOVE,
    // FIRST_FEED_RATE_MOVE, FEED_RATE_MOVE.
    const std::string& RapidMove(double x, double y, double z);
    // Z to the safe height (forced): RETRACT_MOVE, else as a rapid (after
    // which a retract counts as a rapid).
    const std::string& RetractMove();
    // A feed along Z at the plunge rate: FIRST_FEED_RATE_MOVE, else
    // FEED_RATE_MOVE.
    const std::string& PlungeMove(double z);
    // A feed to (x, y, z): FEED_RATE_MOVE after a feed, else
    // FIRST_FEED_RATE_MOVE when configured.
    const std::string& FeedMove(double x, double y, double z);
    // The rotary axis to angle degrees (R, always printed), as a feed.
    const std::string& RotaryMove(double angle);
    // An arc in XY at the current Z to the end (x, y); (i, j) is the centre
    // minus the arc's start. CW_ARC_MOVE after a clockwise arc, else
    // FIRST_CW_ARC_MOVE when configured; likewise counter-clockwise.
    const std::string& ArcCW(double x, double y, double i, double j);
    const std::string& ArcCCW(double x, double y, double i, double j);
    // TOOLCHANGE with T (tool number), TP (the previous tool's number, 0 at
    // the first change), S (the tool's speed), TOOLDESC and CUTVIEWERTOOL.
    const std::string& ToolChangeText(const CTool& tool);
    // CHANGERPM with S = rpm; N restarts at the first line number.
    const std::string& SpindleSpeedText(int rpm);
    // COMMENT_START, the comment, COMMENT_END, expanded; empty when the
    // configuration has no comment marks. Control characters of the comment
    // (line feeds among them) become blanks, so that it stays on its line; a
    // comment too long for its line is cut ("...") to fit.
    const std::string& CommentText(const std::string& comment);

    // Whether both CW_ARC_MOVE and CCW_ARC_MOVE are configured.
    bool SupportsArcs() const { return !cw_.empty() && !ccw_.empty(); }
    // The text of the next line number; N then advances by the increment.
    std::string NextLineNumber();
    // Expands the tokens of line in place: first every [NAME] from left to
    // right, then every [NAME|@]. Inserted text is never searched again; a
    // [NAME|@] of a text value is removed and ends the expansion (false).
    // False when the line holds numeric variable tokens and all of them came
    // out empty; true otherwise.
    bool Expand(std::string& line);

    // The first output fault since the last read; empty when there was none.
    const std::wstring& GetOutputError() const { return outputError_; }
    // The rate the first output fault was about, when a feed rate made it;
    // rate 0 and an empty word otherwise.
    const WrittenRate& GetRateFault() const { return rateFault_; }
    // The feed rates written more than RateNoticeTolerance away from the rate
    // given (and no more than RateTolerance), each once, in the order first
    // written; since the last read.
    const std::vector<WrittenRate>& GetRateNotices() const { return rateNotices_; }
    // How F writes a feed rate (in the configuration's units per minute).
    WrittenRate WriteRate(double rate) const;
    // Whether a written rate is one a controller may run for the rate given:
    // not zero, and within RateTolerance of the rate.
    static bool RateHolds(const WrittenRate& written);
    // Whether it is written within RateNoticeTolerance: nothing to tell.
    static bool RateExact(const WrittenRate& written);

private:
    // The kind of the last move: it picks the FIRST_ templates and decides
    // whether F prints again. A rotary move counts as a feed.
    enum class MoveKind { None, Rapid, Feed, Retract, Plunge, ArcCW, ArcCCW };

    // The variables, in the order of their names in post.cpp.
    enum class VarId : int {
        I, J, X, Y, Z, F, FR, FP, FC, N, XH, YH, ZH, RH, S, SZ, T, TP, R,
        XMIN, XMAX, YMIN, YMAX, ZMIN, ZMAX, STOCKX, STOCKY, STOCKZ,
    };
    static constexpr std::size_t kVarCount = 28;
    // The index of a variable's name; -1 when it is none.
    static int FindVar(std::string_view name);
    PostVar& Var(VarId id) { return vars_[static_cast<std::size_t>(id)]; }
    const PostVar& Var(VarId id) const { return vars_[static_cast<std::size_t>(id)]; }

    // Sets a variable, noting an output fault when it cannot print.
    void Set(VarId id, double x, bool force);
    void NoteFault(const PostVar& var, double x);
    // Notes an output fault when the rate variable's printed text does not
    // hold its value (RateHolds), a notice when it holds it less closely than
    // RateExact asks.
    void CheckRate(const PostVar& var);
    static WrittenRate WriteRate(const PostVar& var, double rate);
    // The text of a variable's token, plain ([X]) or forced ([X|@]).
    std::string TakeToken(int id, bool forced);
    // The first configured template of a chain.
    static const std::string& FirstOf(std::initializer_list<const std::string*> chain);
    const std::string& RapidTemplate(bool afterRapid) const;
    // Expands the template into the line buffer; drop: empty the line when
    // the expansion says false. Empty after an output fault. Each line
    // written is at most MaxProgramLineLength bytes: the user's texts in it
    // (marked by Expand and CommentText) are cut at a character and end in
    // "...", the longest first, never the template's own text or a number;
    // in a comment "( ... )" their parentheses become "<" and ">", and a line
    // does not start with their "%" (a program's end to some controllers).
    const std::string& ExpandLine(const std::string& text, bool drop);
    const std::string& Arc(MoveKind kind, double x, double y, double i, double j);
    const std::string& FeedChain();

    // Reading (post_reader.cpp).
    void BeginRead();
    bool ReadLine(std::string_view raw, bool overLong);
    bool ApplyKey(const std::string& key, const std::string& value);
    // The template a key builds (the comment marks among them); null for a
    // key that builds none.
    std::string* TemplateOf(std::string_view key);
    // False, with the message, when what (a key, or a variable's format)
    // was given before.
    bool FirstTime(const std::string& what, const char* twice, const std::string& name);
    // The checks of a value written into the program: ASCII, its tokens, and
    // the unit words it holds.
    bool CheckProgramText(const std::string& key, const std::string& value);
    bool ReadWholeNumber(const std::string& key, const std::string& value, int least, int& number);
    bool EndRead();
    // The checks of what the templates will write, once every line is read
    // (post_checks.cpp); each false with the message at the line at fault.
    // Every move template prints what its move sets.
    bool CheckMoveTemplates();
    // No line of a template writes two words of one letter (G and M apart).
    bool CheckLetters();
    // END ends the program: M2, M30 or a line "%".
    bool CheckProgramEnd();
    // No line of a template is longer than MaxProgramLineLength.
    bool CheckLineLengths();
    // The letter a variable's token writes (A-Z); 0 for none.
    char LetterOf(std::string_view name) const;
    // Keeps the message (a translated text with "{}" for each value) and
    // answers false.
    bool Fail(const char* message, std::initializer_list<std::wstring> values);
    // Fail with the reader line as the first value.
    bool FailHere(const char* message, std::initializer_list<std::wstring> values);

    std::wstring error_;
    int readerLine_ = -1;
    bool unitsRead_ = false;
    // While reading: lines that are no comment and not blank; the line of
    // each key (or "FORMAT X") that holds one value; the first line of a
    // template that selects inches (G20) or millimetres (G21), with its key.
    int settingLines_ = 0;
    std::map<std::string, int> firstLines_;
    struct UnitWord {
        int line = 0;  // 0: none
        std::string key;
    };
    UnitWord inchWord_;
    UnitWord mmWord_;
    // Every line of a program template read, with its key and reader line.
    struct ProgramLine {
        std::string key;
        int line = 0;
        std::string text;
    };
    std::vector<ProgramLine> programLines_;
    int units_ = 1;
    std::string description_;
    std::string fileExtension_;
    bool rotaryAxis_ = false;
    int lineStart_ = 10;
    int lineIncrement_ = 2;
    int lineMaximum_ = 999999;  // kept as read; limits nothing
    std::array<PostVar, kVarCount> vars_;

    // Templates, each configured line followed by a line feed; empty means
    // not configured.
    std::string start_;
    std::string end_;
    std::string toolChange_;
    std::string firstFeed_;
    std::string feed_;
    std::string rapid_;
    std::string firstRapid_;
    std::string retract_;
    std::string changeRpm_;
    std::string firstCw_;
    std::string cw_;
    std::string firstCcw_;
    std::string ccw_;
    std::string commentStart_;
    std::string commentEnd_;
    bool comments_ = false;

    // Run time.
    MoveKind lastMove_ = MoveKind::None;
    std::string line_;
    bool toolSeen_ = false;
    std::string toolDesc_;
    std::string cutviewerTool_;
    std::string cutviewerStock_;
    std::wstring fileName_;
    std::wstring pathName_;
    double feedRate_ = 0.0;
    double plungeRate_ = 0.0;
    double rapidRate_ = 0.0;
    double spindleSpeed_ = 0.0;
    std::wstring outputError_;
    WrittenRate rateFault_;
    std::vector<WrittenRate> rateNotices_;
};
