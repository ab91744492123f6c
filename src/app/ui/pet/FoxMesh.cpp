/*
 * Turns a part name into mesh data: boxesOf looks up the part's boxes, and setPart lets
 * appendPetBox add them to fresh lists before handing these to the inherited setters.
 */
#include "app/ui/pet/FoxMesh.h"

#include "app/ui/pet/FoxBoxes.h"

#include <span>

namespace vorlane::ui {

namespace {

std::span<const PetBox> boxesOf(const QString& part)
{
    if (part == u"body")
        return { &fox::kBody, 1 };
    if (part == u"head")
        return fox::kAwakeHeadBoxes;
    if (part == u"head_sleeping")
        return fox::kSleepingHeadBoxes;
    if (part == u"leg0" || part == u"leg2")
        return { &fox::kLegPlusX, 1 };
    if (part == u"leg1" || part == u"leg3")
        return { &fox::kLegMinusX, 1 };
    if (part == u"tail")
        return { &fox::kTail, 1 };
    return {};
}

} // namespace

FoxMesh::FoxMesh(QObject* parent)
    : PetMesh(parent)
{
}

void FoxMesh::setPart(const QString& part)
{
    if (m_part == part)
        return;
    m_part = part;
    QList<QVector3D> positions;
    QList<QVector2D> uvs;
    QList<int> indexes;
    // An unknown name gives an empty span, so the lists stay empty and the setters below clear
    // what the last part left.
    for (const PetBox& box : boxesOf(part))
        appendPetBox(positions, uvs, indexes, box);
    setPositions(positions);
    setUv0s(uvs);
    setIndexes(indexes);
}

} // namespace vorlane::ui
