/*
 * Flattens a tree of model nodes into one triangle list: each call composes its node's matrix with
 * its parent's, appends the mesh's corners already transformed, then recurses into the children
 * with the composed matrix.
 */
#include "app/ui/pet/PetVertex.h"

#include "app/ui/pet/PetModelNode.h"

namespace vorlane::ui {

void appendNodeVertices(QList<PetVertex>& out, const PetModelNode* node, const QMatrix4x4& parent)
{
    if (!node || !node->isVisible())
        return;
    const QMatrix4x4 m = parent * node->localMatrix();
    if (const PetMesh* mesh = node->geometry()) {
        const QList<QVector3D>& positions = mesh->positions();
        const QList<QVector2D>& uvs = mesh->uv0s();
        const QList<int>& indexes = mesh->indexes();
        const qsizetype usable = std::min(positions.size(), uvs.size());
        const qsizetype triangles = indexes.size() / 3;
        for (qsizetype t = 0; t < triangles; ++t) {
            const int* k = indexes.constData() + 3 * t;
            // `usable` is the shorter of the two attribute lists, so one bound covers both reads
            // below: with 24 positions and 20 uv0s, a triangle naming index 20 is dropped whole.
            if (k[0] < 0 || k[1] < 0 || k[2] < 0 || k[0] >= usable || k[1] >= usable || k[2] >= usable)
                continue;
            for (int corner = 0; corner < 3; ++corner) {
                const QVector3D p = m.map(positions[k[corner]]);
                const QVector2D uv = uvs[k[corner]];
                out.append(PetVertex{ p.x(), p.y(), p.z(), uv.x(), uv.y() });
            }
        }
    }
    for (const QObject* child : node->childObjects()) {
        if (const auto* childNode = qobject_cast<const PetModelNode*>(child))
            appendNodeVertices(out, childNode, m);
    }
}

} // namespace vorlane::ui
