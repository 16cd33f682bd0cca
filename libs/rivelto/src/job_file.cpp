// The job file: the document as one JSON object, deflated.
#include "rivelto/job_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "camlib/cam_setup.h"
#include "camlib/machine_op.h"
#include "camlib/machine_op_registry.h"
#include "camlib/material.h"
#include "camlib/op_drilling.h"
#include "camlib/operation_ranges.h"
#include "camlib/stock.h"
#include "camlib/tool_ranges.h"
#include "job_file_numbers.h"
#include "job_file_parts.h"
#include "job_text_reader.h"
#include "json_members.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/relief_model.h"
#include "rv/assert.h"
#include "rv/compress.h"
#include "rv/deflate_writer.h"
#include "rv/file_utils.h"
#include "rv/inflate_reader.h"
#include "rv/json_text.h"
#include "rv/json_text_reader.h"
#include "rv/json_geometry.h"
#include "rv/json_value.h"
#include "rv/platform/file_system.h"
#include "rv/platform/replacing_file.h"
#include "rv/polyline.h"
#include "rv/str.h"
#include "rv/translate.h"

namespace {

using job_numbers::Damaged;
using job_numbers::NotANumber;
using rivelto_json::Member;

// A size for the user: whole bytes below 1 MiB, else MiB with one decimal.
std::wstring SizeText(std::uint64_t bytes)
{
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    if (bytes < kMiB) return std::to_wstring(bytes) + L" " + TranslateText("bytes");
    const std::uint64_t tenths = (bytes * 10 + kMiB / 2) / kMiB;
    return std::to_wstring(tenths / 10) + L"." + std::to_wstring(tenths % 10) + L" MiB";
}

std::wstring NotAJobFile()
{
    return TranslateText("The file is not a job file");
}

std::wstring SystemError(const char* what, int error)
{
    return TranslateText(what) + L" " + ToWide(std::strerror(error));
}

// A zlib stream's first bytes: deflate with a window of at most 32 KiB, and
// the header check of the first two. JSON text never starts this way (its
// first byte is '{' or white space).
bool LooksCompressed(const std::string& bytes)
{
    if (bytes.empty()) return false;
    const auto cmf = static_cast<unsigned char>(bytes[0]);
    if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7) return false;
    if (bytes.size() < 2) return true;
    const auto flg = static_cast<unsigned char>(bytes[1]);
    return (cmf * 256u + flg) % 31u == 0;
}

// ------------------------------------------------------------ frames

json_value FrameToJSON(const CoordinateFrame& frame)
{
    json_value node;
    const Matrix3d axes = frame.GetTransform().GetMatrix();
    node["origin"] = ToJSON(frame.GetOrigin());
    node["xAxis"] = ToJSON(axes.Row(0));
    node["yAxis"] = ToJSON(axes.Row(1));
    node["angle"].SetDouble(frame.Angle());
    return node;
}

// A frame as written; nothing when a value is missing, not finite or the
// axes make no turn.
std::optional<CoordinateFrame> FrameFromJSON(json_value& node)
{
    Point origin;
    Point x;
    Point y;
    double angle = 0.0;
    const json_archive_mode r = json_archive_read;
    if (!Member(node, r, "origin").Archive(r, origin) || !Member(node, r, "xAxis").Archive(r, x) ||
        !Member(node, r, "yAxis").Archive(r, y) || !Member(node, r, "angle").Archive(r, angle))
        return std::nullopt;
    if (!IsFinite(origin) || !IsFinite(x) || !IsFinite(y) || !std::isfinite(angle)) return std::nullopt;
    // A frame made by a turn about X keeps its angle; any other is its axes.
    if (angle != 0.0) return CoordinateFrame::FromAngleX(angle, origin);
    const Point z = x.Cross(y);
    if (x.Length() < 1e-9 || y.Length() < 1e-9 || z.Length() < 1e-9) return std::nullopt;
    // The axes of a turn: of unit length and square to each other, to the
    // rounding of the numbers written. Any others would shear or stretch the
    // part; they are refused, not set square in silence.
    constexpr double kRounding = 1e-9;
    if (std::fabs(x.Length() - 1.0) > kRounding || std::fabs(y.Length() - 1.0) > kRounding ||
        std::fabs(x.Dot(y)) > kRounding)
        return std::nullopt;
    try {
        return CoordinateFrame::FromAxes(origin, x, y);
    } catch (const char*) {
        return std::nullopt;
    }
}

// ------------------------------------------------------------ writing

