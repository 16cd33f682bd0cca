#include "rv/dxf_reader.h"

#include "rv/ascii.h"
#include "rv/file_utils.h"
#include "rv/str.h"
#include "rv/translate.h"

#include "dxf/dxf_groups.h"
#include "dxf/dxf_numbers.h"
#include "dxf/dxf_vertices.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <span>
#include <string_view>

using rv::dxf::Is;

namespace {

// The whole file; false when it cannot be opened or read to its end.
bool ReadWholeFile(const std::wstring& path, std::string& content)
{
    std::FILE* file = OpenFile(path, "r");
    if (!file) return false;
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, got);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

// The index of the group after the first one whose text is the name; −1
// when the name is not found, is found at position 0 or is the last group.
long long HeaderValueIndex(const DxfGroupQueue& groups, const char* name)
{
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].text == name) return i == 0 || i + 1 >= groups.size() ? -1 : static_cast<long long>(i + 1);
    return -1;
}

// Group codes whose values are real numbers.
bool IsRealCode(int code)
{
    return (code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
           (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059);
}

// Group codes whose values are integers.
bool IsIntegerCode(int code)
{
    return (code >= 60 && code <= 99) || (code >= 170 && code <= 179) || (code >= 270 && code <= 289) ||
           (code >= 370 && code <= 389) || (code >= 400 && code <= 409) || (code >= 1060 && code <= 1071);
}

// Group codes whose values are coordinates (x, y, z of points).
bool IsCoordinateCode(int code)
{
    return (code >= 10 && code <= 18) || (code >= 20 && code <= 28) || (code >= 30 && code <= 37);
}

// The entity types whose groups the reader takes numbers from.
bool IsReadEntity(const std::string& type)
{
    return type == "LINE" || type == "SPLINE" || type == "ELLIPSE" || type == "ARC" || type == "POLYLINE" ||
           type == "LWPOLYLINE" || type == "CIRCLE" || type == "POINT";
}

// Entity types that draw nothing the part is made of, passed over without
// a word: text and dimensions, hatches and other annotations, pictures,
// construction lines without end, viewports, tables, lights and cameras;
// and the vertices and end of a polyline met out of place (after a polyline
// whose own type name is damaged, which is named).
constexpr std::string_view kDrawsNothing[] = {
    "TEXT", "MTEXT", "ATTRIB", "ATTDEF", "DIMENSION", "ARC_DIMENSION", "LARGE_RADIAL_DIMENSION", "LEADER",
    "MLEADER", "MULTILEADER", "TOLERANCE", "HATCH", "MPOLYGON", "IMAGE", "WIPEOUT", "PDFUNDERLAY", "DWFUNDERLAY",
    "DGNUNDERLAY", "OLEFRAME", "OLE2FRAME", "XLINE", "RAY", "VIEWPORT", "ACAD_TABLE", "TABLE", "LIGHT", "SUN",
    "CAMERA", "RTEXT", "ARCALIGNEDTEXT", "SHAPE", "GEOPOSITIONMARKER", "SECTIONOBJECT", "ACAD_PROXY_ENTITY",
    "VERTEX", "SEQEND",
};

// Entity types that draw geometry this reader does not read: filled
// outlines, multilines, helices and the solids, regions, meshes and
// surfaces of 3D modelling.
constexpr std::string_view kGeometryNotRead[] = {
    "SOLID", "TRACE", "3DFACE", "MLINE", "HELIX", "REGION", "3DSOLID", "BODY", "MESH", "SURFACE",
    "PLANESURFACE", "EXTRUDEDSURFACE", "LOFTEDSURFACE", "REVOLVEDSURFACE", "SWEPTSURFACE", "NURBSURFACE",
};

bool Among(const std::string& type, std::span<const std::string_view> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

}  // namespace

namespace rv::dxf {

std::wstring ShownName(const std::string& name)
{
    static constexpr std::size_t kMost = 40;
    std::wstring shown;
    for (std::size_t i = 0; i < name.size() && i < kMost; ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += static_cast<wchar_t>(byte);
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            shown += L"\\x";
            shown += static_cast<wchar_t>(kHex[byte >> 4]);
            shown += static_cast<wchar_t>(kHex[byte & 15]);
        }
    }
    if (name.size() > kMost) shown += L"...";
    return shown;
}

}  // namespace rv::dxf

