// The box rule, the fox's meshes, model nodes and the flattening of a node tree.

#include "app/ui/pet/FoxBoxes.h"
#include "app/ui/pet/FoxMesh.h"
#include "app/ui/pet/PetBox.h"
#include "app/ui/pet/PetModelNode.h"
#include "app/ui/pet/PetScene.h"
#include "app/ui/pet/PetVertex.h"

#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vorlane::ui;

namespace {

// Builds the fox's box meshes and small node trees by hand and compares the resulting vertices,
// texture coordinates and indexes with worked values. Boxes go through appendPetBox or
// FoxMesh::setPart into position, uv and index lists, and appendNodeVertices then walks a tree of
// nodes, applies their matrices and writes out triangles. The cases share no state, and those that
// flatten a tree call the function directly, without a window.
struct ExpectedVertex {
    float x, y, z, u, v;
};

// The first box of the awake head, vertex by vertex.
constexpr ExpectedVertex kHeadVertices[24] = {
    { 0.25f, 0.125f, 0.0f, 0.000244140625f, 0.81201171875f },
    { 0.25f, 0.125f, -0.375f, 0.093505859375f, 0.81201171875f },
    { 0.25f, -0.25f, 0.0f, 0.000244140625f, 0.62548828125f },
    { 0.25f, -0.25f, -0.375f, 0.093505859375f, 0.62548828125f },
    { -0.25f, 0.125f, -0.375f, 0.218994140625f, 0.81201171875f },
    { -0.25f, 0.125f, 0.0f, 0.312255859375f, 0.81201171875f },
    { -0.25f, -0.25f, -0.375f, 0.218994140625f, 0.62548828125f },
    { -0.25f, -0.25f, 0.0f, 0.312255859375f, 0.62548828125f },
    { -0.25f, 0.125f, -0.375f, 0.218505859375f, 0.81298828125f },
    { 0.25f, 0.125f, -0.375f, 0.093994140625f, 0.81298828125f },
    { -0.25f, 0.125f, 0.0f, 0.218505859375f, 0.99951171875f },
    { 0.25f, 0.125f, 0.0f, 0.093994140625f, 0.99951171875f },
    { -0.25f, -0.25f, 0.0f, 0.343505859375f, 0.99951171875f },
    { 0.25f, -0.25f, 0.0f, 0.218994140625f, 0.99951171875f },
    { -0.25f, -0.25f, -0.375f, 0.343505859375f, 0.81298828125f },
    { 0.25f, -0.25f, -0.375f, 0.218994140625f, 0.81298828125f },
    { -0.25f, 0.125f, 0.0f, 0.312744140625f, 0.81201171875f },
    { 0.25f, 0.125f, 0.0f, 0.437255859375f, 0.81201171875f },
    { -0.25f, -0.25f, 0.0f, 0.312744140625f, 0.62548828125f },
    { 0.25f, -0.25f, 0.0f, 0.437255859375f, 0.62548828125f },
    { 0.25f, 0.125f, -0.375f, 0.093994140625f, 0.81201171875f },
    { -0.25f, 0.125f, -0.375f, 0.218505859375f, 0.81201171875f },
    { 0.25f, -0.25f, -0.375f, 0.093994140625f, 0.62548828125f },
    { -0.25f, -0.25f, -0.375f, 0.218505859375f, 0.62548828125f },
};

// Compares by distance with a small tolerance, because turns go through sines and cosines and
// rarely land on exact floats.
bool near(const QVector3D& a, const QVector3D& b)
{
    return (a - b).length() < 1e-5f;
}

} // namespace