// The document into json; with streamModel a mesh model is left out, to
// be streamed as the "model" member.
bool WriteDocument(json_value& json, CRiveltoDoc& doc, std::wstring& error, bool streamModel = false)
{
    return WriteJobParts(json, doc.GetGeometry(), *doc.GetJob(), doc.GetMaterial(), error, streamModel);
}

// ------------------------------------------------------------ reading

// What a read builds before anything is installed.
struct ReadJob {
    std::shared_ptr<CGeometry> model;  // the mesh model or the relief
    std::shared_ptr<CJob> job;
    CMaterial material;
    // Each operation that could not be read, as the user knows it and why:
    // "Pocket 3 (unknown type 'foo')".
    std::vector<std::wstring> leftOut;
    // Why the file's material was not used (a number outside its range);
    // empty when it was, or when the file has none.
    std::wstring materialRefused;
};

// The job's type: 0 (3-axis), 1 (two-sided) or 2 (quick flip), a whole
// number written as a number; it must be there.
bool ReadJobType(json_value& json, unsigned& type, std::wstring& error)
{
    if (!json.HasMember("jobType")) {
        error = Damaged("jobType");
        return false;
    }
    double read = -1.0;
    if (!job_numbers::ReadMemberNumber(json, "jobType", "jobType", job_numbers::JobTypeRule(), read, error))
        return false;
    type = static_cast<unsigned>(read);
    return true;
}

// The tools of a "machineOps" list: the first whose numbers a tool cannot
// have refuses the file, named with the member, the tool and the value (an
// operation would otherwise quietly get a default tool in its place).
bool CheckOperationTools(const json_value& ops, const char* key, std::wstring& error)
{
    if (!ops.IsArray()) return true;
    for (int i = 0; i < ops.Size(); ++i) {
        if (const auto refusal = ToolNumbersOutOfRange(ops.At(i).Get("tool"))) {
            error = Damaged(key, *refusal);
            return false;
        }
    }
    return true;
}

// A job made new with the open document's settings, so that what a file
// lacks keeps the document's value.
std::shared_ptr<CJob> JobWithSettingsOf(const CJob& current)
{
    auto job = MakeJob();
    job->SetMaxDepth(current.GetMaxDepth());
    if (const auto stock = current.GetStock()) job->SetStockQuietly(stock);
    job->SetRetractHeight(current.GetRetractHeightSetting());
    job->SetMachineWholeStock(current.GetMachineWholeStock());
    job->SetMachineMargin(current.GetMachineMargin());
    job->SetGeometryMargin(current.GetGeometryMargin());
    job->SetTolerance(current.GetTolerance());
    return job;
}

// The checks that say whether this is a job file this program reads, and
// that every number the writer writes as a number is one (the operations
// are held against their kinds as they are read).
bool CheckHeader(json_value& json, const StreamedMeshLists* lists, std::wstring& error)
{
    const json_archive_mode r = json_archive_read;
    if (!json.IsObject() || !Member(json, r, "magic").ArchiveCheck(r, kJobFileMagic)) {
        error = NotAJobFile();
        return false;
    }
    std::optional<std::string> nonNumber = rivelto_json::FirstNonNumber(json, JobFileForms());
    if (!nonNumber && lists) nonNumber = FirstNonNumberInMesh(json, *lists);
    if (nonNumber) {
        error = NotANumber(*nonNumber);
        return false;
    }
    if (!Member(json, r, "version").ArchiveCheck(r, kJobFileVersion)) {
        int version = 0;
        const bool newer = json.Get("version").GetInt(version, true) && version > kJobFileVersion;
        error = newer ? TranslateText("The job file was made by a newer version of the program") : NotAJobFile();
        return false;
    }
    if (!json.HasMember("units")) {
        error = Damaged("units");
        return false;
    }
    double units = 1.0;
    if (!job_numbers::ReadMemberNumber(json, "units", "units", job_numbers::FlagRule(), units, error)) return false;
    if (units == 0.0) {
        error = TranslateText("The job file's lengths are not in millimetres");
        return false;
    }
    return true;
}