namespace {

// The groups of the entity at the front up to the next group 0 include
// 67 = 1: the entity lies in paper space.
bool InPaperSpace(const DxfGroupQueue& groups)
{
    for (const DxfGroup& g : groups) {
        if (g.code == 0) return false;
        if (g.code == 67 && rv::dxf::ParseInt(g.text) == 1) return true;
    }
    return false;
}

}  // namespace

DxfReader::DxfReader(bool tessellate) : tessellate_(tessellate) {}

void DxfReader::AddError(const std::wstring& text, int line)
{
    errors_.push_back(line > 0 ? L"LINE " + std::to_wstring(line) + L": " + text : text);
}

void DxfReader::Refuse(const std::wstring& text, int line)
{
    AddError(text, line);
    if (refusal_.empty()) refusal_ = errors_.back();
}

void DxfReader::AddWarning(const std::wstring& text, int line)
{
    warnings_.push_back(line > 0 ? L"LINE " + std::to_wstring(line) + L": " + text : text);
}

bool DxfReader::TakePoints(std::size_t n)
{
    if (!pointLimitReached_ && n <= pointLimit_ - pointsTaken_) {
        pointsTaken_ += n;
        return true;
    }
    if (!pointLimitReached_) {
        AddError(TranslateText("Too many points in the drawing, the rest of it is not read. Most points:") + L" " +
                     std::to_wstring(pointLimit_),
                 entityLine_);
        pointLimitError_ = errors_.back();
    }
    pointLimitReached_ = true;
    return false;
}