// A head is four boxes, each with 6 faces of 4 vertices and 6 indexes: 4 × 24 = 96 and 4 × 36 =
// 144. The sizes are asserted first because the loops below index into the lists.
TEST(PetGeometryTest, TheHeadBoxGivesItsTwentyFourVerticesAndIndexesExactly)
{
    FoxMesh head;
    head.setPart(QStringLiteral("head"));
    ASSERT_EQ(head.positions().size(), 96);
    ASSERT_EQ(head.uv0s().size(), 96);
    ASSERT_EQ(head.indexes().size(), 144);
    for (int i = 0; i < 24; ++i) {
        const ExpectedVertex& e = kHeadVertices[i];
        // Exact comparison works because each table value is a multiple of 1/4096, which a float
        // holds without rounding. The uvs sit slightly inside the texel edges: 0.093505859375 is
        // 6/64 less 1/4096, and the neighbouring face starts at 6/64 plus 1/4096.
        EXPECT_EQ(head.positions()[i], QVector3D(e.x, e.y, e.z)) << "vertex " << i;
        EXPECT_EQ(head.uv0s()[i], QVector2D(e.u, e.v)) << "vertex " << i;
    }
    // Covers the faces of all four boxes, so the numbering has to run on from box to box. Face 1
    // starts at n = 4 and gives 4, 6, 5 and 6, 7, 5: two triangles sharing the edge 5–6.
    for (int face = 0; face < 24; ++face) {
        const int n = 4 * face;
        const QList<int> expected{ n, n + 2, n + 1, n + 2, n + 3, n + 1 };
        EXPECT_EQ(head.indexes().mid(6 * face, 6), expected) << "face " << face;
    }
}

TEST(PetGeometryTest, TurnedBoxesKeepTheirTextureAndTurnAboutTheirCentre)
{
    const PetBox upright{ 0.0f, 0.0f, 0.0f, 2, 4, 2, 0, 0 };
    // A copy, so that the turn is the only difference between the two boxes.
    PetBox turned = upright;
    turned.turnDegrees = -90.0f;
    turned.turnY = 0.0f;
    turned.turnZ = 0.0f;
    QList<QVector3D> p0, p1;
    QList<QVector2D> t0, t1;
    QList<int> i0, i1;
    // Separate lists keep the two results aligned, vertex k against vertex k.
    appendPetBox(p0, t0, i0, upright);
    appendPetBox(p1, t1, i1, turned);
    EXPECT_EQ(t0, t1);
    EXPECT_EQ(i0, i1);
    // −90° about x (right-hand rule) takes +y to −z and +z to +y.
    for (int k = 0; k < 24; ++k)
        EXPECT_TRUE(near(p1[k], QVector3D(p0[k].x(), p0[k].z(), -p0[k].y()))) << k;
}

// The expected sizes follow from the box count alone. "wing" names no part and must give an empty
// mesh.
TEST(PetGeometryTest, FoxMeshesHoldTheirBoxesAndTheLegsMirrorTheirShift)
{
    const struct {
        const char* part;
        int boxes;
    } parts[] = { { "body", 1 }, { "head", 4 }, { "head_sleeping", 4 }, { "leg0", 1 }, { "leg1", 1 },
        { "leg2", 1 }, { "leg3", 1 }, { "tail", 1 }, { "wing", 0 } };
    for (const auto& p : parts) {
        FoxMesh mesh;
        mesh.setPart(QString::fromLatin1(p.part));
        EXPECT_EQ(mesh.positions().size(), 24 * p.boxes) << p.part;
        EXPECT_EQ(mesh.indexes().size(), 36 * p.boxes) << p.part;
    }
    // The sleeping head differs from the awake one in its face's texture only.
    FoxMesh awake, asleep;
    awake.setPart(QStringLiteral("head"));
    asleep.setPart(QStringLiteral("head_sleeping"));
    EXPECT_EQ(awake.positions(), asleep.positions());
    // The first 24 uvs belong to the first box, which carries the face; from 24 on come the other
    // three boxes, which both heads share.
    EXPECT_NE(awake.uv0s().mid(0, 24), asleep.uv0s().mid(0, 24));
    EXPECT_EQ(awake.uv0s().mid(24), asleep.uv0s().mid(24));
    // The legs are moved apart by 0.005 each, in opposite directions from -2.
    EXPECT_FLOAT_EQ(fox::kLegPlusX.x0, -2.0f + 0.005f);
    EXPECT_FLOAT_EQ(fox::kLegMinusX.x0, -2.0f - 0.005f);
}

