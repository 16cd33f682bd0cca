#pragma once
// The job file (".rvf"): the user's whole working state between runs: the
// part, the machining outlines, the kind of job and its set-ups, the stock,
// program zero, the toolpath operations with their tools, the job settings
// and the material.
//
// The file is one zlib stream (kJobFileCompressionLevel) of the pretty UTF-8 JSON
// text of one object (json_value::ToString: members in key order, each
// number with the fewest digits that read back to the same value, so that a
// job saved and opened again calculates the same program); the reader also
// takes the JSON text uncompressed, and older files whose numbers have six
// decimals. All lengths are millimetres. The members:
//   "version" 1, "magic" "RVV1", "units" true (millimetres): checked first;
//   "isPoly" true and "model" (CPolygonModel2::Serialize): a part of
//   triangles; or "isPoly" false and "relief" (rvReliefModel::SerializeData):
//   a relief;
//   "machineBoundary", "machineExclusion": arrays of polylines of {x, y, z};
//   "jobType": 0 three-axis, 1 two-sided, 2 quick flip;
//   "stock" {"min", "max"}, "programZero" {x, y, z};
//   "machineOps": the first set-up's operations (CMachineOp::ToJSON);
//   "maxDepth", "maxDepthChosen" (true when the user chose the depth: it is
//   kept through a stock change while it fits; a file without it has a
//   depth other than the stock's height chosen, but for a quick flip's),
//   "retract" (the clearance), "machineWholeStock" (1.0 or 0.0),
//   "machineMargin", "geometryMargin" (the Distance Around Geometry kept
//   while the whole stock is machined), "tolerance", "material"
//   (CMaterial::Archive);
//   "bottomSetup", written for a job with a second set-up: its "frame"
//   {"origin", "xAxis", "yAxis", "angle"}, "stock", "maxDepth" and
//   "machineOps", so that a set-up placed by the user (a quick-flip job's)
//   comes back as it was. A file without it reads as before: the second
//   set-up is derived from the first.
// Not stored: the program-zero codes (a job read has 3, 3, 3), computed
// toolpaths, the undo stack, the tool library and the modified state.
//
// Saving streams: the document's settings are a small json_value tree, but
// the mesh goes from its triangles straight into the text, piece by piece,
// and the text straight into the compressor (on several threads), so that
// neither a tree of the mesh nor the whole text is ever held. Opening reads
// the text as it is inflated, the triangles straight into the mesh. The
// text is the very text of the tree writer (SerializeJob and
// json_value::ToString), and either reader reads what either writer wrote.
//
// Reading never changes the document part-way: the file is read into a new
// geometry, job and material, which are installed (the geometry and stock
// changes told to the watchers) only when the whole read succeeded. A
// toolpath operation that cannot be read (no type, a type this program does
// not know, parameters its kind refuses) does not fail the read: every other
// one is kept in order, the read succeeds with a message in leftOut naming
// each one left out, and the job read stays modified, so that the loss
// becomes permanent only through a save the user chose.
// Members that the file lacks, other than the required ones (version to
// jobType), keep the open document's values. Otherwise the document stays
// exactly as it was and the error text says why. Every number the writer
// writes must be a number in the file: one written as text, a bool or null,
// or a value that is not JSON at all (NaN, inf, 0x10), refuses the file by
// its path ("'tolerance' is not a number; it must lie between 0.00025 and
// 0.15 mm", "'maxDepth' is not a number (NaN); it must be 0, or lie between
// 0.001 and 10000 mm", "'machineOps[2].tool.diameter' is not a number"),
// and so does a number of the job's own members outside its range, with
// the value and the range. A number reads in every form JSON has (5, 5.0,
// 5e0, -0); a flag ("units", "machineWholeStock", "maxDepthChosen", a
// toolpath's "enabled", "spot", "flip") is 0 or 1, written as an integer or
// a double, or true or false, and nothing else; a choice ("jobType", a
// toolpath's "direction") one of its own values. A toolpath's value outside
// the range its calculation needs (a stepdown of 0, a tolerance of -5), or a
// flag or choice outside its values, leaves that toolpath out, named with
// its key, its value and its range (OperationValueRuleOf); the rest of the
// job opens. A drilling written before its break-through and its holes'
// kinds were kept gets a new drilling's break-through, and its holes' kinds
// worked out from the part.
//
// Both run on the command worker; reading tells the watchers from there,
// of the job as installed (CRiveltoDoc::InstallJob): the job is complete,
// its set-ups' depths included, before the drawing can see it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rv/json_archive.h"

class CMachineOp;
class CPolyline;
class CRiveltoDoc;
class json_value;
namespace rv::json_text {
class Sink;
}