// One element of an operation list: the operation, or nothing and why; an
// older drilling's holes of unknown kind worked out from part, when the
// part is one of triangles.
// nonNumber, the path in the element of a number written as anything but a
// number (held against the writer's form of a new operation of its kind,
// then of the operation read), refuses the whole file.
std::shared_ptr<CMachineOp> ReadOperation(const json_value& element, const CPolygonModel2* part, std::wstring& why,
                                          std::optional<std::string>& nonNumber)
{
    std::string type;
    if (!element.IsObject() || !element.Get("type").GetString(type, false) || type.empty()) {
        why = TranslateText("no type");
        return nullptr;
    }
    std::shared_ptr<CMachineOp> op;
    try {
        op = CreateMachineOp(type);
    } catch (...) {
        op = nullptr;
    }
    if (!op) {
        why = TranslateText("unknown type") + L" '" + ToWide(type) + L"'";
        return nullptr;
    }
    // Every value in the writer's form, held to the range its calculation
    // needs: a value outside leaves this toolpath out, named by its key.
    const json_value form = OperationForm(op);
    json_value held = element;
    if (const auto refused = job_numbers::HoldOperationValues(held, form)) {
        why = *refused;
        return nullptr;
    }
    constexpr bool kFlagsMayBeBools = true;
    nonNumber = rivelto_json::FirstNonNumber(held, form, kFlagsMayBeBools);
    if (nonNumber) return nullptr;
    if (const auto outOfRange = OperationNumbersOutOfRange(held)) {
        why = *outOfRange;
        return nullptr;
    }
    op = MachineOpFromJSON(held);
    if (!op) {
        why = TranslateText("bad parameters");
        return nullptr;
    }
    // A drilling from before its holes' kinds were kept (and its
    // break-through: a newer one keeps a countersink's kind unknown, as the
    // drill command found it) has them worked out from the part.
    if (auto* drilling = dynamic_cast<rvOpDrilling*>(op.get());
        drilling && part && !element.HasMember(kBreakThroughKey))
        WorkOutHoleKinds(*drilling, *part);
    // What the operation read, as its kind writes it again.
    nonNumber = rivelto_json::FirstNonNumber(held, op->ToJSON(), kFlagsMayBeBools);
    return nonNumber ? nullptr : op;
}

// The operations of json's "machineOps" (path: where the list lies in the
// file) into every set-up of the job (the first the objects, the others
// clones), or into only that set-up. Every element that reads is kept, in
// order; each one that does not is named in leftOut (by its description,
// else its place in the list) with the reason, and so is one refused for
// the id of an operation before it. False, with error, when "machineOps" is
// present but not a list (the member damaged is named), or when an
// operation holds a number written as anything but a number.
bool ReadOperations(json_value& json, CJob& job, cam_setup* only, const CPolygonModel2* part,
                    std::vector<std::wstring>& leftOut, const std::wstring& where, const std::string& path,
                    const std::string& damaged, std::wstring& error)
{
    const json_value& list = json.Get("machineOps");
    if (list.IsDefined() && !list.IsArray()) {
        error = Damaged(damaged);
        return false;
    }
    std::vector<std::shared_ptr<CMachineOp>> ops;
    for (int i = 0; i < list.Size(); ++i) {
        const json_value& element = list.At(i);
        std::wstring why;
        std::optional<std::string> nonNumber;
        if (std::shared_ptr<CMachineOp> op = ReadOperation(element, part, why, nonNumber)) {
            ops.push_back(std::move(op));
            continue;
        }
        if (nonNumber) {
            const std::string at = path + rivelto_json::ElementPath(static_cast<std::size_t>(i));
            error = NotANumber(rivelto_json::PathUnder(at, *nonNumber));
            return false;
        }
        std::wstring name;
        if (!element.Get("description").GetString(name, false) || name.empty())
            name = TranslateText("Toolpath") + L" " + std::to_wstring(i + 1);
        leftOut.push_back(name + L" (" + where + why + L")");
    }
    if (only == nullptr) job.ClearOperations();
    else only->ClearOperations();
    for (const auto& op : ops) {
        // A set-up holds one operation of an id: a second is refused.
        const bool added = only == nullptr ? job.AddOperation(op) : only->AddOperation(op);
        if (!added)
            leftOut.push_back(op->GetName() + L" (" + where + TranslateText("the same id as another toolpath") + L")");
    }
    return true;
}

bool ReadBottomSetup(json_value& json, CJob& job, const CPolygonModel2* part, std::vector<std::wstring>& leftOut,
                     std::wstring& error)
{
    const std::shared_ptr<cam_setup> bottom = job.GetSetup(1);
    if (!json.HasMember("bottomSetup") || !bottom) return true;
    json_value& node = Member(json, json_archive_read, "bottomSetup");
    const std::optional<CoordinateFrame> frame = FrameFromJSON(Member(node, json_archive_read, "frame"));
    std::optional<BoundingBox> box;
    double depth = bottom->GetMaxDepth();
    if (!node.IsObject() || !frame) {
        error = Damaged("bottomSetup");
        return false;
    }
    // The frame's origin lies where the stock may.
    Point origin;
    if (!job_numbers::ReadPointMember(node.Get("frame"), "origin", "bottomSetup.frame.origin", origin, error))
        return false;
    if (!job_numbers::ReadBoxMember(node, "stock", "bottomSetup.stock", box, error)) return false;
    if (!box) {
        error = Damaged("bottomSetup");
        return false;
    }
    if (!job_numbers::ReadMemberNumber(node, "maxDepth", "bottomSetup.maxDepth", job_numbers::DepthRule(), depth,
                                       error))
        return false;
    bottom->SetStock(bottom->GetStock()->FromBox(*box));
    bottom->SetFrame(*frame);
    bottom->SetMaxDepth(depth);
    if (!ReadOperations(node, job, bottom.get(), part, leftOut, TranslateText("bottom set-up") + L", ",
                        "bottomSetup.machineOps", "bottomSetup", error))
        return false;
    job.ApplySettingsToSetups();
    return true;
}

