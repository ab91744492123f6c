/*
 * Drives a toast and a picture slideshow written in QML from C++ and checks what they show, how
 * large they are and how they move. The fixture builds the objects through the harness, calls
 * their functions by name and reads state back from properties and from child items found by
 * object name. Checks placed straight after a call require the change to happen synchronously,
 * while those after a settle or a wait let timers, animations and layout run first. The slideshow
 * takes its pictures from a model whose refresh count tells whether an activation reached it.
 */
#include "PictureModelStandIn.h"
#include "QmlHarness.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::QmlTest;

namespace {

class ToastAndSlideshowTest : public QmlTest {
protected:
    // The settings are pasted into the body of the toast, so they must be valid QML property
    // lines. The alias on the holder makes the toast readable from the root, and a failed creation
    // gives null, which the tests assert on before going on.
    QQuickItem* makeToast(const QByteArray& settings = {})
    {
        QQuickItem* holder
            = qml.create("Item { anchors.fill: parent; property alias toast: toast\nAppToast { id: toast; " + settings + " } }");
        return holder ? holder->property("toast").value<QQuickItem*>() : nullptr;
    }
    static void present(QObject* toast, const QString& severity, const QString& text, bool stayOpen = false)
    {
        // Untyped QML parameters appear to the meta-object system as QVariant, hence the wrapping.
        // The result of the call is dropped, so a name or signature that does not match shows up
        // as a failed expectation later.
        QMetaObject::invokeMethod(toast, "present", Q_ARG(QVariant, severity), Q_ARG(QVariant, text),
            Q_ARG(QVariant, stayOpen));
    }
    // Finds the timer by class name, since QQmlTimer, the type behind QML's Timer, is private to
    // Qt. The first match among the direct children wins, so another timer declared ahead of the
    // hold timer would be returned instead.
    static QObject* holdTimer(QObject* toast)
    {
        for (QObject* child : toast->children()) {
            if (child->inherits("QQmlTimer"))
                return child;
        }
        return nullptr;
    }

    QObject* pictures(int count) { return vorlane::test::makePictureModel(qml, m_assets, count); }

    QTemporaryDir m_assets;
};

} // namespace

TEST_F(ToastAndSlideshowTest, ToastShowsAtOnceHoldsOnlyWhenAskedAndDismissesInTheSameFrame)
{
    QQuickItem* toast = makeToast("holdDuration: 60");
    ASSERT_TRUE(toast);
    QObject* timer = holdTimer(toast);
    ASSERT_TRUE(timer);
    EXPECT_FALSE(toast->isVisible());

    // Shown fully at once and held; a second message replaces the first.
    present(toast, u"information"_s, u"First"_s);
    EXPECT_EQ(toast->opacity(), 1.0);
    EXPECT_TRUE(timer->property("running").toBool());
    present(toast, u"error"_s, u"Second"_s);
    EXPECT_EQ(toast->opacity(), 1.0);
    EXPECT_EQ(childItem(toast, "toastText")->property("text").toString(), u"Second"_s);
    EXPECT_TRUE(childItem(toast, "toastErrorIcon")->isVisible());

    // A message that comes during the fade stops it and shows fully again;
    // one that stays open is not held.
    ASSERT_TRUE(qml.waitUntil([&] { return toast->opacity() < 1.0 && toast->opacity() > 0.0; }, 5000));
    present(toast, u"warning"_s, u"Pinned"_s, true);
    EXPECT_EQ(toast->opacity(), 1.0);
    EXPECT_FALSE(timer->property("running").toBool());
    EXPECT_FALSE(childItem(toast, "toastErrorIcon")->isVisible()) << "a warning looks like information";
    // The wait of 400 is far longer than the hold duration of 60 set above, so a message that was
    // held after all would have begun to fade by now.
    qml.settle(400);
    EXPECT_EQ(toast->opacity(), 1.0);
    EXPECT_TRUE(toast->isVisible());

    // Dismissed: gone in the same frame, without a fade.
    QMetaObject::invokeMethod(toast, "dismiss");
    EXPECT_EQ(toast->opacity(), 0.0);
    EXPECT_FALSE(toast->isVisible());

    // A later message without staying open holds and fades away.
    present(toast, u"information"_s, u"Done"_s);
    ASSERT_TRUE(qml.waitUntil([&] { return !toast->isVisible(); }, 5000));
}

