// The fox component: its bones, its meshes, the rotation conversion and the
// clip weights, stepped through a clock of the test's own.

#include "../qml/QmlHarness.h"
#include "app/ui/pet/PetModelNode.h"
#include "app/ui/pet/PetVertex.h"

#include <QAnimationDriver>
#include <QQuaternion>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using vorlane::ui::PetModelNode;
using vorlane::ui::PetVertex;

namespace {

// Drives Qt Quick animations by hand: time passes only in advanceBy().
class SteppedAnimationDriver : public QAnimationDriver {
public:
    void advanceBy(qint64 milliseconds)
    {
        m_elapsed += milliseconds;
        advance();
    }
    qint64 elapsed() const override { return m_elapsed; }

private:
    qint64 m_elapsed = 0;
};

} // namespace

namespace {

int vertexCount(PetModelNode* fox)
{
    QList<PetVertex> vertices;
    vorlane::ui::appendNodeVertices(vertices, fox, QMatrix4x4());
    return int(vertices.size());
}

double weight(QObject* fox, const char* name)
{
    return fox->property(name).toDouble();
}

} // namespace

class FoxModelTest : public vorlane::test::QmlTest {
protected:
    void SetUp() override
    {
        driver.install();
        fox = qobject_cast<PetModelNode*>(qml.createObject("Fox {}"));
        ASSERT_NE(fox, nullptr);
    }
    void TearDown() override
    {
        driver.uninstall();
        QmlTest::TearDown();
    }

    // Sets the clip and lets the animation timers start the transition (they
    // start on queued calls, two deep), so that it begins at the next tick.
    void setClip(const QString& clip)
    {
        fox->setProperty("clip", clip);
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            driver.advanceBy(0);
        }
    }

    SteppedAnimationDriver driver;
    PetModelNode* fox = nullptr;
};

TEST_F(FoxModelTest, TwentyNodesCarryTheEightMeshes)
{
    const QStringList names{ u"world"_s, u"root"_s, u"body"_s, u"body_mesh"_s, u"head"_s, u"head_mesh"_s,
        u"head_sleeping"_s, u"head_sleeping_mesh"_s, u"held_item"_s, u"leg0"_s, u"leg0_mesh"_s, u"leg1"_s,
        u"leg1_mesh"_s, u"leg2"_s, u"leg2_mesh"_s, u"leg3"_s, u"leg3_mesh"_s, u"tail"_s, u"tail_mesh"_s };
    // Depth first, in declaration order.
    QStringList found;
    std::function<void(PetModelNode*)> walk = [&](PetModelNode* node) {
        for (QObject* child : node->childObjects()) {
            if (auto* n = qobject_cast<PetModelNode*>(child)) {
                found.append(n->objectName());
                walk(n);
            }
        }
    };
    walk(fox);
    EXPECT_EQ(found, names);
    int meshes = 0;
    for (auto* node : fox->findChildren<PetModelNode*>())
        meshes += node->geometry() != nullptr;
    EXPECT_EQ(meshes, 8);
    // The body bone stands 8 sixteenths up; x offsets are mirrored.
    EXPECT_EQ(fox->findChild<PetModelNode*>(u"body"_s)->position(), QVector3D(0, 0.5f, 0));
    EXPECT_EQ(fox->findChild<PetModelNode*>(u"leg0"_s)->position(), QVector3D(3.0f / 16, -2.0f / 16, 6.0f / 16));
    EXPECT_EQ(fox->findChild<PetModelNode*>(u"held_item"_s)->position(),
        QVector3D(2.0f / 16, -4.7f / 16, -10.0f / 16));
}

TEST_F(FoxModelTest, RotationZyxFlipsTheXAndYAnglesOnly)
{
    const double h = std::sqrt(0.5);
    const struct {
        double x, y, z;
        double scalar, i, j, k;
    } cases[] = {
        { 0, 0, 0, 1, 0, 0, 0 },
        { 90, 0, 0, h, -h, 0, 0 },
        { 0, 90, 0, h, 0, -h, 0 },
        { 0, 0, 90, h, 0, 0, h },
    };
    for (const auto& c : cases) {
        QVariant result;
        QMetaObject::invokeMethod(fox, "rotationZYX", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, c.x),
            Q_ARG(QVariant, c.y), Q_ARG(QVariant, c.z));
        const QQuaternion q = result.value<QQuaternion>();
        EXPECT_NEAR(q.scalar(), c.scalar, 1e-6) << c.x << " " << c.y << " " << c.z;
        EXPECT_NEAR(q.x(), c.i, 1e-6);
        EXPECT_NEAR(q.y(), c.j, 1e-6);
        EXPECT_NEAR(q.z(), c.k, 1e-6);
    }
    // Mixed angles: z, then y, then x about fixed axes, as one product.
    QVariant mixed;
    QMetaObject::invokeMethod(fox, "rotationZYX", Q_RETURN_ARG(QVariant, mixed), Q_ARG(QVariant, 30.0),
        Q_ARG(QVariant, -50.0), Q_ARG(QVariant, 70.0));
    const QQuaternion expected = QQuaternion::fromAxisAndAngle(0, 0, 1, 70) * QQuaternion::fromAxisAndAngle(0, 1, 0, 50)
        * QQuaternion::fromAxisAndAngle(1, 0, 0, -30);
    const QQuaternion got = mixed.value<QQuaternion>();
    EXPECT_NEAR(QQuaternion::dotProduct(got, expected), 1.0, 1e-6);
}

