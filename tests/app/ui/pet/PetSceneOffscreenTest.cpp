// On the offscreen platform Qt Quick draws with the software scene graph,
// which has no QRhi: the pet scene then draws nothing and must not fail.

#include "app/ui/pet/FoxMesh.h"
#include "app/ui/pet/PetScene.h"
#include "support/TestSupport.h"

#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace vorlane::ui;

TEST(PetSceneOffscreenTest, WithoutAQRhiTheSceneDrawsNothing)
{
    QQuickWindow window;
    window.resize(120, 120);
    auto* scene = new PetScene(window.contentItem());
    scene->setSize(QSizeF(120, 120));
    PetModelNode model;
    FoxMesh body;
    body.setPart(QStringLiteral("body"));
    model.setGeometry(&body);
    scene->setModel(&model);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, vorlane::test::kWindowWaitMs));
    scene->advanceFrame();
    const QImage frame = window.grabWindow();
    EXPECT_FALSE(frame.isNull());
    EXPECT_EQ(scene->lastFrame().frames, 0);
    EXPECT_TRUE(scene->alphaBlending());
}
