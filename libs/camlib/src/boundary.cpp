#include "camlib/boundary.h"

#include <utility>

#include "camlib/unique_id.h"

CBoundary::CBoundary(const CPolyline& polyline) : polyline_(polyline), id_(MakeUniqueId("BOUNDARY")) {}

CBoundary::CBoundary(const CPolyline& polyline, std::wstring name)
    : polyline_(polyline), id_(MakeUniqueId("BOUNDARY")), name_(std::move(name))
{
}
