#pragma once
// The side panel's job summary as texts: what each link of the "Part Setup"
// and "Job Setup" tables shows for a document, and which of the optional
// rows are shown. The window writes these into its links after every
// command; everything here reads the document afresh and keeps nothing.
//
// Lengths are read in millimetres and written in the display units with
// four decimals, a blank and "mm" or "in", always with a decimal point.
#include <optional>
#include <string>

class CJob;
class CRiveltoDoc;

struct JobSummary {
    std::wstring rotateScale;  // "Edit"
    std::wstring material;     // "group - name"
    std::wstring stock;        // "Edit"
    // "Program Zero"; for a quick-flip job "Top Zero" and "Bottom Zero",
    // a line each beside the zeros' lines.
    std::wstring programZeroCaption;
    std::wstring programZero;  // ProgramZeroText
    std::wstring maxDepth;     // the first set-up's maximum depth as a length (0 without set-ups)
    std::wstring regions;      // "Edit", or the count of boundary and exclusion outlines and "Defined"
    // "Edit" or the count of supports and "Defined" for a polygon model;
    // nothing otherwise: the link keeps the text it had.
    std::optional<std::wstring> supports;
    std::wstring jobType;    // "3-Axis", "Flip Job", "Quick Flip Job"
    std::wstring tolerance;  // as a length
    std::wstring area;       // "Whole Stock" or "Geometry Only"
    std::wstring margin;     // as a length, written even while its row is hidden

    bool showSupports = false;  // the geometry is a polygon model
    bool showJobType = false;   // the geometry is a polygon model
    bool showMargin = false;    // the geometry only is machined
};

// The summary of doc, lengths in millimetres when displayMM, else inches.
JobSummary MakeJobSummary(const CRiveltoDoc& doc, bool displayMM);

// The program-zero link: a blank and "(corner, height)" from the job's
// position codes, such as " (SW Corner, Top Z)"; "Edit" for a custom zero
// point (any code outside 0, 1, 2). A quick-flip job, whose zeros the quick
// flip places, names each set-up's zero as its program uses it, one line
// each: "Center XY, Top Z" for the top, "SW Corner, Bottom Z" for the turned
// stock of the bottom; "Custom" for a zero with no name.
std::wstring ProgramZeroText(const CJob& job);

// mm written as "{:0.4f} mm", or divided by 25.4 as "{:0.4f} in".
std::wstring SummaryLength(double mm, bool displayMM);
