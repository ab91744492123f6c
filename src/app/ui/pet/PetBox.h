#pragma once

#include <QList>
#include <QVector2D>
#include <QVector3D>

namespace vorlane::ui {

// The pet textures' size in texels; the box rule divides by it.
inline constexpr int kPetTextureWidth = 64;
inline constexpr int kPetTextureHeight = 32;

// A textured box of a pet model, in sixteenths of a scene unit in its node's
// frame: the lower corner, the size along x, y and z, the texture origin (column
// U from the left, row T from the top) and an optional turn about the x axis
// (degrees, right-hand rule) about `turnY`, `turnZ`. Sizes are whole texels.
struct PetBox {
    float x0, y0, z0;
    int w, h, d;
    int u, t;
    float turnDegrees = 0.0f;
    float turnY = 0.0f;
    float turnZ = 0.0f;
};

// The texel rectangle (column, row, width, height) of one face of `box`, faces
// in the order x1, x0, y1, y0, z1, z0.
struct PetFaceRect {
    int column, row, width, height;
};
PetFaceRect petBoxFace(const PetBox& box, int face);

// Appends the box's 24 vertices (four per face, faces x1, x0, y1, y0, z1, z0) and
// 36 indexes, continuing the face count of what the lists already hold.
void appendPetBox(QList<QVector3D>& positions, QList<QVector2D>& uv0s, QList<int>& indexes, const PetBox& box);

} // namespace vorlane::ui