// Reads the whole object into read, stopping at the first failure (nothing
// read is installed then).
bool ReadDocument(json_value& json, const CRiveltoDoc& doc, ReadJob& read, std::wstring& error,
                  StreamedMeshLists* lists)
{
    const json_archive_mode r = json_archive_read;
    if (!CheckHeader(json, lists, error)) return false;

    bool isPoly = false;
    if (!Member(json, r, "isPoly").Archive(r, isPoly)) {
        error = Damaged("isPoly");
        return false;
    }
    // The part: a mesh model under "model", or a relief under "relief".
    const char* const partKey = isPoly ? "model" : "relief";
    try {
        bool partRead = false;
        if (isPoly) {
            auto model = std::make_shared<CPolygonModel2>();
            partRead = model->Serialize(Member(json, r, partKey), r, lists);
            read.model = model;
        } else {
            auto relief = std::make_shared<rvReliefModel>();
            partRead = relief->SerializeData(Member(json, r, partKey), r);
            read.model = relief;
        }
        if (!partRead) {
            error = Damaged(partKey);
            return false;
        }
    } catch (const json_archive_error& e) {
        error = Damaged(partKey, e.Message());
        return false;
    }

    read.job = JobWithSettingsOf(*doc.GetJob());
    CJob& job = *read.job;
    const std::pair<const char*, std::vector<CPolyline>*> outlines[] = {
        {"machineBoundary", &job.MachineBoundary()}, {"machineExclusion", &job.MachineExclusion()}};
    for (const auto& [key, list] : outlines) {
        if (!SerializePolylines(Member(json, r, key), r, *list)) {
            error = Damaged(key);
            return false;
        }
        if (!job_numbers::CheckOutlinePoints(*list, key, error)) return false;
    }
    unsigned type = 0;
    if (!ReadJobType(json, type, error)) return false;
    if (type == CJob::kTwoSided) job.CreateTwoSidedSetups();
    else if (type == CJob::kQuickFlip) job.CreateQuickFlipSetups();
    else job.CreateTopSetup();

    std::optional<BoundingBox> stockBox;
    Point zero = job.GetProgramZero();
    double depth = job.GetMaxDepth();
    double retract = job.GetRetractHeightSetting();
    double whole = job.GetMachineWholeStock() ? 1.0 : 0.0;
    double margin = job.GetMachineMargin();
    // The Distance Around Geometry kept while the whole stock is machined;
    // a file without it (an older one) has the margin read.
    double geometryMargin = margin;
    double tolerance = job.GetTolerance();
    using job_numbers::ReadMemberNumber;
    if (!job_numbers::ReadBoxMember(json, "stock", "stock", stockBox, error) ||
        !job_numbers::ReadPointMember(json, "programZero", "programZero", zero, error) ||
        !ReadMemberNumber(json, "retract", "retract", job_numbers::RetractRule(), retract, error) ||
        !ReadMemberNumber(json, "maxDepth", "maxDepth", job_numbers::DepthRule(), depth, error) ||
        !ReadMemberNumber(json, "machineWholeStock", "machineWholeStock", job_numbers::FlagRule(), whole, error))
        return false;
    double depthChosen = 0.0;
    if (!ReadMemberNumber(json, "maxDepthChosen", "maxDepthChosen", job_numbers::FlagRule(), depthChosen, error))
        return false;
    // The settings the user types hold what their prompts can set; a margin
    // is 0 while the whole stock is machined (and in an older file, after).
    if (!ReadMemberNumber(json, "machineMargin", "machineMargin", job_numbers::MarginRule(), margin, error) ||
        !ReadMemberNumber(json, "geometryMargin", "geometryMargin", job_numbers::MarginRule(), geometryMargin,
                          error) ||
        !ReadMemberNumber(json, "tolerance", "tolerance", job_numbers::ToleranceRule(), tolerance, error))
        return false;
    const std::pair<const char*, const json_value*> toolLists[] = {
        {"machineOps", &json.Get("machineOps")},
        {"bottomSetup", &json.Get("bottomSetup").Get("machineOps")},
    };
    for (const auto& [key, ops] : toolLists) {
        if (!CheckOperationTools(*ops, key, error)) return false;
    }
    // In this order: program zero on the stock read, the operations after
    // both, the settings after the operations so that they reach them.
    job.SetStockQuietly(stockBox ? job.GetStock()->FromBox(*stockBox) : job.GetStock());
    job.SetZeroPoint(zero);
    const auto* part = dynamic_cast<const CPolygonModel2*>(read.model.get());
    if (!ReadOperations(json, job, nullptr, part, read.leftOut, {}, "machineOps", "machineOps", error)) return false;
    // The file says whether the user chose the depth. An older one does
    // not: a depth other than the stock's height is one the user chose,
    // but for a quick flip's, which the quick flip laid out.
    job.ChooseMaxDepth(depth);
    if (json.HasMember("maxDepthChosen")) job.SetMaxDepthChosen(depthChosen == 1.0);
    else if (job.IsQuickFlip()) job.SetMaxDepthChosen(false);
    // Where a quick-flip part lies in its block, which a depth the user
    // chose does not tell.
    if (const BoundingBox part = read.model->GetBoundsFiltered(true); job.IsQuickFlip() && part.IsValid())
        job.SetQuickFlipOffset(part.min.z - job.GetStock()->GetBounds().min.z);
    job.SetRetractHeight(retract);
    job.SetMachineWholeStock(whole == 1.0);
    job.SetMachineMargin(margin);
    if (json.HasMember("geometryMargin")) job.SetGeometryMargin(geometryMargin);
    job.SetTolerance(tolerance);
    read.material = doc.GetMaterial();
    if (json.HasMember("material")) read.material.Archive(Member(json, r, "material"), r, &read.materialRefused);
    if (!ReadBottomSetup(json, job, part, read.leftOut, error)) return false;
    // What was left out is lost once the job is saved again: the user is
    // asked before that happens.
    if (read.leftOut.empty() && read.materialRefused.empty()) job.ClearModified();
    else job.MarkModified();
    return true;
}

