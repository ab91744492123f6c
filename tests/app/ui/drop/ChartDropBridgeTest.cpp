/*
 * Feeds hand-made drag, drop and mouse events to a window and checks what the bridge's event
 * filter does with them. The fixture builds a bridge over the window with makeBridge, and send
 * delivers an event and reports whether it was taken. An accepted drop reaches the drop handler
 * with a completion callback, and the bridge stays busy until that callback runs or the bridge is
 * shut down. Drags, by contrast, only set a hint state that a timer clears later. The final test
 * covers a separate duty of the filter, taking focus from the source editor.
 */
#include "app/ui/drop/ChartDropBridge.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QMimeData>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

using namespace vorlane::ui;
using namespace Qt::StringLiterals;

namespace {

// A real window on the offscreen platform with the bridge filtering its events;
// the files live in a temporary folder.
class ChartDropBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // One byte of content is enough, since the tests turn on names, suffixes and whether the
        // file exists. Two of the names differ only in case and need a file system that keeps them
        // apart.
        for (const char* name : { "song/maidata.txt", "song/other.txt", "song/chart.simai", "song/SONG.MP3",
                 "song/track.wav", "song/cover.png", "song/Case.txt", "song/case.txt" })
            vorlane::test::writeFileBytes(path(name), "x");
        window.resize(400, 300);
    }

    // Cleaned so that it compares equal to the paths the bridge reports.
    QString path(const char* name) const { return QDir::cleanPath(dir.filePath(QString::fromUtf8(name))); }

    ChartDropBridge& makeBridge(ChartDropBridge::DropHandler handler = {})
    {
        // emplace destroys the previous bridge first, so references and signal spies from an
        // earlier call must not be used after this one. The two counters belong to the fixture and
        // keep counting across bridges.
        bridge.emplace(
            &window, [this] { ++prepared; }, std::move(handler),
            [this](const ChartDropResult&) { ++observed; });
        return *bridge;
    }

    // Sends a drag event of the given files to the window; true when it was consumed.
    bool send(QEvent::Type type, const QStringList& files)
    {
        // Lives on the stack, which works because sendEvent delivers before it returns.
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& f : files)
            urls.append(QUrl::fromLocalFile(f));
        mime.setUrls(urls);
        const QPoint at(20, 20);
        if (type == QEvent::DragEnter) {
            QDragEnterEvent e(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            // Starts out refused, so a true result can only come from a handler that accepted the
            // event.
            e.setAccepted(false);
            return QCoreApplication::sendEvent(&window, &e) && e.isAccepted();
        }
        if (type == QEvent::DragMove) {
            QDragMoveEvent e(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            e.setAccepted(false);
            return QCoreApplication::sendEvent(&window, &e) && e.isAccepted();
        }
        QDropEvent e(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        e.setAccepted(false);
        // The return value is not used for a drop; the accepted flag decides. It is also kept in
        // lastDropAccepted for tests that ignore what send returns.
        QCoreApplication::sendEvent(&window, &e);
        lastDropAccepted = e.isAccepted();
        return lastDropAccepted;
    }

    QTemporaryDir dir;
    QQuickWindow window;
    // Declared after the window, so it is destroyed before the window it filters.
    std::optional<ChartDropBridge> bridge;
    int prepared = 0;
    int observed = 0;
    bool lastDropAccepted = false;
};

} // namespace

