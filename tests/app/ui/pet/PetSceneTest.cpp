// The pet scene drawn through QRhi on OpenGL (Mesa) on a private X screen; the
// pixels come from grabWindow().

#include "app/ui/pet/PetBox.h"
#include "app/ui/pet/PetScene.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace vorlane::ui;

namespace {

// appendFacingSquare lays its squares along the line from this eye to this centre, so both have to
// agree with the scene's default camera. If the camera moves in the scene alone, the squares no
// longer face it.
const QVector3D kEye(-1.7f, 1.05f, -2.1f);
const QVector3D kCentre(0.0f, 0.5f, 0.0f);

// A 64 × 32 skin whose texels the cases paint one by one.
class Skin {
public:
    Skin()
        : m_image(kPetTextureWidth, kPetTextureHeight, QImage::Format_RGBA8888)
    {
        // A QImage made from a size has undefined contents, so every texel is cleared before the
        // cases paint theirs.
        m_image.fill(Qt::transparent);
    }
    void set(int column, int row, QColor colour) { m_image.setPixelColor(column, row, colour); }
    // Paints the rectangle that petBoxFace gives for the face; its last column is column + width -
    // 1.
    void fillFace(const PetBox& box, int face, QColor colour)
    {
        const PetFaceRect r = petBoxFace(box, face);
        for (int y = r.row; y < r.row + r.height; ++y)
            for (int x = r.column; x < r.column + r.width; ++x)
                set(x, y, colour);
    }
    // The temporary folder is removed together with the Skin, so a Skin has to outlive the window
    // that is given its path.
    QString save()
    {
        const QString path = m_dir.filePath(u"skin.png"_s);
        EXPECT_TRUE(m_image.save(path));
        return path;
    }

private:
    QTemporaryDir m_dir;
    QImage m_image;
};

// The half texel keeps the sample away from the borders between texels, and v runs upwards while
// image rows run downwards. On the 64 × 32 skin, texel (0, 0) gives u = 0.5 / 64 = 0.0078 and v =
// 1 - 0.5 / 32 = 0.984.
QVector2D texelCentre(int column, int row)
{
    return QVector2D((column + 0.5f) / kPetTextureWidth, 1.0f - (row + 0.5f) / kPetTextureHeight);
}

// A square facing the default camera at `distance` from the eye, large enough
// to cover the whole view, every vertex sampling one texel.
void appendFacingSquare(PetMesh& mesh, float distance, QVector2D uv)
{
    // forward and right are perpendicular unit vectors, so their cross product needs no
    // normalizing. The factor 3 below therefore puts each edge exactly 3 units from the middle.
    const QVector3D forward = (kCentre - kEye).normalized();
    const QVector3D right = QVector3D::crossProduct(forward, QVector3D(0, 1, 0)).normalized();
    const QVector3D up = QVector3D::crossProduct(right, forward);
    const QVector3D middle = kEye + forward * distance;
    QList<QVector3D> positions = mesh.positions();
    QList<QVector2D> uvs = mesh.uv0s();
    QList<int> indexes = mesh.indexes();
    // Indexes count from the start of the whole mesh. A second square starts at n = 4 and adds the
    // triangles 4, 5, 6 and 4, 6, 7, drawn after those of the first.
    const int n = int(positions.size());
    for (QVector3D corner : { -right - up, right - up, right + up, -right + up })
        positions.append(middle + corner * 3.0f);
    uvs.append({ uv, uv, uv, uv });
    indexes.append({ n, n + 1, n + 2, n, n + 2, n + 3 });
    mesh.setPositions(positions);
    mesh.setUv0s(uvs);
    mesh.setIndexes(indexes);
}

// `count` copies of `box` as the whole of `mesh`.
void fillWithBoxes(PetMesh& mesh, const PetBox& box, int count)
{
    QList<QVector3D> positions;
    QList<QVector2D> uvs;
    QList<int> indexes;
    for (int i = 0; i < count; ++i)
        appendPetBox(positions, uvs, indexes, box);
    mesh.setPositions(positions);
    mesh.setUv0s(uvs);
    mesh.setIndexes(indexes);
}

// A transparent window filled by one scene, shown and exposed before the constructor returns.
// Cases hang their geometry on root and read the pixels through frame().
class SceneWindow {
public:
    explicit SceneWindow(const QString& skin, QSize size = QSize(200, 200))
    {
        m_window.setColor(Qt::transparent);
        m_window.resize(size);
        scene = new PetScene(m_window.contentItem());
        scene->setSkinSource(skin);
        scene->setSize(QSizeF(size));
        scene->setModel(&root);
        m_window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_window, vorlane::test::kWindowWaitMs));
    }

    // A frame drawn after every change so far.
    QImage frame()
    {
        scene->advanceFrame();
        return m_window.grabWindow();
    }

    // Members are destroyed in reverse order: declared before m_window, this node outlives the
    // window and the scene inside it.
    PetModelNode root;
    PetScene* scene = nullptr;

