/*
 * Defines the vertex and the attribute table that tells Qt's scene graph how to read it; fields,
 * table and stride must change together.
 */
#pragma once

#include <QSGGeometry>

namespace vorlane::preview::scene {

// Position, texture coordinate and RGBA colour: the vertex both firework styles draw with.
struct ColoredTexVertex {
    float x;
    float y;
    float u;
    float v;
    float r;
    float g;
    float b;
    float a;
};
// The attributes carry no offsets: Qt adds up the tuple sizes (0, 8, 16 bytes), so padding would
// shift them.
static_assert(sizeof(ColoredTexVertex) == 32);

inline const QSGGeometry::AttributeSet& coloredTexAttributes()
{
    // Static because the set keeps only a pointer to this array.
    static const QSGGeometry::Attribute attributes[] = {
        QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType, QSGGeometry::PositionAttribute),
        QSGGeometry::Attribute::createWithAttributeType(1, 2, QSGGeometry::FloatType, QSGGeometry::TexCoordAttribute),
        QSGGeometry::Attribute::createWithAttributeType(2, 4, QSGGeometry::FloatType, QSGGeometry::ColorAttribute),
    };
    static const QSGGeometry::AttributeSet set = { 3, sizeof(ColoredTexVertex), attributes };
    return set;
}

} // namespace vorlane::preview::scene