// Unsupported, missing and repeated files drop out first, and exactly one path must remain. The
// same track twice leaves one and a chart with a picture leaves one, so both are taken; two charts
// leave two and are refused.
TEST_F(ChartDropBridgeTest, OnlyADragOfExactlyOneChartOrAudioFileIsTaken)
{
    makeBridge();
    EXPECT_EQ(prepared, 1);
    const struct {
        const char* name;
        QStringList files;
        QStringList accepted;
        bool chartDocument;
    } cases[] = {
        { "one chart", { path("song/maidata.txt") }, { path("song/maidata.txt") }, true },
        { "simai chart", { path("song/chart.simai") }, { path("song/chart.simai") }, true },
        { "upper-case audio suffix", { path("song/SONG.MP3") }, { path("song/SONG.MP3") }, false },
        { "the same file twice", { path("song/track.wav"), path("song/track.wav") }, { path("song/track.wav") },
            false },
        { "two charts", { path("song/maidata.txt"), path("song/other.txt") }, {}, false },
        // Linux names are case-sensitive: these are two files.
        { "two names differing in case", { path("song/Case.txt"), path("song/case.txt") }, {}, false },
        { "a folder holding a chart", { path("song") }, {}, false },
        { "a picture", { path("song/cover.png") }, {}, false },
        { "a missing chart", { path("song/gone.txt") }, {}, false },
        { "one chart and a picture", { path("song/maidata.txt"), path("song/cover.png") },
            { path("song/maidata.txt") }, true },
    };
    for (const auto& c : cases) {
        // Each case gets a new bridge, so an active drag from the case before cannot hide a
        // missing or extra signal.
        bridge->shutdown();
        makeBridge();
        // Attached only after makeBridge, because the earlier object is gone by then.
        QSignalSpy active(&*bridge, &ChartDropBridge::dragActiveChanged);
        const bool consumed = send(QEvent::DragEnter, c.files);
        EXPECT_EQ(consumed, !c.accepted.isEmpty()) << c.name;
        EXPECT_EQ(bridge->dragActive(), !c.accepted.isEmpty()) << c.name;
        EXPECT_EQ(bridge->acceptedPaths(), c.accepted) << c.name;
        EXPECT_EQ(bridge->chartDocumentDrag(), c.chartDocument) << c.name;
        EXPECT_EQ(active.count(), c.accepted.isEmpty() ? 0 : 1) << c.name;
    }
    // A folder and an empty path are not audio files, and the suffix is matched without regard to
    // case.
    EXPECT_FALSE(isSupportedAudioFile(path("song")));
    EXPECT_FALSE(isSupportedAudioFile(QString()));
    EXPECT_TRUE(isSupportedAudioFile(path("song/SONG.MP3")));
}

TEST_F(ChartDropBridgeTest, TheHintClearsAfterTheDragLeaves)
{
    makeBridge();
    ASSERT_TRUE(send(QEvent::DragEnter, { path("song/maidata.txt") }));
    ASSERT_TRUE(send(QEvent::DragMove, { path("song/maidata.txt") }));
    QEvent leave(QEvent::DragLeave);
    QCoreApplication::sendEvent(&window, &leave);
    EXPECT_TRUE(bridge->dragActive()) << "cleared by the timer, not at once";
    // qWaitFor runs the event loop so that the timer can fire. It returns as soon as the hint is
    // gone; 5000 ms is only the upper limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bridge->dragActive(); }, 5000));
    EXPECT_TRUE(bridge->acceptedPaths().isEmpty());

    // An unacceptable move arms the same timer.
    ASSERT_TRUE(send(QEvent::DragEnter, { path("song/maidata.txt") }));
    EXPECT_FALSE(send(QEvent::DragMove, { path("song/cover.png") }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bridge->dragActive(); }, 5000));
}

