// The stage media item's frame, clipping and fill modes in each scale mode,
// and when the preview surface gives its video outputs back to the host.
#include "QmlHarness.h"

#include <QMetaProperty>
#include <QQmlContext>
#include <QQmlExpression>

#include <functional>

using vorlane::test::childItem;
using vorlane::test::QmlTest;
using vorlane::test::toColor;

namespace {

// A host as the stage media item and the surface read it, recording the output
// pairs it is given and given back.
QByteArray host(const char* id)
{
    // The id is spliced in so that one document can hold several hosts, as the detach test does
    // with "host" and "other". Each call appends one [output, inner] entry, so a list's size
    // counts the calls. The lists are reassigned through concat because an in-place push would not
    // signal a change of the property.
    return QByteArray("    QtObject {\n        id: ") + id + R"(
        property bool mediaVisible: true
        property bool hasResolvedMedia: true
        property bool hasVideoMedia: true
        property bool hasVideoFrame: true
        property url imageSource: ""
        property int backgroundScaleMode: 0
        property real layoutSquareScale: 0.8
        property var attached: []
        property var detached: []
        function attachVideoOutputObjects(output, inner) { attached = attached.concat([[output, inner]]) }
        function detachVideoOutputObjects(output, inner) { detached = detached.concat([[output, inner]]) }
        function reportImageLoadFailure(source) {}
    }
)";
}

// The name of an enumeration property's value ("PreserveAspectFit").
QString enumName(QObject* object, const char* property)
{
    // Image and video output each declare their own fill mode enumeration, so tests compare key
    // names rather than numbers. A missing property or a value without a key gives an empty
    // string, which matches no expected name.
    const QMetaProperty p = object->metaObject()->property(object->metaObject()->indexOfProperty(property));
    return QString::fromLatin1(p.enumerator().valueToKey(p.read(object).toInt()));
}

// The item's first child of a QML type, by its C++ class name.
QQuickItem* firstChildOfClass(QQuickItem* parent, const char* className)
{
    // Looks at direct children only. The match is by prefix because the QML engine adds a suffix
    // to the class name of a type extended in QML, such as "QQuickRectangle_QML_7".
    for (QQuickItem* child : parent->childItems()) {
        if (QString::fromLatin1(child->metaObject()->className()).startsWith(QLatin1String(className)))
            return child;
    }
    return nullptr;
}

QList<QObject*> pair(const QVariant& entry)
{
    // Keeps the order of the entry, so comparing with { output, inner } also checks which output
    // was passed first. A value that is no object becomes a null pointer.
    QList<QObject*> out;
    for (const QVariant& v : entry.toList())
        out.append(v.value<QObject*>());
    return out;
}

} // namespace

