#include "EditorWindow.h"

#include "editor/core/ScintillaQuick_core.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using vorlane::test::Editor_window;

// X11 has a selection clipboard; the offscreen platform has none.
TEST(PrimarySelection, SelectionsArePublishedAndTheMiddleButtonPastesThem)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(clipboard->supportsSelection());
    Editor_window<> w;
    w.set_text("primary text here");
    w.frame();
    w.item->send(SCI_SETSEL, 0, 7);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clipboard->text(QClipboard::Selection) == QStringLiteral("primary"); },
        10000));
    EXPECT_TRUE(clipboard->ownsSelection());
    const QPointF end(w.item->send(SCI_POINTXFROMPOSITION, 0, 17) + 2, 3);
    QTest::mouseClick(w.window.get(), Qt::MiddleButton, {}, w.item->mapToScene(end).toPoint());
    EXPECT_EQ(w.item->text(), QStringLiteral("primary text hereprimary"));
}

namespace {

// Moves the real X pointer with xdotool: press at `from`, drag past the drag
// distance, release at `to` (global coordinates).
void pointer_drag(const QPoint& from, const QPoint& to)
{
    const auto n = [](int v) { return QString::number(v); };
    QStringList args { QStringLiteral("mousemove"), n(from.x()), n(from.y()), QStringLiteral("sleep"),
        QStringLiteral("0.3"), QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"),
        QStringLiteral("0.2") };
    for (int step = 1; step <= 6; ++step) {
        const QPoint p = from + (to - from) * step / 6 + QPoint(0, step == 6 ? 0 : 1);
        args << QStringLiteral("mousemove") << n(p.x()) << n(p.y()) << QStringLiteral("sleep") << QStringLiteral("0.15");
    }
    args << QStringLiteral("mousemove") << n(to.x() + 1) << n(to.y()) << QStringLiteral("sleep")
         << QStringLiteral("0.3") << QStringLiteral("mouseup") << QStringLiteral("1");
    QProcess::startDetached(QStringLiteral("xdotool"), args);
}

// Two editors side by side on the real screen, for drags moved by xdotool.
class PointerDrag : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            << "xdotool is missing (scripts/setup.sh installs it)";
        source.window->setPosition(0, 0);
        target.window->setPosition(500, 0);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(source.window.get(), 30000));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(target.window.get(), 30000));
    }

    // The global point at `position` of an editor, half a line down.
    QPoint global(ScintillaQuick_item* item, int position) const
    {
        const int y = static_cast<int>(source.item->send(SCI_TEXTHEIGHT, 0)) / 2;
        return item->mapToGlobal(QPointF(static_cast<double>(item->send(SCI_POINTXFROMPOSITION, 0, position)), y))
            .toPoint();
    }

    Editor_window<> source { QSizeF(380, 120) };
    Editor_window<> target { QSizeF(380, 120) };
};

} // namespace

// Real drags need a real pointer, moved by xdotool.
TEST_F(PointerDrag, ASelectionMovesWithinTheEditorAndOutToAnotherWindow)
{
    source.set_text("drag this text");
    target.set_text("target");
    source.frame();
    target.frame();

    // Within the editor: moved, and the source is not cleared a second time.
    source.item->send(SCI_SETSEL, 0, 4);
    pointer_drag(global(source.item, 2), global(source.item, 14) + QPoint(2, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return source.item->text() == QStringLiteral(" this textdrag"); }, 30000))
        << source.item->text().toStdString();

    // Out to another window: inserted there, deleted here.
    source.item->send(SCI_SETSEL, 10, 14);
    pointer_drag(global(source.item, 11), global(target.item, 6) + QPoint(2, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return target.item->text() == QStringLiteral("targetdrag"); }, 30000))
        << target.item->text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return source.item->text() == QStringLiteral(" this text"); }, 10000))
        << source.item->text().toStdString();
}

namespace {

// Keeps the formats of every drop that reaches the window.
class Drop_formats : public QObject {
public:
    QList<QStringList> formats;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Drop)
            formats.append(static_cast<QDropEvent*>(event)->mimeData()->formats());
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// A dragged column carries the column marker, never the line marker, and drops
// into another editor as a column.
TEST_F(PointerDrag, ARectangularSelectionDropsAsAColumnIntoAnotherEditor)
{
    source.set_text("ab12\ncd34");
    target.set_text("xxyy\nxxyy");
    Drop_formats drops;
    target.window->installEventFilter(&drops);
    source.frame();
    target.frame();
    // The block "12" over "34".
    source.item->send(SCI_SETRECTANGULARSELECTIONANCHOR, 2);
    source.item->send(SCI_SETRECTANGULARSELECTIONCARET, 9);
    ASSERT_TRUE(source.item->send(SCI_SELECTIONISRECTANGLE));
    source.frame();
    const int half = static_cast<int>(source.item->send(SCI_TEXTWIDTH, STYLE_DEFAULT,
                         reinterpret_cast<Scintilla::sptr_t>("x")))
        / 2;
    pointer_drag(global(source.item, 2) + QPoint(half, 0), global(target.item, 2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return target.item->text() == QStringLiteral("xx12yy\nxx34yy"); }, 30000))
        << target.item->text().toStdString();
    ASSERT_EQ(drops.formats.size(), 1);
    EXPECT_TRUE(drops.formats[0].contains(QStringLiteral("MSDEVColumnSelect"))) << drops.formats[0].join(u' ').toStdString();
    EXPECT_FALSE(drops.formats[0].contains(QStringLiteral("VisualStudioEditorOperationsLineCutCopyClipboardTag")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return source.item->text() == QStringLiteral("ab\ncd"); }, 10000))
        << "moved out of the source: " << source.item->text().toStdString();
}