TEST_F(ChartDropBridgeTest, OneDropAtATimeAndOneCompletionPerDrop)
{
    QList<ChartDropBridge::Completion> completions;
    QList<quint64> ids;
    // The handler stores the completion instead of calling it, which keeps the drop pending and
    // the bridge busy until the test decides.
    makeBridge([&](const QStringList& paths, quint64 dropId, quint64, ChartDropBridge::Completion done) {
        EXPECT_EQ(paths.size(), 1);
        ids.append(dropId);
        completions.append(std::move(done));
    });
    QSignalSpy busy(&*bridge, &ChartDropBridge::busyChanged);
    QSignalSpy refused(&*bridge, &ChartDropBridge::dropBusy);
    QSignalSpy completed(&*bridge, &ChartDropBridge::dropCompleted);

    send(QEvent::DragEnter, { path("song/maidata.txt") });
    send(QEvent::Drop, { path("song/maidata.txt") });
    EXPECT_TRUE(lastDropAccepted);
    EXPECT_TRUE(bridge->busy());
    EXPECT_FALSE(bridge->dragActive()) << "a drop ends the drag";
    ASSERT_EQ(completions.size(), 1);

    // A second drop while busy is not accepted, raises dropBusy and does not reach the handler.
    send(QEvent::Drop, { path("song/track.wav") });
    EXPECT_FALSE(lastDropAccepted) << "the busy drop refuses the second";
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(completions.size(), 1);
    EXPECT_TRUE(bridge->busy());

    ChartDropResult result;
    result.dropId = ids.first();
    result.message = u"opened"_s;
    completions.first()(result);
    // Calling the same completion again must do nothing: one dropCompleted and one call of the
    // observer are expected below.
    completions.first()(result);
    EXPECT_FALSE(bridge->busy());
    ASSERT_EQ(completed.count(), 1);
    EXPECT_EQ(completed.first().first().value<ChartDropResult>().message, u"opened"_s);
    EXPECT_EQ(observed, 1);
    // Once for becoming busy and once for becoming idle; the refused drop added no change.
    EXPECT_EQ(busy.count(), 2);

    // A drop without acceptable files is left to the window.
    send(QEvent::Drop, { path("song/cover.png") });
    EXPECT_EQ(completions.size(), 1);

    // After shutdown a pending completion neither clears nor emits.
    send(QEvent::Drop, { path("song/track.wav") });
    ASSERT_EQ(completions.size(), 2);
    // The refused track and the picture used up no id, so the second handled drop follows the
    // first directly.
    EXPECT_EQ(ids.last(), ids.first() + 1);
    bridge->shutdown();
    EXPECT_FALSE(bridge->busy());
    // shutdown has already cleared the busy state, so this late call finds nothing to finish and
    // the signal count stays at 1.
    completions.last()(ChartDropResult {});
    EXPECT_EQ(completed.count(), 1);
    EXPECT_FALSE(send(QEvent::DragEnter, { path("song/maidata.txt") })) << "nothing is filtered any more";
}

TEST_F(ChartDropBridgeTest, WithoutAHandlerTheDropCompletesAtOnce)
{
    makeBridge();
    QSignalSpy completed(&*bridge, &ChartDropBridge::dropCompleted);
    // No DragEnter comes first: a drop is judged by its own files. With no handler the result is
    // there as soon as send returns.
    send(QEvent::Drop, { path("song/maidata.txt") });
    ASSERT_EQ(completed.count(), 1);
    const auto result = completed.first().first().value<ChartDropResult>();
    // Both the drop id and the epoch start at 1 on a new bridge.
    EXPECT_EQ(result.dropId, 1u);
    EXPECT_EQ(result.epoch, 1u);
    EXPECT_TRUE(result.flagA);
    EXPECT_TRUE(result.flagB);
    EXPECT_FALSE(result.flagC);
    EXPECT_EQ(result.valueA, 0);
    EXPECT_EQ(result.valueB, 1);
    EXPECT_FALSE(bridge->busy());
}

TEST_F(ChartDropBridgeTest, APressOutsideTheEditorTakesItsFocus)
{
    makeBridge();
    QQuickItem editor(window.contentItem());
    editor.setSize(QSizeF(100, 100));
    editor.setFlag(QQuickItem::ItemIsFocusScope, false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The editor covers 0..100 in both directions, so (50, 50) lies inside it and (300, 200)
    // outside. In the last case the item does hold focus while the window property says otherwise,
    // which shows that the property decides.
    const struct {
        const char* name;
        bool editorFocused;
        bool overlayHeld;
        QPointF at;
        bool keepsFocus;
    } cases[] = {
        { "outside", true, false, QPointF(300, 200), false },
        { "inside", true, false, QPointF(50, 50), true },
        { "popup holds the pointer", true, true, QPointF(300, 200), true },
        { "editor not focused", false, false, QPointF(300, 200), true },
    };
    for (const auto& c : cases) {
        // The first case takes the focus away, so it is given back before each press.
        editor.forceActiveFocus();
        ASSERT_TRUE(editor.hasActiveFocus()) << c.name;
        window.setProperty("sourceEditorFocused", c.editorFocused);
        window.setProperty("sourceEditorOverlayHeld", c.overlayHeld);
        QMouseEvent press(QEvent::MouseButtonPress, c.at, c.at, window.mapToGlobal(c.at), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &press);
        EXPECT_EQ(editor.hasActiveFocus(), c.keepsFocus) << c.name;
    }
}
