/*
 * Turns a box into drawable geometry. appendPetBox walks the six faces in the order of kFaces,
 * takes each face's texel rectangle from petBoxFace, and writes four vertices and two triangles
 * per face. One corner table drives both positions and texels, so the two stay matched.
 */
#include "app/ui/pet/PetBox.h"

#include <QtMath>

#include <cmath>

namespace vorlane::ui {

namespace {

// Per face, the four corners with their texel (column, row) offsets from (U, T),
// expressed through the box's w, h and d.
struct FaceCorner {
    bool x1, y1, z1;
    int cd, cw; // column = U + cd·d + cw·w
    int rd, rh; // row = T + rd·d + rh·h
};

// The corners of a face zigzag: the first and last are opposite, and 0, 2, 1 run counter-clockwise
// seen from outside the box. The index pattern in appendPetBox relies on this.
constexpr FaceCorner kFaces[6][4] = {
    // x = x1
    { { true, true, true, 0, 0, 1, 0 }, { true, true, false, 1, 0, 1, 0 }, { true, false, true, 0, 0, 1, 1 },
        { true, false, false, 1, 0, 1, 1 } },
    // x = x0
    { { false, true, false, 1, 1, 1, 0 }, { false, true, true, 2, 1, 1, 0 }, { false, false, false, 1, 1, 1, 1 },
        { false, false, true, 2, 1, 1, 1 } },
    // y = y1
    { { false, true, false, 1, 1, 1, 0 }, { true, true, false, 1, 0, 1, 0 }, { false, true, true, 1, 1, 0, 0 },
        { true, true, true, 1, 0, 0, 0 } },
    // y = y0
    { { false, false, true, 1, 2, 0, 0 }, { true, false, true, 1, 1, 0, 0 }, { false, false, false, 1, 2, 1, 0 },
        { true, false, false, 1, 1, 1, 0 } },
    // z = z1
    { { false, true, true, 2, 1, 1, 0 }, { true, true, true, 2, 2, 1, 0 }, { false, false, true, 2, 1, 1, 1 },
        { true, false, true, 2, 2, 1, 1 } },
    // z = z0
    { { true, true, false, 1, 0, 1, 0 }, { false, true, false, 1, 1, 1, 0 }, { true, false, false, 1, 0, 1, 1 },
        { false, false, false, 1, 1, 1, 1 } },
};

int columnOf(const PetBox& box, const FaceCorner& c)
{
    return box.u + c.cd * box.d + c.cw * box.w;
}

int rowOf(const PetBox& box, const FaceCorner& c)
{
    return box.t + c.rd * box.d + c.rh * box.h;
}

// Moves a texel edge 1/64 texel into the face's rectangle.
double inset(int value, int low, int high)
{
    constexpr double kStep = 1.0 / 64.0;
    // A face without extent on this axis has no inside to move into. Otherwise the edges move
    // inward, so columns 16 and 18 become 16.015625 and 17.984375 and nearest sampling does not
    // pick up the neighbouring face.
    if (low == high)
        return value;
    return value == low ? value + kStep : value - kStep;
}

} // namespace

PetFaceRect petBoxFace(const PetBox& box, int face)
{
    // The first corner need not hold the smallest texel, hence the minimum and maximum over all
    // four. With U = 10, T = 0, w = 4, h = 6, d = 2, face 1 (x0) spans columns 16 to 18 and rows 2
    // to 8, giving { 16, 2, 2, 6 }.
    int c0 = columnOf(box, kFaces[face][0]), c1 = c0, r0 = rowOf(box, kFaces[face][0]), r1 = r0;
    for (const FaceCorner& corner : kFaces[face]) {
        c0 = std::min(c0, columnOf(box, corner));
        c1 = std::max(c1, columnOf(box, corner));
        r0 = std::min(r0, rowOf(box, corner));
        r1 = std::max(r1, rowOf(box, corner));
    }
    return { c0, r0, c1 - c0, r1 - r0 };
}

void appendPetBox(QList<QVector3D>& positions, QList<QVector2D>& uv0s, QList<int>& indexes, const PetBox& box)
{
    const double radians = qDegreesToRadians(double(box.turnDegrees));
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    for (int face = 0; face < 6; ++face) {
        const PetFaceRect rect = petBoxFace(box, face);
        const int n = int(positions.size());
        for (const FaceCorner& corner : kFaces[face]) {
            const double x = corner.x1 ? box.x0 + box.w : box.x0;
            double y = corner.y1 ? box.y0 + box.h : box.y0;
            double z = corner.z1 ? box.z0 + box.d : box.z0;
            if (box.turnDegrees != 0.0f) {
                // Both offsets are taken before y and z are overwritten. At 90 degrees a corner
                // one unit above the pivot ends one unit from it towards +z.
                const double dy = y - box.turnY;
                const double dz = z - box.turnZ;
                y = box.turnY + dy * cosine - dz * sine;
                z = box.turnZ + dy * sine + dz * cosine;
            }
            positions.append(QVector3D(float(x / 16.0), float(y / 16.0), float(z / 16.0)));
            const double column = inset(columnOf(box, corner), rect.column, rect.column + rect.width);
            const double row = inset(rowOf(box, corner), rect.row, rect.row + rect.height);
            // Rows count from the top but v from the bottom, hence the flip: row 8 of 32 lies near
            // v = 0.75.
            uv0s.append(QVector2D(float(column / kPetTextureWidth), float(1.0 - row / kPetTextureHeight)));
        }
        // Both triangles share the edge n + 1, n + 2 and face outward; n offsets them past
        // vertices of earlier boxes.
        indexes.append({ n, n + 2, n + 1, n + 2, n + 3, n + 1 });
    }
}

} // namespace vorlane::ui