TEST_F(ToastAndSlideshowTest, ToastSizeFollowsItsTextItsIconAndTheWindow)
{
    QQuickItem* toast = makeToast();
    ASSERT_TRUE(toast);
    QQuickItem* text = childItem(toast, "toastText");
    ASSERT_TRUE(text);
    struct Case {
        const char* severity;
        QString message;
        QString shown;
        double width; // -1: text width plus the insets and icon
    };
    // An empty message leaves the insets of 28, and the error icon adds 24 to make 52. In the
    // third row the run of \r\n\n becomes one space, as do the Unicode line and paragraph
    // separators. The 200 letters exceed the 640 wide window, so the width stops at 612 and the
    // text is cut.
    const Case cases[] = {
        { "information", QString(), QString(), 28 },
        { "error", QString(), QString(), 52 },
        { "information", u"two\r\n\nlines\u2028and\u2029more"_s, u"two lines and more"_s, -1 },
        { "information", QString(200, u'W'), QString(200, u'W'), 640 - 28 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        present(toast, QString::fromLatin1(c.severity), c.message, true);
        qml.settle();
        EXPECT_EQ(text->property("text").toString(), c.shown);
        const double iconExtent = QByteArray(c.severity) == "error" ? 24 : 0;
        EXPECT_DOUBLE_EQ(toast->width(), c.width < 0 ? text->implicitWidth() + iconExtent + 28 : c.width);
        EXPECT_DOUBLE_EQ(toast->y(), 21);
        EXPECT_NEAR(toast->x() + toast->width() / 2, 320, 0.5);
        // Holds for the last row alone: its 612 is the limit that the window sets, not the natural
        // width of the text.
        if (c.width == 640 - 28) {
            EXPECT_TRUE(text->property("truncated").toBool());
        }
    }

    // Without a parent it never shows.
    QObject* loose = qml.createObject("AppToast {}");
    ASSERT_TRUE(loose);
    present(loose, u"information"_s, u"Alone"_s, true);
    EXPECT_FALSE(loose->property("visible").toBool());
    delete loose;
}

TEST_F(ToastAndSlideshowTest, ProgressToastShowsARoundedPercentAndAnOptionalAction)
{
    QQuickItem* toast = makeToast("progressVisible: true");
    ASSERT_TRUE(toast);
    QQuickItem* percent = childItem(toast, "toastPercent");
    QQuickItem* action = childItem(toast, "toastActionButton");
    ASSERT_TRUE(percent && action);
    // 33.5 sits on the rounding boundary: rounding half up shows 34%, while cutting the fraction
    // off would show 33%.
    toast->setProperty("progressPercent", 33.5);
    present(toast, u"information"_s, u"Exporting"_s, true);
    qml.settle();
    EXPECT_TRUE(toast->isEnabled());
    EXPECT_DOUBLE_EQ(toast->width(), 340);
    EXPECT_DOUBLE_EQ(toast->y(), 84);
    EXPECT_GE(toast->height(), 86);
    EXPECT_EQ(percent->property("text").toString(), u"34%"_s);
    EXPECT_TRUE(percent->isVisible());
    // No action text: no button, and the text takes the whole row.
    EXPECT_FALSE(action->isVisible());
    QQuickItem* text = childItem(toast, "toastText");
    EXPECT_DOUBLE_EQ(text->width(), 340 - 28);

    toast->setProperty("actionText", u"Cancel"_s);
    toast->setProperty("actionEnabled", false);
    toast->setProperty("progressIndeterminate", true);
    qml.settle();
    EXPECT_TRUE(action->isVisible());
    EXPECT_FALSE(action->isEnabled());
    EXPECT_GE(action->width(), 52);
    // The button and a gap of 8 come out of the 312 that the text had alone; with a button of 52
    // the text would keep 252.
    EXPECT_DOUBLE_EQ(text->width(), 340 - 28 - action->width() - 8);
    EXPECT_FALSE(percent->isVisible());
    EXPECT_TRUE(childItem(toast, "toastProgressBar")->property("indeterminate").toBool());
}

TEST_F(ToastAndSlideshowTest, SlideshowSlidesOnItsOwnStaysCentredAndStopsWithoutAHalfSlide)
{
    QObject* model = pictures(3);
    QQuickItem* sequence = qml.create("ImageSequence { width: 400; height: 200; imageWidth: 100; slideIntervalMs: 300 }");
    ASSERT_TRUE(sequence && model);
    QQuickItem* current = childItem(sequence, "imageSequenceCurrent");
    QQuickItem* incoming = childItem(sequence, "imageSequenceIncoming");
    ASSERT_TRUE(current && incoming);
    const auto urlAt = [&](int i) { return QUrl(model->property("urls").toStringList().at(i)); };

    // Without pictures it shows nothing.
    sequence->setProperty("active", true);
    qml.settle();
    EXPECT_FALSE(sequence->isVisible());
    // Switched off again so that the next activation is a real change of the property. Setting
    // true over true would signal nothing, and the refresh count below could not reach 1.
    sequence->setProperty("active", false);

    sequence->setProperty("resources", QVariant::fromValue(model));
    sequence->setProperty("active", true);
    qml.settle();
    EXPECT_TRUE(sequence->isVisible());
    EXPECT_EQ(model->property("refreshes").toInt(), 1);
    EXPECT_EQ(current->property("source").toUrl(), urlAt(0));
    EXPECT_DOUBLE_EQ(current->x(), 150);

    // The timer slides the next picture in and lands it centred.
    ASSERT_TRUE(qml.waitUntil([&] {
        // Both conditions are needed: the index tells which picture is current, and canSwitch
        // tells that the slide has ended. The position is checked only after that.
        return model->property("index").toInt() == 1 && sequence->property("canSwitch").toBool();
    }, 10000));
    EXPECT_EQ(current->property("source").toUrl(), urlAt(1));
    EXPECT_DOUBLE_EQ(current->x(), 150);
    EXPECT_EQ(incoming->property("source").toUrl(), QUrl());

    // A resize while it stands still keeps the picture centred.
    sequence->setProperty("slideIntervalMs", 60000);
    sequence->setWidth(600);
    qml.settle();
    EXPECT_DOUBLE_EQ(current->x(), 250);

    // Deactivated mid-slide: stopped, centred, nothing half-way; the next
    // activation refreshes the model and shows its current picture.
    QMetaObject::invokeMethod(sequence, "selectNext");
    EXPECT_FALSE(sequence->property("canSwitch").toBool());
    sequence->setProperty("active", false);
    qml.settle();
    EXPECT_FALSE(sequence->isVisible());
    EXPECT_DOUBLE_EQ(current->x(), 250);
    EXPECT_EQ(incoming->property("source").toUrl(), QUrl());
    sequence->setProperty("active", true);
    qml.settle(600);
    EXPECT_EQ(model->property("refreshes").toInt(), 2);
    // Compared with the model's current picture rather than a fixed index, so the check does not
    // depend on whether the interrupted slide had already advanced the model.
    EXPECT_EQ(current->property("source").toUrl(), model->property("currentImageUrl").toUrl());
    EXPECT_DOUBLE_EQ(current->x(), 250);
    // At x 600 the incoming picture waits just outside the right edge of the 600 wide sequence.
    EXPECT_DOUBLE_EQ(incoming->x(), 600);

    // One picture: shown centred and never moved.
    model->setProperty("index", 0);
    model->setProperty("urls", QStringList { urlAt(0).toString() });
    sequence->setProperty("slideIntervalMs", 100);
    qml.settle();
    EXPECT_FALSE(sequence->property("canSwitch").toBool());
    QMetaObject::invokeMethod(sequence, "selectNext");
    // Four times the interval of 100, which gives the timer room to fire if it were still running
    // with a single picture.
    qml.settle(400);
    EXPECT_EQ(model->property("index").toInt(), 0);
    EXPECT_DOUBLE_EQ(current->x(), 250);
}