private:
    QQuickWindow m_window;
};

QColor centreOf(const QImage& image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Counts opaque pixels whose channels each differ by at most 3 from the colour, which leaves room
// for rounding but drops blended edges.
int countColour(const QImage& image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.alpha() == 255 && std::abs(c.red() - colour.red()) < 4 && std::abs(c.green() - colour.green()) < 4
                && std::abs(c.blue() - colour.blue()) < 4;
        }
    return count;
}

// Uniting a null rectangle with another gives the other, so the bounds start at the first pixel
// found. An image without such pixels returns the null rectangle, which isEmpty() reports as
// empty.
QRect opaqueBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

class PetSceneTest : public ::testing::Test {
protected:
    // Qt wants this set before the first QQuickWindow is created. Without it the windows may get
    // no alpha channel, and the cases that expect alpha 0 could not pass.
    static void SetUpTestSuite() { QQuickWindow::setDefaultAlphaBuffer(true); }
};

TEST_F(PetSceneTest, TexelsBelowHalfAlphaWriteNeitherColourNorDepth)
{
    Skin skin;
    skin.set(0, 0, QColor(200, 100, 50, 125)); // 0.49
    skin.set(1, 0, QColor(200, 100, 50, 128)); // 0.5 after rounding up
    skin.set(2, 0, QColor(0, 160, 0, 255));
    SceneWindow window(skin.save());
    PetMesh mesh;
    PetModelNode node;
    node.setGeometry(&mesh);
    window.root.appendNode(&node);

    // The square covers the whole view, so a centre pixel with alpha 0 means its texels were
    // discarded, not that the square was missed.
    appendFacingSquare(mesh, 2.0f, texelCentre(0, 0));
    EXPECT_EQ(qAlpha(window.frame().pixel(100, 100)), 0);

    // Drawn first and nearer, the cut-out square leaves the depth buffer alone.
    appendFacingSquare(mesh, 2.5f, texelCentre(2, 0));
    // The green square lies behind, at 2.5 against 2.0. Had the cut-out one written depth, the
    // depth test would hide the green.
    EXPECT_EQ(centreOf(window.frame()), QColor(0, 160, 0));

    // appendFacingSquare adds to what the mesh holds. Without clearing, the green square would
    // show through the half-transparent one and the count below would be 18 instead of 6.
    mesh.setPositions({});
    mesh.setUv0s({});
    mesh.setIndexes({});
    appendFacingSquare(mesh, 2.0f, texelCentre(1, 0));
    // Converting first makes the expected numbers independent of the format grabWindow() returns:
    // at alpha 128 the red is 200 × 128 / 255 = 100, the green 50 and the blue 25.
    const QRgb half = window.frame().convertToFormat(QImage::Format_ARGB32_Premultiplied).pixel(100, 100);
    EXPECT_NEAR(qAlpha(half), 128, 2);
    EXPECT_NEAR(qRed(half), 100, 3); // premultiplied
    EXPECT_NEAR(qGreen(half), 50, 3);
    EXPECT_NEAR(qBlue(half), 25, 3);
    // lastFrame() lags by one frame, so another one is drawn to report the square: two triangles,
    // six vertices.
    window.frame();
    EXPECT_EQ(window.scene->lastFrame().vertexCount, 6);
}

TEST_F(PetSceneTest, TheMirroredCameraLooksFromTheOtherSide)
{
    const PetBox cube{ -4.0f, 4.0f, -4.0f, 8, 8, 8, 0, 0 };
    Skin skin;
    // All faces turn grey first and two are then painted over, so red and blue each stand for a
    // single face.
    for (int face = 0; face < 6; ++face)
        skin.fillFace(cube, face, QColor(128, 128, 128));
    const QColor red(230, 20, 20), blue(20, 20, 230);
    skin.fillFace(cube, 0, red); // x1
    skin.fillFace(cube, 1, blue); // x0
    SceneWindow window(skin.save());
    auto* mesh = new PetMesh(&window.root);
    fillWithBoxes(*mesh, cube, 1);
    window.root.setGeometry(mesh);

    // The eye sits at −x: the x0 face shows, the x1 face does not.
    QImage frame = window.frame();
    EXPECT_GT(countColour(frame, blue), 500);
    EXPECT_EQ(countColour(frame, red), 0);
    EXPECT_EQ(qAlpha(frame.pixel(2, 2)), 0);
    window.scene->setCameraMirrored(true);
    frame = window.frame();
    EXPECT_GT(countColour(frame, red), 500);
    EXPECT_EQ(countColour(frame, blue), 0);
}

