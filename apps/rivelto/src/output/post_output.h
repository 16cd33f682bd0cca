#pragma once
// CPostOutput: the move sink that writes a set-up's toolpath as a G-code
// program through a post-processor configuration (Post).
//
// Units: moves, heights and rates arrive in the input units (SetUnits; 0
// inch, 1 millimetre, millimetres until told otherwise; rates per minute)
// and are converted into the configuration's units before Post prints them.
// Angles and spindle speeds are not converted. Coordinates are written as
// they arrive, in the set-up's frame, with no offset of their own.
//
// Output: everything written since the output was opened is kept in memory
// with bare line feeds (GetText). A file output goes to a temporary file
// beside the target, written with carriage-return and line-feed line ends,
// which replaces the target only when Close finds the whole program written:
// the program's END after every line, no value that could not be printed, no
// failed write. Otherwise Close answers false, no file is left at the path
// and a file that stood there before is untouched. Abandon ends an output
// that must not look complete (a cancelled or failed calculation): no END,
// no file. A writer destroyed while open abandons its output.
//
// Life: construct, LoadPost or LoadPostText, OpenFile or OpenMemory, the
// settings and moves in the order of the move sink (camlib/output.h), then
// Close or Abandon. Moves, comments, the start, tool and spindle-speed
// changes write nothing while the writer is closed; settings are taken at any
// time. Used by one thread at a time.
#include "camlib/output.h"
#include "output/post.h"

#include "rv/dimension.h"
#include "rv/platform/replacing_file.h"
#include "rv/point.h"

#include <memory>
#include <string>
#include <vector>

class CTool;

class CPostOutput : public COutput {
public:
    // arcTolerance: the largest distance between an arc and the chords that
    // stand for it when the configuration has no arc templates.
    explicit CPostOutput(const Dimension& arcTolerance);
    ~CPostOutput() override;

    // Reads the configuration (see Post::Load, Post::LoadText). False, with
    // the message in GetError, when it cannot be read; the writer then counts
    // as not loaded.
    bool LoadPost(const std::wstring& path);
    bool LoadPostText(const char* text);
    bool IsPostLoaded() const { return loaded_; }
    const std::string& GetDescription() const { return post_.GetDescription(); }
    const std::string& GetFileExtension() const { return post_.GetFileExtension(); }
    // The message of the last failed configuration read.
    const std::wstring& GetError() const { return post_.GetError(); }

    // Opens the output to a file at path (wide; a "/" or "\" separates the
    // folder). [FILENAME] becomes the part after the last separator and
    // [PATHNAME] the part up to and including it; a path without one gives
    // the whole path to both. False when the writer is already open (see the
    // .cpp) or the temporary file cannot be created.
    bool OpenFile(const std::wstring& path);
    // Opens the output to memory only: [FILENAME] and [PATHNAME] empty. False
    // when the writer is already open.
    bool OpenMemory();
    // Writes END and finishes the program; see above. True when a complete
    // program was written (to the file, when there is one). On a closed
    // writer: nothing is written and the answer is that of the last Close
    // (false after Abandon; true when the writer was never opened).
    bool Close();
    // Ends an open output without END: the temporary file is removed, the
    // target is untouched, the memory copy stays. A later Close answers false.
    void Abandon();
    // The first fault that made the program fail: a value the configuration
    // could not print or a feed rate it does not write within
    // Post::RateTolerance (Post::GetOutputError), or a failed write naming
    // the file; empty while there is none.
    std::wstring GetOutputError() const;
    // The feed rate that made the program fail, in the input units per
    // minute (rate 0 and no word when no rate did).
    WrittenRate GetRateFault() const;
    // The feed rates written more than 1 % off the rate given, but within
    // Post::RateTolerance (Post::GetRateNotices), in the input units per
    // minute: written, and to be told.
    std::vector<WrittenRate> GetRateNotices() const;
    // How the configuration writes a feed rate given in the input units per
    // minute (rate and written rate in those units).
    WrittenRate WriteRate(double rate) const;

    // Units of what arrives: 0 inch, 1 millimetre.
    void SetUnits(int units) { inputUnits_ = units; }
    // Units of the G-code: 0 inch, 1 millimetre.
    int GetUnits() const { return post_.GetUnits(); }
    // The home position XH, YH, ZH, in the input units.
    void SetHome(const Point& home);
    // The output file's path; empty for memory output.
    const std::wstring& GetPathName() const { return outputPath_; }
    // Everything written since the output was opened, with bare line feeds.
    const std::string& GetText() const { return text_; }