// The one message that names every operation left out; empty when none was.
std::wstring LeftOutMessage(const std::vector<std::wstring>& leftOut)
{
    if (leftOut.empty()) return {};
    std::wstring text = std::to_wstring(leftOut.size()) + L" ";
    text += leftOut.size() == 1 ? TranslateText("toolpath could not be read and was left out:")
                                : TranslateText("toolpaths could not be read and were left out:");
    for (std::size_t i = 0; i < leftOut.size(); ++i) text += (i == 0 ? L" " : L", ") + leftOut[i];
    return text;
}

// Reads json (and the lists streamed beside it) into the document, all or
// nothing.
bool ReadAndInstall(json_value& json, CRiveltoDoc& doc, StreamedMeshLists* lists, std::wstring& error,
                    std::wstring& leftOut)
{
    ReadJob read;
    if (!ReadDocument(json, doc, read, error, lists)) return false;
    error.clear();
    leftOut = LeftOutMessage(read.leftOut);
    if (!read.materialRefused.empty()) leftOut = read.materialRefused + (leftOut.empty() ? L"" : L"\n") + leftOut;
    // The material before the job: it marks the job it replaces, not the
    // one read.
    doc.SetMaterial(read.material);
    doc.SetGeometry(read.model);
    doc.InstallJob(read.job);
    return true;
}

std::wstring TooLargeToSave(std::uint64_t textBytes, std::uint64_t limit)
{
    return TranslateText("The job is too large to be saved: its file would hold") + L" " + SizeText(textBytes) +
           L" " + TranslateText("of text, more than the") + L" " + SizeText(limit) + L" " +
           TranslateText("a job file may hold");
}

// The job's text streamed through a compressor into output.
bool WriteCompressed(CRiveltoDoc* doc, const rv::DeflateWriter::Output& output, std::wstring& error,
                     std::uint64_t limit)
{
    rv::DeflateWriter writer(output, limit, rv::DeflateWriter::UsableCpuCount(), kJobFileCompressionLevel);
    if (!WriteJobText(doc, writer, error)) return false;
    // A file that this program would refuse to open is never written.
    if (writer.OverLimit()) {
        error = TooLargeToSave(writer.TextBytes(), limit);
        return false;
    }
    if (!writer.Finish()) {
        error = TranslateText("The job could not be compressed");
        return false;
    }
    return true;
}