// The cube must keep its size in pixels when only the width of the window doubles; the additional
// columns show more of the surroundings.
TEST_F(PetSceneTest, AWideItemWidensTheViewAndKeepsTheHeight)
{
    const PetBox cube{ -4.0f, 4.0f, -4.0f, 8, 8, 8, 0, 0 };
    Skin skin;
    for (int face = 0; face < 6; ++face)
        skin.fillFace(cube, face, QColor(90, 140, 200));
    const QString path = skin.save();
    QRect bounds[2];
    const QSize sizes[2] = { QSize(200, 200), QSize(400, 200) };
    for (int i = 0; i < 2; ++i) {
        SceneWindow window(path, sizes[i]);
        auto* mesh = new PetMesh(&window.root);
        fillWithBoxes(*mesh, cube, 1);
        window.root.setGeometry(mesh);
        bounds[i] = opaqueBounds(window.frame());
        ASSERT_FALSE(bounds[i].isEmpty());
    }
    EXPECT_NEAR(bounds[1].height(), bounds[0].height(), 1);
    EXPECT_NEAR(bounds[1].width(), bounds[0].width(), 1);
    // Half of the 200 additional columns lie to the left of the cube, which moves its centre by
    // 100.
    EXPECT_NEAR(bounds[1].center().x(), bounds[0].center().x() + 100, 1);
    EXPECT_NEAR(bounds[1].top(), bounds[0].top(), 1);
}

TEST_F(PetSceneTest, ADestroyedModelDrawsAnEmptyFrame)
{
    Skin skin;
    skin.set(3, 3, QColor(250, 200, 0));
    SceneWindow window(skin.save());
    auto model = std::make_unique<PetModelNode>();
    PetMesh mesh;
    appendFacingSquare(mesh, 2.0f, texelCentre(3, 3));
    model->setGeometry(&mesh);
    window.scene->setModel(model.get());
    // Shows that the model was being drawn, so the empty frame further down can only come from its
    // destruction.
    EXPECT_EQ(centreOf(window.frame()), QColor(250, 200, 0));
    // The scene still holds this model; it has to drop the pointer by itself, as nobody calls
    // setModel() again.
    model.reset();
    EXPECT_EQ(window.scene->model(), nullptr);
    const QImage empty = window.frame();
    EXPECT_TRUE(opaqueBounds(empty).isEmpty());
    EXPECT_EQ(qAlpha(empty.pixel(100, 100)), 0);
}

TEST_F(PetSceneTest, TheVertexBufferGrowsToTheExactSizeAndNeverShrinks)
{
    Skin skin;
    SceneWindow window(skin.save());
    const PetBox box{ 0.0f, 0.0f, 0.0f, 2, 2, 2, 0, 0 };
    PetMesh awake, asleep;
    fillWithBoxes(awake, box, 10);
    fillWithBoxes(asleep, box, 6);
    // Each synchronisation reports the frame drawn before it.
    const auto drawn = [&] {
        // The first frame draws the geometry just set and the second one brings its numbers into
        // lastFrame().
        window.frame();
        window.frame();
        return window.scene->lastFrame();
    };
    window.root.setGeometry(&awake);
    PetScene::FrameFacts facts = drawn();
    // Ten boxes of 6 faces with 6 vertices each make 360, and 7200 bytes are exactly 20 for each
    // vertex.
    EXPECT_EQ(facts.vertexCount, 360);
    EXPECT_EQ(facts.vertexBufferBytes, 7200u);
    window.root.setGeometry(&asleep);
    facts = drawn();
    // Six boxes make 216 vertices, which need only 4320 bytes, yet the buffer keeps its 7200 and
    // serves the larger mesh again without growing.
    EXPECT_EQ(facts.vertexCount, 216);
    EXPECT_EQ(facts.vertexBufferBytes, 7200u);
    window.root.setGeometry(&awake);
    facts = drawn();
    EXPECT_EQ(facts.vertexCount, 360);
    EXPECT_EQ(facts.vertexBufferBytes, 7200u);
}
