// The fox component: its bones, its meshes, the rotation conversion and the
// clip weights, stepped through a clock of the test's own.

#include "../qml/QmlHarness.h"
#include "app/ui/pet/PetModelNode.h"
#include "app/ui/pet/PetVertex.h"

#include <QAnimationDriver>
#include <QQuaternion>
#include <QTest>
#include <QVector3D>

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

namespace {

// A bone's expected pose: its position in sixteenths (as the model data gives
// it, before the x mirror) and its three angles in degrees before the
// conversion.
struct BonePose {
    const char* bone;
    QVector3D sixteenths;
    QVector3D degrees;
};

// The turn of rotationZYX(x, y, z): −x about x, then −y about y, then z about z.
QQuaternion expectedTurn(const QVector3D& degrees)
{
    return QQuaternion::fromAxisAndAngle(0, 0, 1, degrees.z()) * QQuaternion::fromAxisAndAngle(0, 1, 0, -degrees.y())
        * QQuaternion::fromAxisAndAngle(1, 0, 0, -degrees.x());
}

void expectPoses(PetModelNode* fox, std::initializer_list<BonePose> poses)
{
    for (const BonePose& pose : poses) {
        SCOPED_TRACE(pose.bone);
        auto* node = fox->findChild<PetModelNode*>(QString::fromLatin1(pose.bone));
        ASSERT_NE(node, nullptr);
        const QVector3D expected(-pose.sixteenths.x() / 16, pose.sixteenths.y() / 16, pose.sixteenths.z() / 16);
        EXPECT_NEAR(node->position().x(), expected.x(), 1e-5);
        EXPECT_NEAR(node->position().y(), expected.y(), 1e-5);
        EXPECT_NEAR(node->position().z(), expected.z(), 1e-5);
        EXPECT_NEAR(std::abs(QQuaternion::dotProduct(node->rotation(), expectedTurn(pose.degrees))), 1.0, 1e-6)
            << "angles " << pose.degrees.x() << ", " << pose.degrees.y() << ", " << pose.degrees.z();
    }
}

} // namespace

// Each clip settled, its every channel: offsets added to the rest pose,
// angles through the conversion, the idle terms at a still clock.
TEST_F(FoxModelTest, EachClipPosesEveryChannelOfItsBones)
{
    setClip(u"animation.fox.sit"_s);
    driver.advanceBy(700);
    expectPoses(fox, {
        { "body", { 0, 9, 0 }, { -60, 0, 0 } },
        { "head", { 0, 3, -6 }, { 60, 0, 0 } },
        { "leg0", { -3, 2, 8.5f }, { -15, 0, 0 } },
        { "leg1", { 1, 2, 8.5f }, { -15, 0, 0 } },
        { "leg2", { -3, -1.25f, 2.5f }, { 40, 0, 0 } },
        { "leg3", { 1, -1.25f, 2.5f }, { 40, 0, 0 } },
        { "tail", { 0, -0.075f, 6.85f }, { 60, 0, 0 } },
        { "world", { 0, 0, 0 }, { 0, 0, 0 } },
        { "head_sleeping", { 0, 0, 0 }, { 0, 0, 0 } },
        { "held_item", { -2, -4.7f, -10 }, { 0, 0, 0 } },
    });
    EXPECT_EQ(fox->eulerRotation(), QVector3D(0, 0, 0));

    // Asleep half a wobble in (160° × 1.125 s = 180°): the head rolls to 89°.
    setClip(u"animation.fox.sleep"_s);
    driver.advanceBy(700);
    fox->setProperty("phase", 1.125);
    expectPoses(fox, {
        { "body", { 0, 3.2f, 0 }, { 0, 0, -90 } },
        { "head", { 1.8f, -0.4f, -5 }, { 0, -115, 89 } },
        { "leg0", { -3, -2, 6 }, { 0, 0, 0 } },
        { "leg3", { 1, -2, -1 }, { 0, 0, 0 } },
        { "tail", { 0, 0, 8.5f }, { -125, 0, 0 } },
    });
    EXPECT_EQ(fox->eulerRotation(), QVector3D(0, -115, 0));
    fox->setProperty("phase", 0.0);
    expectPoses(fox, { { "head", { 1.8f, -0.4f, -5 }, { 0, -115, 91 } } });

    // Wiggling one second in, at a clock whose swing is at its top.
    setClip(u"animation.fox.wiggle"_s);
    driver.advanceBy(700);
    fox->setProperty("phase", 1.0);
    expectPoses(fox, {
        { "body", { 0, 6.2f, 0 }, { 0, 5, 0 } },
        { "head", { 0, -0.8f, -3 }, { -2.5f, 0, 12.5f } },
        { "leg1", { 1, -0.4f, 6 }, { 0, 0, 0 } },
        { "leg2", { -3, -0.4f, -1 }, { 0, 0, 0 } },
        { "tail", { 0, 0, 7 }, { 0, 10, 0 } },
    });
    // The swing follows cos(1074° × lifeTime): a quarter swing later it is level,
    // half a swing later it is at the other side.
    fox->setProperty("lifeTime", 90.0 / 1074);
    expectPoses(fox, { { "body", { 0, 6.2f, 0 }, { 0, 0, 0 } }, { "tail", { 0, 0, 7 }, { 0, 0, 0 } } });
    fox->setProperty("lifeTime", 180.0 / 1074);
    expectPoses(fox, { { "body", { 0, 6.2f, 0 }, { 0, -5, 0 } }, { "tail", { 0, 0, 7 }, { 0, -10, 0 } } });
    EXPECT_DOUBLE_EQ(fox->property("breathing").toDouble(), 0.0);
}

