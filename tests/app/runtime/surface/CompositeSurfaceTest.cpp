/*
 * Checks when a composite preview surface hands its runtime and media host to the QML root object:
 * nothing is bound while inactive, activation pushes both, and deactivation takes them back.
 */
#include "app/runtime/QuickShellPreviewCompositeSurface.h"

#include "support/TestSupport.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QObject* rootProperty(const QuickShellPreviewCompositeSurface& surface, const char* name)
{
    // rootObject() is used unchecked, so the QML must have loaded first. The first test asserts
    // Ready for that reason, and the second, where the root is null, does not call this.
    return surface.view()->rootObject()->property(name).value<QObject*>();
}

} // namespace

TEST(PreviewCompositeSurface, RootGetsTheObjectsOnlyWhileActive)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString qml = dir.filePath(QStringLiteral("PreviewSurface.qml"));
    // The root declares both properties, so a null read below means that nothing was bound, not
    // that the property is absent.
    vorlane::test::writeFileBytes(
        qml, "import QtQuick\nItem { property QtObject runtime: null; property QtObject mediaHost: null }\n");

    QuickShellPreviewCompositeSurface surface(nullptr, QUrl::fromLocalFile(qml));
    ASSERT_EQ(surface.view()->status(), QQuickView::Ready);
    auto runtime = std::make_unique<QObject>();
    QObject mediaHost;
    surface.setRuntime(runtime.get());
    surface.setMediaHost(&mediaHost);
    EXPECT_EQ(rootProperty(surface, "runtime"), nullptr) << "inactive";
    EXPECT_EQ(rootProperty(surface, "mediaHost"), nullptr);

    surface.setActive(true);
    EXPECT_EQ(rootProperty(surface, "runtime"), runtime.get());
    EXPECT_EQ(rootProperty(surface, "mediaHost"), &mediaHost);

    // A destroyed runtime counts as none at the next push.
    runtime.reset();
    // This setter triggers that push; the dead runtime must not reach the root along with it.
    surface.setMediaHost(nullptr);
    EXPECT_EQ(rootProperty(surface, "runtime"), nullptr);
    EXPECT_EQ(rootProperty(surface, "mediaHost"), nullptr);

    surface.setMediaHost(&mediaHost);
    surface.setActive(false);
    EXPECT_EQ(rootProperty(surface, "mediaHost"), nullptr);
}

TEST(PreviewCompositeSurface, AMissingSurfaceFileLeavesNothingToBind)
{
    QuickShellPreviewCompositeSurface surface; // the surface QML ships with the preview subsystem
    QObject runtime;
    surface.setRuntime(&runtime);
    surface.setActive(true);
    EXPECT_NE(surface.view()->status(), QQuickView::Ready);
    EXPECT_EQ(surface.view()->rootObject(), nullptr);
}
