#pragma once
// CBoundary: one user-drawn machining boundary loop (a region to machine or
// to keep out of), in the job's coordinates (mm), with an id of its own.
#include <cstdint>
#include <string>

#include "rv/polyline.h"

class CBoundary {
public:
    // A new "BOUNDARY" id, tag 0.
    explicit CBoundary(const CPolyline& polyline);
    CBoundary(const CPolyline& polyline, std::wstring name);
    // Copies keep the id and the tag.
    CBoundary(const CBoundary&) = default;
    CBoundary& operator=(const CBoundary&) = default;

    const std::string& GetId() const { return id_; }
    const CPolyline& GetPolyline() const { return polyline_; }
    const std::wstring& GetName() const { return name_; }
    std::int32_t GetTag() const { return tag_; }
    void SetTag(std::int32_t tag) { tag_ = tag; }

private:
    CPolyline polyline_;
    std::string id_;
    std::wstring name_;
    std::int32_t tag_ = 0;
};