// One scene serves the whole test and its state carries over: the mode table runs first, then the
// scale, the video frame, the visibility and the host are changed in turn, each on top of what
// came before.
TEST_F(QmlTest, StageMediaFramesFillsAndClipsByScaleMode)
{
    // The aliases on the root make the host and the media item reachable from C++, where QML ids
    // cannot be looked up.
    QQuickItem* root = qml.create("import \"qrc:/preview/runtime/qml\" as Preview\nItem {\n"
                                  "    width: 400; height: 300\n    property alias host: host\n"
                                  "    property alias media: media\n"
        + host("host") + "    Preview.PreviewStageMediaItem { id: media; anchors.fill: parent; mediaHost: host }\n}\n");
    ASSERT_TRUE(root);
    qml.settle();
    QObject* h = root->property("host").value<QObject*>();
    auto* media = root->property("media").value<QQuickItem*>();
    QQuickItem* frame = childItem(media, "previewStageMediaFrame");
    QQuickItem* image = childItem(media, "previewStageImage");
    QQuickItem* video = childItem(media, "previewStageVideoOutput");
    QQuickItem* innerVideo = childItem(media, "previewStageInnerVideoOutput");
    QQuickItem* circle = childItem(media, "previewStageInnerCircle");
    // Found by type, so it has to stay the first rectangle among the media item's direct children.
    QQuickItem* letterbox = firstChildOfClass(media, "QQuickRectangle");
    ASSERT_TRUE(frame && image && video && innerVideo && circle && letterbox);

    EXPECT_TRUE(letterbox->isVisible());
    EXPECT_EQ(toColor(letterbox->property("color")), QColor(0, 0, 0));
    EXPECT_EQ(letterbox->size(), QSizeF(400, 300));

    // Only mode 2 narrows the frame, to a centred square: its side is the smaller of 400 and 300,
    // and x is (400 - 300) / 2 = 50. The rows share one item, so each also checks that the
    // previous mode leaves nothing behind, as when clipping must be off again from mode 2 to mode
    // 3.
    const struct {
        int mode;
        QRectF frame;
        bool clip;
        const char* fill;
        bool innerCircle;
    } cases[] = {
        { 0, QRectF(0, 0, 400, 300), false, "PreserveAspectCrop", false },
        { 1, QRectF(0, 0, 400, 300), false, "PreserveAspectFit", false },
        { 2, QRectF(50, 0, 300, 300), true, "PreserveAspectFit", false },
        { 3, QRectF(0, 0, 400, 300), false, "PreserveAspectCrop", true },
        { 5, QRectF(0, 0, 400, 300), false, "PreserveAspectCrop", false }, // the runtime's value outside 1..3: fill
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        h->setProperty("backgroundScaleMode", c.mode);
        qml.settle();
        EXPECT_EQ(QRectF(frame->position(), frame->size()), c.frame);
        EXPECT_EQ(frame->clip(), c.clip);
        EXPECT_EQ(enumName(image, "fillMode"), QLatin1String(c.fill));
        EXPECT_EQ(enumName(video, "fillMode"), QLatin1String(c.fill));
        // The inner output fits its video in every mode, even where the outer one crops.
        EXPECT_EQ(enumName(innerVideo, "fillMode"), QLatin1String("PreserveAspectFit"));
        EXPECT_EQ(circle->isVisible(), c.innerCircle);
        // The circle keeps its geometry even in the modes that hide it: 0.8 * 300 = 240, placed at
        // (400 - 240) / 2 = 80 and (300 - 240) / 2 = 30.
        EXPECT_EQ(circle->size(), QSizeF(240, 240)) << "0.8 of the height";
        EXPECT_EQ(circle->position(), QPointF(80, 30)) << "centred";
        EXPECT_TRUE(video->isVisible());
    }

    // 0.002 * 300 is 0.6, which is raised to 1. The inner output has to follow the circle down to
    // that size.
    h->setProperty("layoutSquareScale", 0.002);
    qml.settle();
    EXPECT_EQ(circle->size(), QSizeF(1, 1)) << "never under one pixel";
    EXPECT_EQ(innerVideo->size(), QSizeF(1, 1));

    h->setProperty("hasVideoFrame", false);
    qml.settle();
    EXPECT_FALSE(video->isVisible()) << "no frame yet";
    EXPECT_FALSE(innerVideo->isVisible());
    // The table ended in mode 5, where the circle is hidden anyway. Mode 3 shows it first, so that
    // the check after mediaVisible goes false proves something.
    h->setProperty("backgroundScaleMode", 3);
    qml.settle();
    EXPECT_TRUE(circle->isVisible());
    h->setProperty("mediaVisible", false);
    qml.settle();
    EXPECT_FALSE(letterbox->isVisible());
    EXPECT_FALSE(circle->isVisible()) << "mode 3, nothing shown";

    // The old host still holds mode 3 and a scale of 0.002, so a height of 285 (0.95 * 300) shows
    // that the item falls back on its own default and keeps nothing from the host.
    media->setProperty("mediaHost", QVariant::fromValue<QObject*>(nullptr));
    qml.settle();
    EXPECT_FALSE(frame->clip());
    EXPECT_EQ(circle->size(), QSizeF(285, 285)) << "without a host: 0.95 of the height";
}

