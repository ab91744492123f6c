#include "app/ui/pet/PetMesh.h"

namespace vorlane::ui {

PetMesh::PetMesh(QObject* parent)
    : QObject(parent)
{
}

// QVector2D/3D compare exactly in Qt 6, so an equal list keeps the old one.
void PetMesh::setPositions(const QList<QVector3D>& positions)
{
    if (m_positions != positions)
        m_positions = positions;
}

void PetMesh::setUv0s(const QList<QVector2D>& uv0s)
{
    if (m_uv0s != uv0s)
        m_uv0s = uv0s;
}

void PetMesh::setIndexes(const QList<int>& indexes)
{
    if (m_indexes != indexes)
        m_indexes = indexes;
}

} // namespace vorlane::ui
