#pragma once
// Closing the round holes of a part with flat caps, and taking the caps away
// again: the work of "capholes" and "removecaps" without a window. Lengths
// are millimetres.
#include <memory>
#include <vector>

class CPolygonModel2;
class rvPolygonObject;
struct hole;

// The test cutters of the cap search are 0.95 and 1.05 × a hole's diameter.
inline constexpr double kCapTestSpread = 0.05;

// One cap object (kind 5) holding a flat cap over every rim outline of every
// enabled hole, in order: each outline filled on its own under the odd rule,
// every triangle wound and facing up (+Z). Null when no triangle results
// (no hole enabled, or outlines that enclose nothing).
std::shared_ptr<rvPolygonObject> MakeHoleCaps(const std::vector<hole>& holes);

// Removes every cap object (kind 5) of the model, neighbours included; the
// number removed.
int RemoveCapObjects(CPolygonModel2& model);