// The surface gives its pair back to the host it took it from whenever it
// stops being attachable, and takes it again when it is.
TEST_F(QmlTest, PreviewSurfaceDetachesItsOutputsWhenItCannotShowThem)
{
    // The surface sits in a Loader so that it can be destroyed alone, while both hosts live on in
    // the root and can still be asked what they recorded.
    const QByteArray body = "import \"qrc:/preview/runtime/qml\" as Preview\nItem {\n    width: 300; height: 300\n"
                            "    property alias host: host\n    property alias other: other\n"
                            "    property alias loader: loader\n"
        + host("host") + host("other")
        + "    Loader {\n        id: loader\n        sourceComponent: Preview.PreviewSurface {\n"
          "            width: 200; height: 200\n            mediaHost: host\n        }\n    }\n}\n";
    // Each row makes one change to a surface that is attached at 200 by 200. The 63 pixel rows lie
    // just below the limit of 64, one for each dimension, since either one alone must be enough to
    // detach.
    const struct {
        const char* change;
        std::function<void(QQuickItem* root, QQuickItem* surface)> apply;
        bool reattaches; // with a visible window, at a usable size, to a host
    } cases[] = {
        { "hidden", [](QQuickItem*, QQuickItem* s) { s->setVisible(false); }, false },
        { "63 pixels high", [](QQuickItem*, QQuickItem* s) { s->setHeight(63); }, false },
        { "63 pixels wide", [](QQuickItem*, QQuickItem* s) { s->setWidth(63); }, false },
        { "its window hidden", [this](QQuickItem*, QQuickItem*) { qml.window().hide(); }, false },
        { "another host", [](QQuickItem* root, QQuickItem* s) { s->setProperty("mediaHost", root->property("other")); },
            true },
        { "no host", [](QQuickItem*, QQuickItem* s) { s->setProperty("mediaHost", QVariant()); }, false },
        { "destroyed",
            [](QQuickItem* root, QQuickItem*) {
                // An inactive Loader drops its item but stays alive itself, so its item property
                // can be read afterwards to tell that the surface is gone.
                root->property("loader").value<QObject*>()->setProperty("active", false);
            },
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // An earlier row hides the window, and a surface in a hidden window would not attach.
        qml.window().show();
        QQuickItem* root = qml.create(body);
        ASSERT_TRUE(root);
        qml.settle();
        QObject* h = root->property("host").value<QObject*>();
        QObject* other = root->property("other").value<QObject*>();
        auto* surface = root->property("loader").value<QObject*>()->property("item").value<QQuickItem*>();
        ASSERT_TRUE(surface);
        QObject* output = childItem(surface, "previewStageVideoOutput");
        QObject* inner = childItem(surface, "previewStageInnerVideoOutput");
        ASSERT_TRUE(output && inner);
        // The later counts only mean something from a known start: one pair given and none given
        // back.
        ASSERT_EQ(h->property("attached").toList().size(), 1);
        EXPECT_EQ(pair(h->property("attached").toList().at(0)), (QList<QObject*> { output, inner }));
        EXPECT_TRUE(h->property("detached").toList().isEmpty());

        c.apply(root, qobject_cast<QQuickItem*>(surface));
        qml.settle();
        const QVariantList detached = h->property("detached").toList();
        ASSERT_EQ(detached.size(), 1);
        // When this is true, surface, output and inner may point to deleted objects and must not
        // be dereferenced below. The number of detachments is still checked for that row.
        const bool destroyed = !root->property("loader").value<QObject*>()->property("item").value<QObject*>();
        if (!destroyed) { // else the outputs went first, their references with them
            EXPECT_EQ(pair(detached.at(0)), (QList<QObject*> { output, inner })) << "the pair it was given";
            EXPECT_EQ(qobject_cast<QQuickItem*>(output)->isVisible(), c.reattaches) << "a detached output is blank";
        }
        // The first host must not get the pair back after any of the changes. The other host gets
        // it only in the row that switches to it.
        EXPECT_EQ(h->property("attached").toList().size(), 1) << "not taken again";
        EXPECT_EQ(other->property("attached").toList().size(), c.reattaches ? 1 : 0);
        // The next row builds its own root in the same window, and the recorded lists go with this
        // one, so no counts carry over.
        delete root;
        qml.settle();
    }
    qml.window().show();
}

// The stage media item's two outputs may come one after the other, in either
// order: the surface waits for the second and hands the host the pair once,
// never one output without the other.
TEST_F(QmlTest, PreviewSurfaceAttachesOnlyThePairWhenItsOutputsComeOneAfterTheOther)
{
    for (const bool outerFirst : { true, false }) {
        SCOPED_TRACE(outerFirst ? "outer first" : "inner first");
        // The surface starts without a host, which leaves time to hold one loader back before any
        // output is wanted.
        QQuickItem* root = qml.create(
            "import \"qrc:/preview/runtime/qml\" as Preview\nItem {\n    width: 300; height: 300\n"
            "    property alias host: host\n    property alias surface: surface\n"
            + host("host") + "    Preview.PreviewSurface { id: surface; width: 200; height: 200 }\n}\n");
        ASSERT_TRUE(root);
        qml.settle();
        QObject* h = root->property("host").value<QObject*>();
        auto* surface = root->property("surface").value<QQuickItem*>();
        QQuickItem* media = childItem(surface, "previewStageMedia");
        ASSERT_TRUE(media);
        // The inner output's loader sits outside the frame that holds the outer one's.
        QQuickItem* outerLoader = firstChildOfClass(childItem(media, "previewStageMediaFrame"), "QQuickLoader");
        QQuickItem* innerLoader = nullptr;
        // Searches one level below each child of the media item. The frame is among those
        // children, so its own loader turns up here too and has to be excluded.
        for (QQuickItem* child : media->childItems()) {
            if (QQuickItem* loader = firstChildOfClass(child, "QQuickLoader"); loader && loader != outerLoader)
                innerLoader = loader;
        }
        ASSERT_TRUE(outerLoader && innerLoader);
        QQuickItem* later = outerFirst ? innerLoader : outerLoader;
        // Held back by a script assignment, which takes the loader off its binding.
        QQmlExpression holdBack(qmlContext(later), later, QStringLiteral("active = false"));
        // With its binding gone, this loader stays inactive when the host is set below. A
        // setProperty call from C++ would leave the binding in place, and it could switch the
        // loader on again.
        holdBack.evaluate();
        ASSERT_FALSE(holdBack.hasError()) << holdBack.error().toString().toStdString();

        surface->setProperty("mediaHost", QVariant::fromValue(h)); // a host with a video: the outputs are wanted
        qml.settle();
        // Exactly one of the two outputs exists at this point, which is the state in which the
        // surface must stay quiet.
        EXPECT_EQ(childItem(surface, "previewStageVideoOutput") != nullptr, outerFirst);
        EXPECT_EQ(childItem(surface, "previewStageInnerVideoOutput") != nullptr, !outerFirst);
        EXPECT_TRUE(h->property("attached").toList().isEmpty()) << "no pair yet";

        // No binding is left to activate the loader, so the test does it by hand.
        later->setProperty("active", true);
        qml.settle();
        QObject* output = childItem(surface, "previewStageVideoOutput");
        QObject* inner = childItem(surface, "previewStageInnerVideoOutput");
        ASSERT_TRUE(output && inner);
        const QVariantList attached = h->property("attached").toList();
        ASSERT_EQ(attached.size(), 1);
        // The outer output comes first in the pair whichever of the two was made first.
        EXPECT_EQ(pair(attached.at(0)), (QList<QObject*> { output, inner }));
        EXPECT_TRUE(h->property("detached").toList().isEmpty());
        delete root;
        qml.settle();
    }
}

// Back at a usable size the surface attaches again.
TEST_F(QmlTest, PreviewSurfaceReattachesAtSixtyFourPixels)
{
    // Only the width is too small here, by one pixel, so the surface has never been attached when
    // the test begins to look.
    QQuickItem* root = qml.create(
        "import \"qrc:/preview/runtime/qml\" as Preview\nItem {\n    width: 300; height: 300\n"
        "    property alias host: host\n    property alias surface: surface\n"
        + host("host") + "    Preview.PreviewSurface { id: surface; width: 63; height: 200; mediaHost: host }\n}\n");
    ASSERT_TRUE(root);
    qml.settle();
    QObject* h = root->property("host").value<QObject*>();
    auto* surface = root->property("surface").value<QQuickItem*>();
    EXPECT_TRUE(h->property("attached").toList().isEmpty());
    // The limit is inclusive: 64 is already wide enough.
    surface->setWidth(64);
    qml.settle();
    EXPECT_EQ(h->property("attached").toList().size(), 1);
    // Nothing was given before the resize, so nothing may be given back.
    EXPECT_TRUE(h->property("detached").toList().isEmpty());
}