    // Write a text while the output is open: an empty text or a bare line
    // feed (an expanded line with nothing in it) is dropped.
    void WriteLine(const char* text);
    void WriteText(const std::string& text);

    // ---- The move sink ----------------------------------------------------
    void Retract() override;
    void Plunge(double z) override;
    void Rapid(const Point& target) override;
    // The current Z of the program; target.z is ignored.
    void RapidXY(const Point& target) override;
    // The current X and Y of the program.
    void RapidZ(double z) override;
    void Feed(const Point& target) override;
    // The configuration's arc templates when it has both directions and the
    // arc its printed numbers give a controller is the arc meant (see
    // PrintsAsMeant); chords through Feed within the arc tolerance otherwise.
    // So an arc whose printed ends coincide is a full circle only when one
    // was meant (start and end at one angle), and a line otherwise.
    void ArcXY(const Point& centre, const Point& start, const Point& end, bool ccw) override;
    void RotaryMove(double angle) override;
    // CHANGERPM (which restarts the line numbers).
    void SetSpindleSpeed(int rpm) override;
    // Open and the configuration drives a fourth axis.
    bool SupportsRotaryAxis() override;
    void SetPlungeRate(double rate) override;
    void SetRapidRate(double rate) override;
    void SetFeedRate(double rate) override;
    void SetSafeZ(double z) override;
    // The safe height as it was given, in the input units like every length
    // of the move sink (the G-code gets it converted).
    double GetSafeZ() override { return safeZ_; }
    // TOOLCHANGE, unless the tool is the same as the last one written
    // (CTool::IsSame) at the same spindle speed. False for no tool or a
    // closed writer.
    bool ToolChange(std::shared_ptr<CTool> tool) override;
    // COMMENT_START, the text, COMMENT_END. Where COMMENT_START leaves a
    // parenthesis open, parentheses of the text become "<" and ">", so that
    // the text cannot end the comment early or nest one, which controllers
    // reject. False when closed.
    bool CommentText(const char* text) override;
    // The stock box for XMIN to ZMAX and STOCKX to STOCKZ.
    void SetExtents(const Point& min, const Point& max) override;
    // [CUTVIEWERSTOCK]: the stock's APT line in the set-up's frame (its
    // bounding block in that frame when the frame rotates). False for no
    // stock.
    bool SetStock(RigidTransform frame, std::shared_ptr<CStock> stock) override;
    // START, with the line numbers restarted. False when closed.
    bool Start() override;
    bool WantsProgramHeader() override { return true; }
    bool IsOpen() override { return open_; }

private:
    // A value in the input units, in the units of the G-code.
    double Out(double value) const;
    // A rate as the configuration wrote it, its rates in the input units.
    WrittenRate InInputUnits(WrittenRate rate) const;
    // Whether a G2/G3 from the current position with these I and J (output
    // units) makes a controller cut the arc meant: its start and end radii
    // about the printed centre agree to the last printed digit, and no point
    // strays from the arc meant by more than the arc tolerance and two steps
    // of that digit (printed_arc.h).
    bool PrintsAsMeant(const Point& centre, const Point& start, const Point& end, bool ccw, double i, double j) const;
    // Appends text to the memory copy and (with CR LF) to the file.
    void Write(const std::string& text);
    // Whether the program has failed: a value not printed or a write failed.
    bool Failed() const;
    // Keeps the first failed write's message (errno error; 0 for none known).
    void NoteWriteError(int error);

    Post post_;
    bool open_ = false;
    rv::platform::ReplacingFile file_;
    double safeZ_ = 0.0;
    bool loaded_ = false;
    int inputUnits_ = 1;
    // The tool of the last tool change written, as it was then.
    std::shared_ptr<const CTool> lastTool_;
    std::wstring outputPath_;
    Dimension arcTolerance_;
    std::string text_;
    std::wstring writeError_;
    // The answer of the last Close (or false after Abandon).
    bool lastCloseOk_ = true;
    std::string crlf_;  // reused buffer of the file's line ends
};