TEST(PetGeometryTest, EveryBoxFitsTheTextureAndNoTwoRegionsOverlap)
{
    namespace f = fox;
    // Ears and snout of both heads, and legs of one side, share a region.
    const PetBox regions[] = { f::kHead, f::kSleepingHead, f::kEarPlusX, f::kSnout, f::kBody, f::kLegPlusX,
        f::kLegMinusX, f::kTail };
    QList<QRect> rects;
    for (const PetBox& box : regions) {
        // Eight boxes with six faces give 48 rectangles, and each one is tested against those
        // before it, so every pair is met once, faces of the same box included.
        for (int face = 0; face < 6; ++face) {
            const PetFaceRect r = petBoxFace(box, face);
            const QRect rect(r.column, r.row, r.width, r.height);
            EXPECT_TRUE(QRect(0, 0, kPetTextureWidth, kPetTextureHeight).contains(rect)) << box.u << "," << box.t;
            // QRect counts whole cells, so faces that only touch pass: columns 0–5 and columns
            // 6–13 do not intersect.
            for (const QRect& other : rects)
                EXPECT_FALSE(rect.intersects(other)) << box.u << "," << box.t << " face " << face;
            // Added after the comparison, or the rectangle would be found to intersect itself.
            rects.append(rect);
        }
    }
}

// The skin the scene draws with sits beside the module's QML files, in the
// size the box rule divides by.
TEST(PetGeometryTest, TheSkinIsTheBoxRulesSizeAtItsResourcePath)
{
    EXPECT_EQ(PetScene::defaultSkinSource(), QStringLiteral(":/Vorlane/UI/pet/minecraft/fox.png"));
    const QImage skin(PetScene::defaultSkinSource());
    // A null image means that the resource is missing or can't be decoded; the checks after it
    // would only repeat that failure.
    ASSERT_FALSE(skin.isNull());
    EXPECT_EQ(skin.size(), QSize(kPetTextureWidth, kPetTextureHeight));
    EXPECT_TRUE(skin.hasAlphaChannel());
}

// A setter given the value already held must stay silent. Of the first six writes only the first
// position counts, since the rest repeat it or equal the defaults; geometry, Euler angles and
// visibility then add three, making 4.
TEST(PetGeometryTest, NodeWritesSignalOnlyRealChanges)
{
    PetModelNode node;
    QSignalSpy changed(&node, &PetModelNode::transformChanged);
    node.setPosition(QVector3D(1, 2, 3));
    node.setPosition(QVector3D(1, 2, 3));
    node.setRotation(QQuaternion());
    node.setScale(QVector3D(1, 1, 1));
    node.setVisible(true);
    node.setGeometry(nullptr);
    EXPECT_EQ(changed.count(), 1);
    PetMesh mesh;
    node.setGeometry(&mesh);
    node.setGeometry(&mesh);
    node.setEulerRotation(QVector3D(0, 45, 0));
    node.setVisible(false);
    EXPECT_EQ(changed.count(), 4);
}

TEST(PetGeometryTest, TheMatrixAppliesScaleThenEulerThenRotationThenTranslation)
{
    PetModelNode node;
    node.setEulerRotation(QVector3D(90, 0, 0));
    // Euler x 90° turns +y towards +z.
    EXPECT_TRUE(near(node.localMatrix().map(QVector3D(0, 1, 0)), QVector3D(0, 0, 1)));
    // Then the quaternion (90° about y) takes +z to +x, then the scale and offset.
    node.setRotation(QQuaternion::fromAxisAndAngle(0, 1, 0, 90));
    node.setScale(QVector3D(1, 2, 1));
    node.setPosition(QVector3D(10, 0, 0));
    // (0, 1, 0) is scaled to (0, 2, 0), turned by the Euler angle to (0, 0, 2), by the quaternion
    // to (2, 0, 0), and moved to (12, 0, 0). Scaling after the turns would give 11, because the x
    // scale is 1.
    EXPECT_TRUE(near(node.localMatrix().map(QVector3D(0, 1, 0)), QVector3D(12, 0, 0)));
    // Euler angles compose as y, then x, then z (z applies first to a point).
    PetModelNode euler;
    euler.setEulerRotation(QVector3D(90, 90, 0));
    // About x first, +y goes to +z, and about y it then goes to +x. In the other order the turn
    // about y would leave +y alone and the result would be (0, 0, 1).
    EXPECT_TRUE(near(euler.localMatrix().map(QVector3D(0, 1, 0)), QVector3D(1, 0, 0)));
}

