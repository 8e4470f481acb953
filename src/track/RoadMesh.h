// Geometry made from a road's centre line: flat strips (the road itself, its
// kerbs), the barrier walls beside it as a mesh, and the same walls as a row
// of boxes for physics. All of it lies in the line's own space (a tile's).
#pragma once

#include "platform/core/Math.h"
#include "platform/render/MeshData.h"
#include "track/RoadLine.h"

#include <vector>

namespace lap {

struct RoadSpan {
    float x0 = 0, x1 = 0;  // metres along the line's x
    float step = 2;        // metres of x between cross-sections
    // Above 0: the drawn strips keep only the cross-sections a bend needs, so
    // that no point within `reach` metres of the line strays more than
    // `tolerance` metres from the straight edge between two kept ones (a
    // straight stretch is one long quad: far away, thin slivers of triangles
    // cost a GPU whole blocks of pixels each). Every strip of one span keeps
    // the same cross-sections, so their shared edges meet without cracks.
    float tolerance = 0;
    float reach = 0;
};

// A flat strip between two sideways offsets from the line (metres, +Z side
// positive), `height` above the ground. u runs across (0 at `from`, 1 at
// `to`), v along the road, one unit every `repeat` metres; `alongU` swaps
// them (kerb stripes run across the texture's u).
MeshData roadStrip(const RoadLine& line, const RoadSpan& span, float from, float to, float height, float repeat,
                   bool alongU = false);

// The field beside the road, so that it never lies under it: from `inner`
// metres off the line (the side's sign) straight across to z = `edgeZ` in the
// line's space, on the ground at `height`. Each quad runs along z from the
// inner edge, so the edge's x must rise along the line (bends wider than
// `inner`). Uv is left to the caller.
MeshData roadsideGround(const RoadLine& line, const RoadSpan& span, float inner, float edgeZ, float height);

// Adds the triangles of `from` to `to`.
void appendMesh(MeshData& to, const MeshData& from);

// A barrier `height` tall and `thickness` thick whose centre runs at `offset`
// from the line: both faces and the top.
MeshData roadWall(const RoadLine& line, const RoadSpan& span, float offset, float height, float thickness,
                  float repeat);

struct WallBox {
    Vec3 centre;       // on the ground, at the wall's centre line
    float length;      // metres along the wall
    float yawDegrees;  // the box's forward (+Z) along the wall
};

// Straight boxes along the wall at `offset`, each short enough that it strays
// no more than `tolerance` metres from the curve, and overlapping its
// neighbours by `overlap` metres so no car slips through a joint.
std::vector<WallBox> wallBoxes(const RoadLine& line, const RoadSpan& span, float offset, float tolerance,
                               float overlap);

}  // namespace lap
