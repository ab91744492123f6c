#pragma once

#include <QList>
#include <QMatrix4x4>

namespace vorlane::ui {

class PetModelNode;

// One vertex as the pet's vertex buffer holds it: the position after the node's
// full transform and the mesh's uv0, 20 bytes without padding.
struct PetVertex {
    float x;
    float y;
    float z;
    float u;
    float v;
};
static_assert(sizeof(PetVertex) == 20, "the pet pipeline's stride is 20 bytes");

// Appends the triangles of `node` and its visible subtree (depth first, children
// in order) to `out`, each vertex mapped through parent × the node's matrix. A
// hidden node contributes nothing, nor do its children; children that are not
// nodes are skipped. A triangle with an index outside the mesh's positions or
// uv0s is left out, as is a trailing incomplete triangle.
void appendNodeVertices(QList<PetVertex>& out, const PetModelNode* node, const QMatrix4x4& parent);

} // namespace vorlane::ui
