#pragma once
// The job file's internals shared by its sources (job_file.cpp writes and
// reads; job_file_parts.cpp holds the forms): the writer of the file's
// members, and what a reader holds the file's numbers to, so that a number
// written as anything but a number (text, a bool, null) refuses the file by
// its path instead of being read as something else or left out in silence.
#include <memory>
#include <optional>
#include <string>

#include "rivelto/polygon_object.h"

class CGeometry;
class CJob;
class CMachineOp;
class CMaterial;
class CPolygonModel2;
class rvOpDrilling;
class json_value;

// The part, the job and the material into json, every member of the file;
// with streamModel a mesh model is left out, to be streamed as the "model"
// member. False, with error, for a geometry of another kind than a mesh
// model or a relief, or a part that cannot be stored.
bool WriteJobParts(json_value& json, const std::shared_ptr<CGeometry>& geometry, CJob& job, CMaterial material,
                   std::wstring& error, bool streamModel);

// What the writer writes, member by member, for a job file of every kind:
// written from small examples that hold one of each record the file may
// hold (a mesh with one triangle, one edge and one holding tab, a relief,
// an outline of each kind, a bottom set-up, a material), so that it follows
// the writers as they change. The operations are left out (their lists are
// empty): each is held to its own kind as it is read; so are the flags
// "machineWholeStock" and "units", which may be true or false too. Built once, never
// changed: safe on any thread.
const json_value& JobFileForms();

// The first number of the part's triangles or edges, read straight from
// the text into lists, that was written as anything but a number: its path
// from the top of the file ("model.objects[0].triangles[12][1].x").
std::optional<std::string> FirstNonNumberInMesh(const json_value& json, const StreamedMeshLists& lists);

// The writer's form of an operation of fresh's kind: fresh (a new operation,
// changed) with a tool, a tool as before an edit and one entry in each list
// that operations keep (a picked contour, a drill location), so that the
// numbers of those lists are held to it even when the kind's reading
// refuses them.
json_value OperationForm(const std::shared_ptr<CMachineOp>& fresh);

// The kinds of drilling's holes that a file written before they were kept
// leaves unknown, worked out from the part's triangles (its plain objects,
// no cap nor tab) where they are placed: a hole is through when nothing of
// the part lies straight below its drill point, else blind. A drilling seen
// from below then leaves both, as it leaves those of a new job: the top
// drills a through hole through. Holes of a known kind stay.
void WorkOutHoleKinds(rvOpDrilling& drilling, const CPolygonModel2& part);