// Faces to make room for in the first mesh list, from the size of the file
// (bytes, deflated or not): one face per 20 bytes deflated or 256 of text,
// a little more than a mesh takes (some 25 bytes a face deflated, 280 as
// text). Too many only reserves address space, which the part never
// touches; too few costs one more growth. At most the STL reader's 10
// million triangles.
std::size_t FaceRoom(std::uint64_t bytes, bool compressed)
{
    constexpr std::uint64_t kMostFaces = 10'000'000;
    return static_cast<std::size_t>(std::min(bytes / (compressed ? 20 : 256), kMostFaces));
}

// Where a job's bytes come from: read gives up to room bytes (0 at the end
// or on failure); failure, when given, then says why the source failed
// (empty when it did not).
struct JobInput {
    std::function<std::size_t(char*, std::size_t)> read;
    std::function<std::wstring()> failure;
};

// Reads a job of size bytes from input into the document, all or nothing:
// the text is read as it is inflated, the mesh straight into its lists, and
// no copy of the whole text is ever made. A failed source is reported
// before anything the text says, and nothing it gave is installed.
bool ReadJobFrom(CRiveltoDoc& doc, const JobInput& source, std::uint64_t size, std::wstring& error,
                 std::wstring& leftOut, std::uint64_t limit)
{
    const auto& input = source.read;
    leftOut.clear();
    // The first two bytes tell a deflated file from plain text; they are
    // handed on before the rest.
    char head[2];
    std::size_t headBytes = 0;
    while (headBytes < sizeof head) {
        const std::size_t n = input(head + headBytes, sizeof head - headBytes);
        if (n == 0) break;
        headBytes += n;
    }
    const bool compressed = LooksCompressed(std::string(head, headBytes));
    if (!compressed && size > limit) {
        error = TranslateText("The file is too large to be a job file");
        return false;
    }
    std::size_t headTaken = 0;
    const auto take = [&](char* buffer, std::size_t room) {
        if (headTaken < headBytes && room > 0) {
            const std::size_t n = std::min(room, headBytes - headTaken);
            std::memcpy(buffer, head + headTaken, n);
            headTaken += n;
            return n;
        }
        return input(buffer, room);
    };
    rv::InflateReader inflater(take, limit);
    rv::json_text::Reader reader(compressed ? rv::json_text::Reader::Source(
                                                  [&inflater](char* buffer, std::size_t room) {
                                                      return inflater.Read(buffer, room);
                                                  })
                                            : rv::json_text::Reader::Source(take));
    json_value json;
    StreamedMeshLists lists;
    lists.faceRoom = FaceRoom(size, compressed);
    std::optional<NotJsonValue> notJson;
    const bool parsed = ReadJobText(reader, json, lists, notJson);
    // The job is the whole text: anything after it but white space (a
    // second object, garbage) refuses the file.
    const bool ended = parsed && reader.AtEnd();
    const bool inflated = !compressed || inflater.ReadToEnd();
    // What the file system or the size said comes first, then a stream
    // damaged anywhere (after the text's end too), then the text.
    if (source.failure) {
        error = source.failure();
        if (!error.empty()) return false;
    }
    if (!inflated) {
        error = inflater.Error();
        return false;
    }
    if (!parsed) {
        // A value a hand wrote that is not JSON (NaN, inf, 0x10) is named
        // where it stands.
        error = notJson ? job_numbers::NotJson(notJson->path, notJson->word) : NotAJobFile();
        return false;
    }
    if (!ended) {
        // A first value that is not an object is no job at all.
        error = json.IsObject() ? TranslateText("The job file is damaged: there is text after the end of the job")
                                : NotAJobFile();
        return false;
    }
    return ReadAndInstall(json, doc, &lists, error, leftOut);
}

}  // namespace