TEST_F(FoxModelTest, WeightsEaseInAndOutOverTheTransition)
{
    EXPECT_EQ(weight(fox, "sittingWeight"), 0.0);
    EXPECT_EQ(fox->property("transitionDuration").toInt(), 650);
    setClip(u"animation.fox.sit"_s);
    const struct {
        int at;
        double sitting;
    } points[] = { { 0, 0.0 }, { 162, 0.1464 }, { 325, 0.5 }, { 488, 0.8536 }, { 650, 1.0 }, { 800, 1.0 } };
    int now = 0;
    for (const auto& p : points) {
        driver.advanceBy(p.at - now);
        now = p.at;
        EXPECT_NEAR(weight(fox, "sittingWeight"), p.sitting, 0.01) << p.at << " ms";
    }
    // To sleep: one weight falls while the other rises, over the same time.
    setClip(u"animation.fox.sleep"_s);
    driver.advanceBy(325);
    EXPECT_NEAR(weight(fox, "sittingWeight"), 0.5, 0.01);
    EXPECT_NEAR(weight(fox, "sleepingWeight"), 0.5, 0.01);
    driver.advanceBy(400);
    EXPECT_EQ(weight(fox, "sleepingWeight"), 1.0);
    EXPECT_EQ(fox->eulerRotation(), QVector3D(0, -115, 0));
    // The wiggle's transition is short.
    setClip(u"animation.fox.wiggle"_s);
    EXPECT_EQ(fox->property("transitionDuration").toInt(), 150);
    driver.advanceBy(160);
    EXPECT_EQ(weight(fox, "wiggleWeight"), 1.0);
    // Any other name is no clip.
    setClip(u"animation.fox.dance"_s);
    driver.advanceBy(700);
    EXPECT_EQ(weight(fox, "wiggleWeight"), 0.0);
    EXPECT_EQ(weight(fox, "sleepingWeight"), 0.0);
    EXPECT_EQ(fox->property("idleMotion").toDouble(), 1.0);
}

TEST_F(FoxModelTest, TheSleepingHeadShowsOnlyAboveHalfWeight)
{
    EXPECT_EQ(vertexCount(fox), 360);
    setClip(u"animation.fox.sleep"_s);
    // Half way in (325 of 650 ms) the weight is exactly 0.5: still awake.
    driver.advanceBy(325);
    EXPECT_DOUBLE_EQ(weight(fox, "sleepingWeight"), 0.5);
    EXPECT_FALSE(fox->property("sleeping").toBool());
    EXPECT_EQ(vertexCount(fox), 360);
    driver.advanceBy(1);
    EXPECT_TRUE(fox->property("sleeping").toBool());
    EXPECT_EQ(vertexCount(fox), 216);
    EXPECT_TRUE(fox->findChild<PetModelNode*>(u"head_sleeping_mesh"_s)->isVisible());
    EXPECT_FALSE(fox->findChild<PetModelNode*>(u"leg2_mesh"_s)->isVisible());
}

TEST_F(FoxModelTest, ClipClocksFollowThePhaseOnlyInTheirClip)
{
    setClip(u"animation.fox.wiggle"_s);
    fox->setProperty("phase", 1.0);
    EXPECT_EQ(fox->property("wiggleTime").toDouble(), 1.0);
    // The head's ramps: −5 × t / 2 about x and 25 × t / 2 about z, held after 2 s.
    driver.advanceBy(200);
    fox->setProperty("lifeTime", 0.0);
    const auto headRotation = [&] { return fox->findChild<PetModelNode*>(u"head"_s)->rotation(); };
    QVariant expected;
    QMetaObject::invokeMethod(fox, "rotationZYX", Q_RETURN_ARG(QVariant, expected), Q_ARG(QVariant, -2.5),
        Q_ARG(QVariant, 0.0), Q_ARG(QVariant, 12.5));
    EXPECT_NEAR(QQuaternion::dotProduct(headRotation(), expected.value<QQuaternion>()), 1.0, 1e-6);
    fox->setProperty("phase", 3.0);
    QMetaObject::invokeMethod(fox, "rotationZYX", Q_RETURN_ARG(QVariant, expected), Q_ARG(QVariant, -5.0),
        Q_ARG(QVariant, 0.0), Q_ARG(QVariant, 25.0));
    EXPECT_NEAR(QQuaternion::dotProduct(headRotation(), expected.value<QQuaternion>()), 1.0, 1e-6);

    // Leaving the clip freezes its clock; entering the sleep clip starts its own at 0.
    setClip(QString());
    fox->setProperty("phase", 0.5);
    EXPECT_EQ(fox->property("wiggleTime").toDouble(), 3.0);
    setClip(u"animation.fox.sleep"_s);
    EXPECT_EQ(fox->property("sleepTime").toDouble(), 0.0);
    fox->setProperty("phase", 0.25);
    EXPECT_EQ(fox->property("sleepTime").toDouble(), 0.25);
    EXPECT_EQ(fox->property("wiggleTime").toDouble(), 3.0);
}

TEST_F(FoxModelTest, BreathingScalesTheBodyMeshOnly)
{
    fox->setProperty("lifeTime", 1.0); // sin(π/2) = 1
    EXPECT_EQ(fox->findChild<PetModelNode*>(u"body_mesh"_s)->scale(), QVector3D(1, 1.04f, 1.02f));
    EXPECT_EQ(fox->findChild<PetModelNode*>(u"body"_s)->scale(), QVector3D(1, 1, 1));
    fox->setProperty("lifeTime", 2.0);
    const QVector3D rest = fox->findChild<PetModelNode*>(u"body_mesh"_s)->scale();
    EXPECT_NEAR(rest.y(), 1.0f, 1e-6f);
}