TEST(PetGeometryTest, FlatteningSkipsHiddenSubtreesAndForeignChildren)
{
    PetMesh triangle;
    triangle.setPositions({ { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } });
    triangle.setUv0s({ { 0, 0 }, { 1, 0 }, { 0, 1 } });
    triangle.setIndexes({ 0, 1, 2 });
    PetModelNode root, child, grandchild;
    root.setPosition(QVector3D(0, 0, 5));
    child.setPosition(QVector3D(1, 0, 0));
    child.setGeometry(&triangle);
    grandchild.setGeometry(&triangle);
    root.appendNode(&child);
    child.appendNode(&grandchild);
    PetMesh stray;
    // The stray gets a complete mesh, so that drawing it by mistake would raise the count from 6
    // to 9.
    stray.setPositions(triangle.positions());
    stray.setUv0s(triangle.uv0s());
    stray.setIndexes(triangle.indexes());
    root.appendNode(&stray); // not a node: neither drawn nor descended into

    QList<PetVertex> out;
    appendNodeVertices(out, &root, QMatrix4x4());
    // Three vertices each from the child and the grandchild; the root has no geometry and adds
    // only its offset.
    ASSERT_EQ(out.size(), 6);
    EXPECT_FLOAT_EQ(out[1].x, 2.0f); // child at x 1, its vertex at 1
    EXPECT_FLOAT_EQ(out[1].z, 5.0f);
    EXPECT_FLOAT_EQ(out[1].u, 1.0f);
    EXPECT_FLOAT_EQ(out[4].x, 2.0f); // the grandchild inherits both offsets

    // The grandchild is still visible itself, yet it goes with its hidden parent.
    child.setVisible(false);
    // appendNodeVertices adds to the list it is given, so the list is emptied before each new
    // count.
    out.clear();
    appendNodeVertices(out, &root, QMatrix4x4());
    EXPECT_TRUE(out.isEmpty());
    child.setVisible(true);
    out.clear();
    appendNodeVertices(out, &root, QMatrix4x4());
    EXPECT_EQ(out.size(), 6);
    out.clear();
    // A null root is allowed and adds nothing.
    appendNodeVertices(out, nullptr, QMatrix4x4());
    EXPECT_TRUE(out.isEmpty());
}

// An index is usable only if it has both a position and a uv, here 0 to 2. One bad index drops its
// own triangle and no other, as the case with 4 shows: its second triangle still gives 3 vertices.
TEST(PetGeometryTest, TrianglesWithIndexesOutsideTheMeshAreLeftOut)
{
    PetMesh mesh;
    mesh.setPositions({ { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 1, 1, 0 } });
    mesh.setUv0s({ { 0, 0 }, { 1, 0 }, { 0, 1 } }); // one uv short of the positions
    const struct {
        QList<int> indexes;
        int vertices;
    } cases[] = {
        { { 0, 1, 2 }, 3 },
        { { 0, 1, 2, 0, 1 }, 3 }, // trailing incomplete triangle
        { { 0, 1, 3 }, 0 }, // 3 has a position but no uv0
        { { 0, 1, 4, 0, 1, 2 }, 3 }, // past the positions
        { { -1, 0, 1 }, 0 },
        { {}, 0 },
    };
    for (const auto& c : cases) {
        mesh.setIndexes(c.indexes);
        PetModelNode node;
        node.setGeometry(&mesh);
        QList<PetVertex> out;
        appendNodeVertices(out, &node, QMatrix4x4());
        EXPECT_EQ(out.size(), c.vertices) << c.indexes.size();
    }
}