// With no clip the head and tail sway on their own periods and the rest
// stays at its offsets; the sway fades with the clip weights.
TEST_F(FoxModelTest, TheIdleSwayRunsOnlyOutsideTheSleepAndWiggleClips)
{
    for (double t : { 0.7, 1.7, 4.0 }) {
        SCOPED_TRACE(t);
        fox->setProperty("lifeTime", t);
        expectPoses(fox, {
            { "body", { 0, 8, 0 }, { 0, 0, 0 } },
            { "head", { 0, 0, -3 }, { float(2.5 * std::sin(t * 1.3)), 0, float(1.5 * std::sin(t * 0.7)) } },
            { "tail", { 0, 0, 7 }, { 0, float(6 * std::sin(t * 1.1)), 0 } },
            { "leg0", { -3, -2, 6 }, { 0, 0, 0 } },
        });
    }
    // Sitting keeps the sway on top of the pose.
    setClip(u"animation.fox.sit"_s);
    driver.advanceBy(700);
    const double t = 1.7;
    fox->setProperty("lifeTime", t);
    expectPoses(fox, {
        { "head", { 0, 3, -6 }, { float(60 + 2.5 * std::sin(t * 1.3)), 0, float(1.5 * std::sin(t * 0.7)) } },
        { "tail", { 0, -0.075f, 6.85f }, { 60, float(6 * std::sin(t * 1.1)), 0 } },
    });
}

// Half way from sitting to sleeping both clips count half: channels that both
// move add, and the idle sway and the model turn follow the weights.
TEST_F(FoxModelTest, TheCrossFadeAddsBothClipsInProportion)
{
    setClip(u"animation.fox.sit"_s);
    driver.advanceBy(700);
    setClip(u"animation.fox.sleep"_s);
    driver.advanceBy(325);
    ASSERT_DOUBLE_EQ(weight(fox, "sittingWeight"), 0.5);
    ASSERT_DOUBLE_EQ(weight(fox, "sleepingWeight"), 0.5);
    EXPECT_DOUBLE_EQ(fox->property("idleMotion").toDouble(), 0.5);
    const double t = 2.0;
    fox->setProperty("lifeTime", t);
    expectPoses(fox, {
        { "body", { 0, 6.1f, 0 }, { -30, 0, -45 } },
        { "head", { 0.9f, 1.3f, -5.5f },
            { float(30 + 0.5 * 2.5 * std::sin(t * 1.3)), -57.5f, float(0.5 * 91 + 0.5 * 1.5 * std::sin(t * 0.7)) } },
        { "leg0", { -3, 0, 7.25f }, { -7.5f, 0, 0 } },
        { "leg2", { -3, -1.625f, 0.75f }, { 20, 0, 0 } },
        { "tail", { 0, -0.0375f, 7.675f }, { -32.5f, float(0.5 * 6 * std::sin(t * 1.1)), 0 } },
    });
    EXPECT_EQ(fox->eulerRotation(), QVector3D(0, -57.5f, 0));
}