// The most bytes of JSON text a job file holds, the one limit of both
// directions: the reader refuses a file or an inflated text beyond it (a
// parsed job takes several times its text in memory), and a save that
// would write more is refused, so that every file saved can be opened.
inline constexpr std::uint64_t kJobFileTextLimit = std::uint64_t{1} << 30;

// One below zlib's default: on the repetitive text of a mesh (a million
// triangles: 280 MB) level 6 searches match chains four times longer for a
// file 0.2% smaller in 1.7 times the time, and level 9 takes five times as
// long again for some 5% less. Any level reads the same.
inline constexpr int kJobFileCompressionLevel = 5;

inline constexpr int kJobFileVersion = 1;
inline constexpr const char* kJobFileMagic = "RVV1";

// Writes the document to path through a temporary file renamed over it
// once complete: a failed save leaves the file that was there whole. False,
// with the reason in error, when the document cannot be stored (its part is
// neither made of triangles nor a relief), its text would pass
// kJobFileTextLimit (the message names both sizes), or it cannot be
// compressed or written.
bool SaveJobFile(CRiveltoDoc* doc, const std::wstring& path, std::wstring& error);
bool SaveJobFile(CRiveltoDoc* doc, const std::wstring& path);

// Reads the job file at path into the document (see above). False, the
// document unchanged, with the reason in error: the file cannot be opened;
// it is a zlib stream that is damaged or cut short (the inflater's message;
// a zlib stream is never read as plain text); it is not a job file (not
// JSON, not an object, another magic, no version); it was made by a newer
// version; its lengths are not millimetres; or a member is missing, of the
// wrong type or not finite (named in the message), the relief's picture and
// heights included (rvReliefModel::SerializeData).
// leftOut: after a successful read, "2 toolpaths could not be read and were
// left out: Pocket 3 (unknown type 'foo'), Contour 1 (bad parameters)" (a
// toolpath without a description is named by its place, "Toolpath 4"; one
// of a bottom set-up says so: "(bottom set-up, bad parameters)"; one with
// a number beyond ±kMaxOperationNumber names it: "(stepover is 2000000000;
// it must lie between ...)"), preceded by a line on a material refused for
// a number outside its range (the document keeps its material); empty when
// everything was read.
bool LoadJobFile(CRiveltoDoc* doc, const std::wstring& path, std::wstring& error, std::wstring& leftOut);
bool LoadJobFile(CRiveltoDoc* doc, const std::wstring& path, std::wstring& error);
bool LoadJobFile(CRiveltoDoc* doc, const std::wstring& path);

// The file's bytes held in memory: what SaveJobFile writes, and what
// LoadJobFile reads as it streams the file, with the limit on the text
// (kJobFileTextLimit unless a caller sets a smaller one).
bool WriteJobBytes(CRiveltoDoc* doc, std::string& bytes, std::wstring& error,
                   std::uint64_t limit = kJobFileTextLimit);
bool ReadJobBytes(CRiveltoDoc* doc, const std::string& bytes, std::wstring& error, std::wstring& leftOut,
                  std::uint64_t limit = kJobFileTextLimit);
bool ReadJobBytes(CRiveltoDoc* doc, const std::string& bytes, std::wstring& error);

// The job's JSON text, streamed into sink: the text json_value::ToString
// gives of what SerializeJob writes. False, with the reason, when the
// document cannot be stored (then part of the text may have been written).
bool WriteJobText(CRiveltoDoc* doc, rv::json_text::Sink& sink, std::wstring& error);

// The two-way archive of the whole document (mode 1 reads, 0 writes). A
// read is installed only when it succeeds in full, as above; a
// json_archive_error inside the part is caught and reported as damage.
bool SerializeJob(json_value& json, json_archive_mode mode, CRiveltoDoc* doc, std::wstring& error,
                  std::wstring& leftOut);
bool SerializeJob(json_value& json, json_archive_mode mode, CRiveltoDoc* doc, std::wstring& error);
bool SerializeJob(json_value& json, json_archive_mode mode, CRiveltoDoc* doc);

// Operation lists: writing makes json an array of the operations' JSON and
// is true. Reading empties the list and reads the elements in order,
// stopping (false) at the first that yields no operation (an unknown kind);
// the operations before it stay. False when json is not an array.
bool SerializeMachineOps(json_value& json, json_archive_mode mode, std::vector<std::shared_ptr<CMachineOp>>& ops);
// Polyline lists in the same pattern; a polyline with a point that is not a
// complete point stops the reading and is not kept.
bool SerializePolylines(json_value& json, json_archive_mode mode, std::vector<CPolyline>& polylines);