bool WriteJobParts(json_value& json, const std::shared_ptr<CGeometry>& geometry, CJob& job, CMaterial material,
                   std::wstring& error, bool streamModel)
{
    const json_archive_mode w = json_archive_write;
    const auto model = std::dynamic_pointer_cast<CPolygonModel2>(geometry);
    const auto relief = std::dynamic_pointer_cast<rvReliefModel>(geometry);
    if (!model && !relief) {
        error = TranslateText("Only a part made of triangles or a relief can be saved in a job file");
        return false;
    }
    json["version"].ArchiveCheck(w, kJobFileVersion);
    json["magic"].ArchiveCheck(w, kJobFileMagic);
    int units = 1;
    json["units"].ArchiveIntAsBool(w, units);
    bool isPoly = model != nullptr;
    json["isPoly"].Archive(w, isPoly);
    bool ok = true;
    if (model) {
        if (!streamModel) ok = model->Serialize(json["model"], w);
    } else {
        ok = relief->SerializeData(json["relief"], w);
    }
    ok = SerializePolylines(json["machineBoundary"], w, job.MachineBoundary()) && ok;
    ok = SerializePolylines(json["machineExclusion"], w, job.MachineExclusion()) && ok;
    unsigned type = static_cast<unsigned>(job.GetJobType());
    json["jobType"].Archive(w, type);

    BoundingBox stockBox = job.GetStock()->GetBounds();
    json["stock"].Archive(w, stockBox);
    Point zero = job.GetProgramZero();
    json["programZero"].Archive(w, zero);
    std::vector<std::shared_ptr<CMachineOp>> ops = job.GetSetup(0)->GetOperations();
    SerializeMachineOps(json["machineOps"], w, ops);
    json["maxDepth"].SetDouble(std::fabs(job.GetMaxDepth()));
    json["maxDepthChosen"].SetBool(job.IsMaxDepthChosen());
    json["retract"].SetDouble(job.GetRetractHeightSetting());
    json["machineWholeStock"].SetDouble(job.GetMachineWholeStock() ? 1.0 : 0.0);
    json["machineMargin"].SetDouble(job.GetMachineMargin());
    json["geometryMargin"].SetDouble(job.GetGeometryMargin());
    json["tolerance"].SetDouble(job.GetTolerance());
    material.Archive(json["material"], w);

    if (const std::shared_ptr<cam_setup> bottom = job.GetSetup(1)) {
        json_value& node = json["bottomSetup"];
        node["frame"] = FrameToJSON(bottom->GetFrame());
        BoundingBox box = bottom->GetStock()->GetBounds();
        node["stock"].Archive(w, box);
        node["maxDepth"].SetDouble(std::fabs(bottom->GetMaxDepth()));
        std::vector<std::shared_ptr<CMachineOp>> bottomOps = bottom->GetOperations();
        SerializeMachineOps(node["machineOps"], w, bottomOps);
    }
    if (!ok) error = TranslateText("The part cannot be stored");
    return ok;
}

bool WriteJobText(CRiveltoDoc* doc, rv::json_text::Sink& sink, std::wstring& error)
{
    RV_ASSERT(doc != nullptr);
    json_value json;
    if (!WriteDocument(json, *doc, error, true)) return false;
    const auto model = std::dynamic_pointer_cast<CPolygonModel2>(doc->GetGeometry());
    bool modelOk = true;
    std::vector<rv::json_text::StreamedMember> streamed;
    if (model) {
        streamed.push_back(
            {"model", [&](rv::json_text::Sink& s, int level) { modelOk = model->WriteJson(s, level); }});
    }
    rv::json_text::WriteObject(sink, json, 0, streamed);
    if (!modelOk) {
        error = TranslateText("The part cannot be stored");
        return false;
    }
    return true;
}

bool SerializeMachineOps(json_value& json, json_archive_mode mode, std::vector<std::shared_ptr<CMachineOp>>& ops)
{
    if (mode != json_archive_read) {
        json.SetArray();
        for (std::shared_ptr<CMachineOp>& op : ops) {
            auto element = std::make_unique<json_value>();
            SerializeMachineOp(*element, mode, op);
            json.Append(std::move(element));
        }
        return true;
    }
    const bool isArray = json.ArchiveArray(mode);
    ops.clear();
    if (!isArray) return false;
    for (int i = 0; i < json.Size(); ++i) {
        std::shared_ptr<CMachineOp> op;
        if (!SerializeMachineOp(json.At(i), mode, op)) return false;
        ops.push_back(std::move(op));
    }
    return true;
}

bool SerializePolylines(json_value& json, json_archive_mode mode, std::vector<CPolyline>& polylines)
{
    if (mode != json_archive_read) {
        json.SetArray();
        for (CPolyline& polyline : polylines) {
            auto element = std::make_unique<json_value>();
            ArchiveJson(*element, mode, polyline);
            json.Append(std::move(element));
        }
        return true;
    }
    const bool isArray = json.ArchiveArray(mode);
    polylines.clear();
    if (!isArray) return false;
    for (int i = 0; i < json.Size(); ++i) {
        CPolyline polyline;
        if (!ArchiveJson(json.At(i), mode, polyline)) return false;
        polylines.push_back(std::move(polyline));
    }
    return true;
}

bool SerializeJob(json_value& json, json_archive_mode mode, CRiveltoDoc* doc, std::wstring& error,
                  std::wstring& leftOut)
{
    RV_ASSERT(doc != nullptr);
    leftOut.clear();
    if (mode != json_archive_read) return WriteDocument(json, *doc, error);
    return ReadAndInstall(json, *doc, nullptr, error, leftOut);
}

