#pragma once
// How the loaders (STL, STEP, drawings) install the part they read.
#include <memory>
#include <string>

class CGeometry;
class CRivelto;
class CRiveltoDoc;

// Tells the watchers that a file was loaded and makes part the document's;
// path (the file it was read from; empty for none) goes to the window's
// recent files. Without replace the job is laid out afresh for it
// (CRiveltoDoc::ResetJobForGeometry) and the window reset around it
// (AppWindow::OnGeometryLoaded: no job file, no changes, no undo). With
// replace (Replace Geometry) the job is kept around it, the change one undo
// step (CRiveltoDoc::ReplacePartKeepingJob) whose changes are told in one
// message, and the window keeps the job file, the changes and the undo
// (AppWindow::OnGeometryReplaced). orientedNext: the orientation is queued
// ("orientgeometry", the file's units fixed), which judges a quick-flip
// block's fit and a chosen depth once the part is oriented and tells the
// replacement's changes with its own.
void InstallLoadedPart(CRivelto& app, CRiveltoDoc& doc, std::shared_ptr<CGeometry> part, const std::wstring& path,
                       bool replace, bool orientedNext);