bool DxfReader::ParseGroups(const std::string& content, DxfGroupQueue& groups)
{
    static constexpr std::string_view kBinary = "AutoCAD Binary DXF";
    if (std::string_view(content).substr(0, kBinary.size()) == kBinary) {
        Refuse(TranslateText("Binary DXF drawings are not read; save the drawing as ASCII DXF."), 0);
        return false;
    }
    // Lines end at CR, LF, CR LF or the end of the text; a byte order mark
    // before the first line is no part of it.
    std::size_t pos = content.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int lineNumber = 0;
    const auto nextLine = [&](std::string_view& line) {
        if (pos >= content.size()) return false;
        std::size_t end = pos;
        while (end < content.size() && content[end] != '\r' && content[end] != '\n') ++end;
        line = std::string_view(content).substr(pos, end - pos);
        if (end < content.size() && content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n')
            pos = end + 2;
        else
            pos = end + 1;
        ++lineNumber;
        return true;
    };
    bool started = false;
    std::string_view codeLine, valueLine;
    while (nextLine(codeLine)) {
        const int codeLineNumber = lineNumber;
        if (!nextLine(valueLine)) break;  // an incomplete last pair
        DxfGroup g;
        g.code = rv::dxf::ParseInt(TrimAsciiBlanks(codeLine));
        g.line = codeLineNumber;
        g.text = TrimAsciiBlanks(valueLine);
        if ((g.code >= 10 && g.code <= 51) || g.code == 70) g.value = rv::dxf::ParseDouble(g.text);
        if (!started && g.code != 999) {
            if (!Is(g, 0, "SECTION")) {
                Refuse(TranslateText("The file is not a DXF drawing."), 0);
                return false;
            }
            started = true;
        }
        if (started && !rv::dxf::IsWholeInteger(TrimAsciiBlanks(codeLine))) {
            // A damaged group code: which value follows it is not known.
            Refuse(TranslateText("Not a group code:") + L" " + ToWide(std::string(TrimAsciiBlanks(codeLine))),
                   codeLineNumber);
            refused_ = true;
            return false;
        }
        if (Is(g, 0, "EOF")) return true;
        groups.push_back(std::move(g));
    }
    if (!started) {
        Refuse(TranslateText("The file is not a DXF drawing."), 0);
        return false;
    }
    Refuse(TranslateText("The drawing ends before its EOF: the file is cut short."), lineNumber);
    return false;
}

bool DxfReader::ReadFile(const std::wstring& path)
{
    pointsTaken_ = 0;
    pointLimitReached_ = false;
    refused_ = false;
    insertsLeftOut_ = 0;
    refusal_.clear();
    leftOut_.clear();
    pointLimitError_.clear();
    std::string content;
    if (!ReadWholeFile(path, content)) return false;
    DxfGroupQueue groups;
    const bool complete = ParseGroups(content, groups);
    cutShort_ = !complete;
    content = {};
    // A file cut short still gives what it holds; one that is no DXF at all
    // gives nothing.
    if (!complete && groups.empty()) return false;
    ReadHeader(groups);
    ReadSections(groups);
    return complete && !refused_;
}

void DxfReader::JudgeStrayTypes(const DxfGroupQueue& section, const char* entry)
{
    for (const DxfGroup& g : section)
        if (g.code == 0 && g.text != "ENDSEC" && g.text != entry) JudgeUnreadType(g.text, g.line);
}

void DxfReader::JudgeSectionEnd(const DxfGroupQueue& section)
{
    const auto last = std::find_if(section.rbegin(), section.rend(), [](const DxfGroup& g) { return g.code == 0; });
    if (last != section.rend()) JudgeUnreadType(last->text, last->line);
}

void DxfReader::JudgeUnreadType(const std::string& type, int line)
{
    if (IsReadEntity(type) || type == "INSERT" || Among(type, kDrawsNothing)) return;
    const char* text = Among(type, kGeometryNotRead) ? "Entities of this type are not read:"
                                                     : "Unknown entity type, not read:";
    AddError(TranslateText(text) + L" " + rv::dxf::ShownName(type), line);
    leftOut_.push_back(errors_.back());
}

const DxfGroup* DxfReader::UnsoundNumber(const std::string& type, const DxfGroupQueue& groups, std::wstring& fault)
{
    const bool polyline = type == "POLYLINE";
    for (const DxfGroup& g : groups) {
        if (g.code == 0 && !(polyline && g.text == "VERTEX")) return nullptr;
        if (!IsRealCode(g.code) && !IsIntegerCode(g.code)) continue;
        if (!rv::dxf::IsWholeNumber(g.text)) fault = TranslateText("Not a number:");
        else if (IsRealCode(g.code) && !std::isfinite(rv::dxf::ParseDouble(g.text)))
            fault = TranslateText("Not a finite number:");
        else if (IsCoordinateCode(g.code) && std::fabs(rv::dxf::ParseDouble(g.text)) > kMaxCoordinate)
            fault = TranslateText("A coordinate farther out than any drawing reaches:");
        if (!fault.empty()) return &g;
    }
    return nullptr;
}

bool DxfReader::NumbersAreSound(const std::string& type, const DxfGroupQueue& groups)
{
    std::wstring fault;
    const DxfGroup* g = UnsoundNumber(type, groups, fault);
    if (!g) return true;
    Refuse(fault + L" " + ToWide(g->text), g->line + 1);  // the value's line
    refused_ = true;
    return false;
}

void DxfReader::SkipEntity(const std::string& type, DxfGroupQueue& groups)
{
    CollectEntityGroups(groups);
    if (type != "POLYLINE") return;
    for (;;) {
        const rv::dxf::SequencePart part = rv::dxf::NextSequencePart(groups);
        if (part == rv::dxf::SequencePart::kAfter) return;
        groups.pop_front();
        CollectEntityGroups(groups);
        if (part == rv::dxf::SequencePart::kEnd) return;
    }
}

void DxfReader::ReadHeader(const DxfGroupQueue& groups)
{
    unitScale_ = 1.0;
    metric_ = false;
    unitsKnown_ = false;
    outputScale_ = 1.0;
    unitName_.clear();

    // Per $INSUNITS code: metric, millimetres per unit, delivered units (mm
    // or inches) per unit.
    struct Unit {
        int code;
        bool metric;
        double millimetres;
        double delivered;
        const char* name;  // UTF-8
    };
    static const Unit units[] = {
        {1, false, 25.4, 1.0, "in"},
        {2, false, 12 * 25.4, 12.0, "ft"},
        {4, true, 1.0, 1.0, "mm"},
        {5, true, 10.0, 10.0, "cm"},
        {6, true, 1000.0, 1000.0, "m"},
        {9, false, 0.0254, 0.001, "mil"},
        {13, true, 0.001, 0.001, "\u00b5m"},  // microns
    };

    // A damaged unit refuses the file: its size would be a guess.
    for (const char* name : {"$INSUNITS", "$MEASUREMENT"}) {
        const long long at = HeaderValueIndex(groups, name);
        if (at < 0) continue;
        const DxfGroup& g = groups[static_cast<std::size_t>(at)];
        if ((IsRealCode(g.code) || IsIntegerCode(g.code)) && !rv::dxf::IsWholeNumber(g.text)) {
            Refuse(TranslateText("Not a number:") + L" " + ToWide(g.text), g.line + 1);
            refused_ = true;
        }
    }

    const long long insunits = HeaderValueIndex(groups, "$INSUNITS");
    if (insunits >= 0) {
        // Only $INSUNITS decides once it is there, whatever its value.
        const double v = rv::dxf::ParseDouble(groups[static_cast<std::size_t>(insunits)].text);
        const int code = v > -1e9 && v < 1e9 ? static_cast<int>(v) : 0;
        for (const Unit& u : units)
            if (u.code == code) {
                metric_ = u.metric;
                unitScale_ = u.millimetres;
                outputScale_ = u.delivered;
                unitsKnown_ = true;
                unitName_ = u.name;
            }
    } else {
        const long long measurement = HeaderValueIndex(groups, "$MEASUREMENT");
        if (measurement >= 0 && groups[static_cast<std::size_t>(measurement)].code == 70) {
            metric_ = groups[static_cast<std::size_t>(measurement)].value == 1.0;
            unitScale_ = metric_ ? 1.0 : 25.4;
            unitsKnown_ = true;
            unitName_ = metric_ ? "mm" : "in";
        }
    }
    // The tolerance is in millimetres; unitScale_ is millimetres per drawing
    // unit (1 when the unit is unknown).
    drawingTolerance_ = tolerance_ / unitScale_;
}

bool DxfReader::ReadSections(DxfGroupQueue& groups)
{
    spdlog::info("---BEGIN DXF---");
    while (!groups.empty() && !pointLimitReached_ && !refused_) {
        // A section whose SECTION is damaged: named, and read.
        if (groups.front().text != "SECTION" && rv::dxf::SectionBegins(groups)) {
            JudgeUnreadType(groups.front().text, groups.front().line);
            groups.front().text = "SECTION";
        }
        const DxfGroup g = std::move(groups.front());
        groups.pop_front();
        if (!Is(g, 0, "SECTION")) {
            if (g.code == 0 || g.code == 2) spdlog::info("DXF Skipping line:{}, {}->{}", g.line, g.code, g.text);
            continue;
        }
        spdlog::info("DXF BEGIN SECTION (Line {})", g.line);
        if (groups.empty()) break;
        const DxfGroup name = std::move(groups.front());
        groups.pop_front();
        DxfGroupQueue scratch;
        if (Is(name, 0, "ENDSEC")) {
            spdlog::info("\tDXF ENDSEC (Line {})", name.line);
        } else if (Is(name, 2, "ENTITIES")) {
            ReadEntities(groups);
            spdlog::info("\tDXF ENTITIES (Line {})", name.line);
        } else if (Is(name, 2, "BLOCKS")) {
            spdlog::info("\tDXF BLOCKS (Line {})", name.line);
            ReadBlocks(groups);
        } else if (Is(name, 2, "HEADER") || Is(name, 2, "CLASSES")) {
            // Read already, and not needed. Any group 0 in them but their
            // ENDSEC and the CLASS entries is a damaged one (their ENDSEC).
            CollectSection(groups, scratch);
            JudgeStrayTypes(scratch, "CLASS");
            spdlog::info("\tDXF {} (Line {})", name.text, name.line);
        } else if (Is(name, 2, "TABLES")) {
            ReadTables(groups);
            spdlog::info("\tDXF TABLES (Line {})", name.line);
        } else if (Is(name, 2, "OBJECTS") || Is(name, 2, "THUMBNAILIMAGE")) {
            if (!CollectSection(groups, scratch)) JudgeSectionEnd(scratch);
            spdlog::info("\tDXF {} consumed {} lines ", name.text, scratch.size());
        } else if (name.code == 0 || name.code == 2) {
            spdlog::info("\tDXF Skipping line:{}, {}->{}", name.line, name.code, name.text);
            if (!CollectSection(groups, scratch)) JudgeSectionEnd(scratch);
        }
    }
    return true;
}

bool DxfReader::ReadTables(DxfGroupQueue& groups)
{
    while (!groups.empty() && !rv::dxf::SectionBegins(groups)) {
        const DxfGroup g = std::move(groups.front());
        groups.pop_front();
        if (Is(g, 0, "ENDSEC")) return true;
        if (g.code == 0 && !Is(g, 0, "TABLE")) JudgeUnreadType(g.text, g.line);  // a damaged ENDSEC
        if (!Is(g, 0, "TABLE")) continue;
        // A table ends at its ENDTAB; a missing one ends at the section's
        // ENDSEC (or the next SECTION), which is left for the loops above so
        // that the sections after it are still read.
        while (!groups.empty() && !Is(groups.front(), 0, "ENDSEC") && !rv::dxf::SectionBegins(groups)) {
            const bool end = Is(groups.front(), 0, "ENDTAB");
            groups.pop_front();
            if (end) break;
        }
    }
    return false;
}

bool DxfReader::ReadBlocks(DxfGroupQueue& groups)
{
    DxfBlock current;
    bool inBlock = false;
    while (!groups.empty() && !rv::dxf::SectionBegins(groups)) {
        const DxfGroup g = std::move(groups.front());
        groups.pop_front();
        if (Is(g, 0, "ENDSEC")) return true;
        if (g.code != 0) continue;
        if (g.text == "BLOCK") {
            const int line = groups.empty() ? 0 : groups.front().line;
            const DxfGroupQueue header = CollectEntityGroups(groups);
            if (!HasGroup(header, 2) || !HasGroup(header, 10) || !HasGroup(header, 20)) continue;
            current = DxfBlock();
            FindGroupText(header, 2, current.name);
            FindGroupText(header, 5, current.handle);
            FindGroupValue(header, 10, current.base.x);
            FindGroupValue(header, 20, current.base.y);
            FindGroupValue(header, 30, current.base.z);
            spdlog::info("BEGIN BLOCK LINE: {}, {}", line, current.handle);
            inBlock = true;
        } else if (g.text == "ENDBLK") {
            if (inBlock) {
                ScaleToDeliveredUnits(current);
                blocks_.push_back(current);
                inBlock = false;
            }
        } else if (!inBlock && !IsReadEntity(g.text) && g.text != "INSERT") {
            // Between blocks: a damaged ENDSEC, BLOCK or ENDBLK.
            JudgeUnreadType(g.text, g.line);
            CollectEntityGroups(groups);
        } else {
            // What a block holds is not drawn (INSERT is not placed): an
            // entity with a damaged or far-out number is left out of the
            // block, and the drawing is read on.
            std::wstring fault;
            const DxfGroup* unsound = IsReadEntity(g.text) ? UnsoundNumber(g.text, groups, fault) : nullptr;
            if (unsound) {
                spdlog::info("DXF block entity {} left out at line {}: {}", g.text, unsound->line + 1,
                             WideToUtf8Copy(fault));
                SkipEntity(g.text, groups);
                continue;
            }
            entityLine_ = g.line;
            ReadEntity(g.text, groups, current);  // INSERT and others: nothing
            if (pointLimitReached_) return false;
        }
    }
    return false;
}

bool DxfReader::ReadEntities(DxfGroupQueue& groups)
{
    bool result = true;
    // The section ends at its ENDSEC, or where the next SECTION begins when
    // its ENDSEC is damaged (which is named as an entity of a type not
    // known).
    while (!groups.empty() && !rv::dxf::SectionBegins(groups)) {
        const DxfGroup g = std::move(groups.front());
        groups.pop_front();
        if (Is(g, 0, "ENDSEC")) return result;
        if (g.code != 0) continue;  // a stray group between entities
        if (InPaperSpace(groups)) {
            SkipEntity(g.text, groups);
            continue;
        }
        entityLine_ = g.line;
        JudgeUnreadType(g.text, g.line);
        if (IsReadEntity(g.text) && !NumbersAreSound(g.text, groups)) return false;
        if (IsReadEntity(g.text) && !ReachIsWithinBound(g.text, groups)) {
            leftOut_.push_back(errors_.back());
            SkipEntity(g.text, groups);
            continue;
        }
        DxfBlock fresh;
        if (g.text == "INSERT") {
            ++insertsLeftOut_;
            result = ReadInsert(groups, fresh) && result;
        } else {
            // Whatever errors the entity's reading adds name what it could
            // not read; the point limit's is told on its own.
            const std::size_t before = errors_.size();
            result = ReadEntity(g.text, groups, fresh) && result;
            // (The limit is reached at this entity or not at all: the loop
            // ends where it is.)
            const std::size_t after = errors_.size() - (pointLimitReached_ ? 1 : 0);
            leftOut_.insert(leftOut_.end(), errors_.begin() + static_cast<std::ptrdiff_t>(before),
                            errors_.begin() + static_cast<std::ptrdiff_t>(after));
        }
        if (pointLimitReached_) return false;
        ScaleToDeliveredUnits(fresh);
        MergeIntoLayer(std::move(fresh));
    }
    return false;
}

bool DxfReader::ReadEntity(const std::string& type, DxfGroupQueue& groups, DxfBlock& block)
{
    if (type == "LINE") return ReadLine(groups, block);
    if (type == "SPLINE") return ReadSpline(groups, block);
    if (type == "ELLIPSE") return ReadEllipse(groups, block);
    if (type == "ARC") return ReadArc(groups, block);
    if (type == "POLYLINE") return ReadClassicPolyline(groups, block);
    if (type == "LWPOLYLINE") return ReadLightweightPolyline(groups, block);
    if (type == "CIRCLE") return ReadCircle(groups, block);
    if (type == "POINT") return ReadPoint(groups, block);
    return true;  // not an entity that carries geometry here
}

void DxfReader::MergeIntoLayer(DxfBlock&& block)
{
    const auto [place, added] = layerIndex_.try_emplace(block.layer, layers_.size());
    if (added) {
        layers_.emplace_back();
        layers_.back().layer = block.layer;
    }
    layers_[place->second].Append(std::move(block));
}

void DxfReader::ScaleToDeliveredUnits(DxfBlock& block) const
{
    const double s = outputScale_;
    if (s == 1.0) return;
    for (Point& p : block.points) p *= s;
    for (CPolyline& polyline : block.polylines)
        for (Point& p : polyline.points_) p *= s;
    for (DxfCircle& c : block.circles) {
        c.center *= s;
        c.radius *= s;
    }
    for (DxfEllipse& e : block.ellipses) {
        e.center *= s;
        e.majorX *= s;
        e.majorY *= s;
    }
    for (DxfArc& a : block.arcs) {
        a.center *= s;
        a.radius *= s;
    }
    block.base *= s;
}