bool SerializeJob(json_value& json, json_archive_mode mode, CRiveltoDoc* doc, std::wstring& error)
{
    std::wstring leftOut;
    return SerializeJob(json, mode, doc, error, leftOut);
}

bool SerializeJob(json_value& json, json_archive_mode mode, CRiveltoDoc* doc)
{
    std::wstring error;
    return SerializeJob(json, mode, doc, error);
}

bool WriteJobBytes(CRiveltoDoc* doc, std::string& bytes, std::wstring& error, std::uint64_t limit)
{
    std::string out;
    const auto append = [&out](const char* data, std::size_t size) {
        out.append(data, size);
        return true;
    };
    if (!WriteCompressed(doc, append, error, limit)) return false;
    bytes.swap(out);
    return true;
}

bool ReadJobBytes(CRiveltoDoc* doc, const std::string& bytes, std::wstring& error)
{
    std::wstring leftOut;
    return ReadJobBytes(doc, bytes, error, leftOut);
}

bool ReadJobBytes(CRiveltoDoc* doc, const std::string& bytes, std::wstring& error, std::wstring& leftOut,
                  std::uint64_t limit)
{
    std::size_t taken = 0;
    const auto take = [&bytes, &taken](char* buffer, std::size_t room) {
        const std::size_t n = std::min(room, bytes.size() - taken);
        std::memcpy(buffer, bytes.data() + taken, n);
        taken += n;
        return n;
    };
    return ReadJobFrom(*doc, {take, {}}, bytes.size(), error, leftOut, limit);
}

bool SaveJobFile(CRiveltoDoc* doc, const std::wstring& path, std::wstring& error)
{
    rv::platform::ReplacingFile file;
    if (!file.Open(ToNarrow(path))) {
        error = SystemError("The job file cannot be created:", errno);
        return false;
    }
    // Straight from the document through the compressor into the file; a
    // save that fails leaves the file that was there.
    bool written = true;
    int writeError = 0;
    const auto write = [&](const char* data, std::size_t size) {
        written = std::fwrite(data, 1, size, file.Stream()) == size;
        if (!written) writeError = errno;
        return written;
    };
    if (!WriteCompressed(doc, write, error, kJobFileTextLimit)) {
        if (!written) error = SystemError("The job file cannot be written:", writeError);
        file.Discard();
        return false;
    }
    if (!file.Commit()) {
        error = SystemError("The job file cannot be written:", errno);
        return false;
    }
    return true;
}

bool SaveJobFile(CRiveltoDoc* doc, const std::wstring& path)
{
    std::wstring error;
    return SaveJobFile(doc, path, error);
}

bool LoadJobFile(CRiveltoDoc* doc, const std::wstring& path, std::wstring& error)
{
    std::wstring leftOut;
    return LoadJobFile(doc, path, error, leftOut);
}

bool LoadJobFile(CRiveltoDoc* doc, const std::wstring& path, std::wstring& error, std::wstring& leftOut)
{
    leftOut.clear();
    const std::unique_ptr<std::FILE, FileCloser> file(rv::platform::OpenFileUtf8(ToNarrow(path), "rb"));
    if (!file) {
        error = SystemError("The job file cannot be opened:", errno);
        return false;
    }
    // The file is read as it is inflated, never whole in memory.
    const std::uint64_t size = FileSize(file.get());
    if (size > kJobFileTextLimit) {
        error = TranslateText("The file is too large to be a job file");
        return false;
    }
    std::uint64_t readBytes = 0;
    bool tooLarge = false;
    int systemError = 0;
    JobInput input;
    input.read = [&](char* buffer, std::size_t room) -> std::size_t {
        if (tooLarge) return 0;
        const std::size_t n = std::fread(buffer, 1, room, file.get());
        if (n < room && std::ferror(file.get())) systemError = errno;
        readBytes += n;
        if (readBytes > kJobFileTextLimit) {
            tooLarge = true;
            return 0;
        }
        return n;
    };
    input.failure = [&]() -> std::wstring {
        if (std::ferror(file.get())) return SystemError("The job file cannot be read:", systemError);
        if (tooLarge) return TranslateText("The file is too large to be a job file");
        return {};
    };
    return ReadJobFrom(*doc, input, size, error, leftOut, kJobFileTextLimit);
}

bool LoadJobFile(CRiveltoDoc* doc, const std::wstring& path)
{
    std::wstring error;
    return LoadJobFile(doc, path, error);
}
