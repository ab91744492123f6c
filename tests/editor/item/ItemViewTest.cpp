#include "EditorWindow.h"

#include "editor/core/ScintillaQuick_core.h"

#include <QFontMetrics>
#include <QScreen>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <string>

using vorlane::test::Editor_window;

namespace {

std::string lines_of(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "line " + std::to_string(i) + (i + 1 < count ? "\n" : "");
    return text;
}

// An item that declares the two colour properties the frame reads by name.
class Themed_item : public ScintillaQuick_item {
    Q_OBJECT
    Q_PROPERTY(QColor sceneBackgroundColor MEMBER scene_background)
    Q_PROPERTY(QVariantMap editorColors MEMBER editor_colours)

public:
    using ScintillaQuick_item::ScintillaQuick_item;
    QColor scene_background = QColor(0, 0, 0, 0);
    QVariantMap editor_colours;
};

} // namespace

TEST(ItemFrames, CaretMovesKeepTheTextScrollsAndEditsRebuildIt)
{
    Editor_window<> w;
    w.set_text(lines_of(100).c_str());
    w.frame();
    const auto* state = w.item->render_state_for_tests();
    const std::uint64_t first = state->generation;
    const std::size_t lines = state->frame.lines.size();
    ASSERT_GT(lines, 5u);
    const QString first_text = state->frame.lines[0].runs.at(0).text;

    w.item->send(SCI_GOTOPOS, 12);
    w.frame();
    EXPECT_EQ(state->generation, first) << "a caret move keeps the generation";
    EXPECT_EQ(state->frame.lines.size(), lines);
    EXPECT_EQ(state->frame.lines[0].runs.at(0).text, first_text) << "and the text lists";
    EXPECT_FALSE(state->frame.carets.empty());

    w.item->scrollRow(1);
    w.frame();
    EXPECT_EQ(state->generation, first + 1) << "a one-line scroll is a full rebuild";
    EXPECT_EQ(state->frame.lines[0].line, 1);

    w.item->sends(SCI_INSERTTEXT, static_cast<Scintilla::uptr_t>(w.item->send(SCI_POSITIONFROMLINE, 2)), "new ");
    w.frame();
    EXPECT_EQ(state->generation, first + 2);
}

TEST(ItemFrames, CaretsShowByBlinkPhaseAndFocusWithoutANewFrame)
{
    Editor_window<> w;
    w.set_text("abc");
    w.item->send(SCI_SETCARETPERIOD, 0);
    w.frame();
    const auto* state = w.item->render_state_for_tests();
    ASSERT_EQ(state->frame.carets.size(), 1u);
    const std::uint64_t generation = state->generation;

    // A blink hides the kept caret and shows it again, without a rebuild.
    auto* core = w.item->core_adapter();
    core->WndProc(Scintilla::Message::SetCaretPeriod, 30, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->frame.carets.empty(); }, 10000)) << "the caret blinks off";
    EXPECT_EQ(state->caret_primitives.size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->frame.carets.empty(); }, 10000)) << "and on";
    EXPECT_EQ(state->generation, generation);

    // Period 0: no blinking, the caret stays.
    w.item->send(SCI_SETCARETPERIOD, 0);
    w.frame();
    EXPECT_EQ(state->frame.carets.size(), 1u);
    QTest::qWait(100);
    w.frame();
    EXPECT_EQ(state->frame.carets.size(), 1u);

    // Without active focus no caret is shown.
    QQuickItem other(w.window->contentItem());
    other.setFocus(true);
    other.forceActiveFocus();
    w.frame();
    EXPECT_FALSE(w.item->hasActiveFocus());
    EXPECT_TRUE(state->frame.carets.empty());
    w.item->forceActiveFocus();
    w.frame();
    EXPECT_EQ(state->frame.carets.size(), 1u);
    // A caret width of 0 hides it in every path.
    w.item->send(SCI_SETCARETWIDTH, 0);
    w.frame();
    EXPECT_TRUE(state->frame.carets.empty());
}

TEST(ItemFrames, ASubclassReplacesTheSceneBackgroundAndColoursLineNumbers)
{
    Editor_window<Themed_item> w;
    w.item->editor_colours
        = { { QStringLiteral("text"), QColor(Qt::red) }, { QStringLiteral("lineNumber"), QColor(Qt::gray) } };
    w.set_text(lines_of(10).c_str());
    w.item->send(SCI_STYLESETBACK, STYLE_DEFAULT, 0xFFFFFF);
    w.item->send(SCI_STYLESETBACK, STYLE_LINENUMBER, 0xFFFFFF);
    w.item->send(SCI_SETMARGINTYPEN, 0, SC_MARGIN_NUMBER);
    w.item->send(SCI_SETMARGINWIDTHN, 0, 30);
    w.item->send(SCI_SETMARGINWIDTHN, 1, 0);
    w.item->send(SCI_SETMARGINTYPEN, 2, SC_MARGIN_BACK);
    w.item->send(SCI_SETMARGINWIDTHN, 2, 16);
    w.item->send(SCI_GOTOLINE, 4);
    w.frame();
    const auto* state = w.item->render_state_for_tests();
    EXPECT_EQ(state->background, QColor(0, 0, 0, 0));
    ASSERT_EQ(state->margin_bands.size(), 2u);
    EXPECT_EQ(state->margin_bands[0].rect, QRectF(0, 0, 30, w.item->height()));
    EXPECT_EQ(state->margin_bands[1].rect.x(), 30);
    EXPECT_EQ(state->margin_bands[1].rect.width(), 16);
    EXPECT_EQ(state->margin_bands[0].fill, QColor(0, 0, 0, 0)) << "white margins become the scene colour";
    const auto colour_of_line = [&](int line) {
        for (const auto& text : state->frame.margin_texts)
            if (text.line == line)
                return text.colour;
        return QColor();
    };
    EXPECT_EQ(colour_of_line(4), QColor(Qt::red));
    EXPECT_EQ(colour_of_line(3), QColor(Qt::gray));
    w.item->send(SCI_GOTOLINE, 5);
    w.frame();
    EXPECT_EQ(colour_of_line(5), QColor(Qt::red)) << "the colours follow the caret line";
    EXPECT_EQ(colour_of_line(4), QColor(Qt::gray));

    // The window shows through the transparent scene background.
    w.window->setColor(QColor(0, 200, 0));
    w.frame();
    const QImage image = w.window->grabWindow();
    const double d = w.window->effectiveDevicePixelRatio();
    EXPECT_EQ(image.pixelColor(int(300 * d), int(250 * d)), QColor(0, 200, 0));
}

TEST(ItemProperties, SettersClampCompareAndAnnounce)
{
    Editor_window<> w(QSizeF(400, 200));
    ScintillaQuick_item* item = w.item;
    w.set_text(lines_of(99).c_str());
    item->set_line_number_margin(0, 16);
    item->refresh_metrics();

    // Scrolling clamps to the range.
    item->scrollVertical(-5);
    EXPECT_EQ(item->firstVisibleLine(), 0);
    item->scrollVertical(100000);
    EXPECT_EQ(item->firstVisibleLine(), item->verticalScrollMax());
    EXPECT_EQ(item->verticalScrollValue(), item->verticalScrollMax());
    item->scrollRow(-3);
    EXPECT_EQ(item->firstVisibleLine(), item->verticalScrollMax() - 3);
    w.set_text(("x" + std::string(400, 'w')).c_str());
    item->refresh_metrics();
    const int char_width = item->charWidth();
    ASSERT_GT(char_width, 0);
    item->scrollColumn(2);
    EXPECT_EQ(item->send(SCI_GETXOFFSET), 2 * char_width);
    EXPECT_EQ(item->horizontalScrollValue(), 2 * char_width);
    item->scrollColumn(-10);
    EXPECT_EQ(item->send(SCI_GETXOFFSET), 0);

    // Fonts: an equal font announces nothing; pixel sizes become points.
    QSignalSpy font_changed(item, &ScintillaQuick_item::fontChanged);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(16);
    item->setFont(font);
    item->setFont(font);
    EXPECT_EQ(font_changed.count(), 1);
    const double dpi = w.window->screen()->logicalDotsPerInchY();
    EXPECT_EQ(item->send(SCI_STYLEGETSIZEFRACTIONAL, 0), static_cast<int>(16 * 72.0 / dpi * 100));

    // Text: replaced even when equal, undo cleared, focus taken.
    QSignalSpy text_changed(item, &ScintillaQuick_item::textChanged);
    w.set_text("same");
    item->send(SCI_EMPTYUNDOBUFFER);
    item->sends(SCI_APPENDTEXT, 1, "!");
    QQuickItem other(w.window->contentItem());
    other.forceActiveFocus();
    text_changed.clear();
    item->setText(QStringLiteral("same!"));
    EXPECT_EQ(text_changed.count(), 1);
    EXPECT_EQ(item->send(SCI_CANUNDO), 0);
    EXPECT_TRUE(item->hasActiveFocus());
    Editor_window<> empty;
    empty.item->sends(SCI_APPENDTEXT, 0, "");
    QSignalSpy empty_changed(empty.item, &ScintillaQuick_item::textChanged);
    empty.item->setText(QString());
    EXPECT_EQ(empty_changed.count(), 0) << "an empty text on an empty document changes nothing";

    QSignalSpy readonly_changed(item, &ScintillaQuick_item::readonlyChanged);
    item->setReadonly(false);
    EXPECT_EQ(readonly_changed.count(), 0);
    item->setReadonly(true);
    EXPECT_EQ(readonly_changed.count(), 1);
}

TEST(ItemProperties, TheLineNumberMarginWidensAtOneHundredLines)
{
    Editor_window<> w;
    ScintillaQuick_item* item = w.item;
    w.set_text(lines_of(99).c_str());
    item->set_line_number_margin(0, 16);
    item->refresh_metrics();
    const int two_digits = static_cast<int>(item->send(SCI_GETMARGINWIDTHN, 0));
    EXPECT_EQ(two_digits, item->send(SCI_TEXTWIDTH, STYLE_LINENUMBER, reinterpret_cast<Scintilla::sptr_t>("99")) + 16);
    QSignalSpy lines(item, &ScintillaQuick_item::totalLinesChanged);
    item->sends(SCI_APPENDTEXT, 1, "\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines.count() > 0; }, 10000)) << "the metrics refresh comes by itself";
    EXPECT_EQ(item->totalLines(), 100);
    EXPECT_EQ(item->send(SCI_GETMARGINWIDTHN, 0),
        item->send(SCI_TEXTWIDTH, STYLE_LINENUMBER, reinterpret_cast<Scintilla::sptr_t>("999")) + 16);
    EXPECT_GT(item->send(SCI_GETMARGINWIDTHN, 0), two_digits);
    // Unchanged metrics announce nothing.
    lines.clear();
    item->refresh_metrics();
    EXPECT_EQ(lines.count(), 0);
}

TEST(ItemTimers, IdleStylingRunsInSlicesAndStops)
{
    Editor_window<> w;
    ScintillaQuick_item* item = w.item;
    item->send(SCI_SETIDLESTYLING, SC_IDLESTYLING_ALL);
    int needed = 0;
    QObject::connect(item, &ScintillaQuick_item::styleNeeded, item, [&](Scintilla::Position position) {
        ++needed;
        const auto start = item->send(SCI_GETENDSTYLED);
        item->send(SCI_STARTSTYLING, static_cast<Scintilla::uptr_t>(start));
        item->send(SCI_SETSTYLING, static_cast<Scintilla::uptr_t>(position - start), 1);
    });
    item->send(SCI_SETILEXER, 0, 0);
    w.set_text(lines_of(20000).c_str());
    w.frame();
    const auto length = item->send(SCI_GETLENGTH);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->send(SCI_GETENDSTYLED) >= length; }, 60000))
        << "idle styling reaches the end";
    EXPECT_GT(needed, 1) << "in more than one slice";
    const int after = needed;
    QTest::qWait(50);
    EXPECT_EQ(needed, after) << "and then stops";
}

// A busy event loop (a playing preview on a software renderer, a slow
// machine) still gives background styling and wrapping a slice every pass.
TEST(ItemTimers, IdleWorkAdvancesWhileEveryEventLoopPassIsSlow)
{
    for (const bool wrap : { false, true }) {
        SCOPED_TRACE(wrap ? "background wrapping" : "idle styling");
        Editor_window<> w;
        ScintillaQuick_item* item = w.item;
        std::string text;
        if (wrap) {
            item->send(SCI_SETWRAPMODE, SC_WRAP_WORD);
            for (int i = 0; i < 3000; ++i) {
                for (int j = 0; j < 20; ++j)
                    text += "word" + std::to_string(j) + ' ';
                text += '\n';
            }
        } else {
            item->send(SCI_SETIDLESTYLING, SC_IDLESTYLING_ALL);
            QObject::connect(item, &ScintillaQuick_item::styleNeeded, item, [item](Scintilla::Position position) {
                const auto start = item->send(SCI_GETENDSTYLED);
                item->send(SCI_STARTSTYLING, static_cast<Scintilla::uptr_t>(start));
                item->send(SCI_SETSTYLING, static_cast<Scintilla::uptr_t>(position - start), 1);
            });
            item->send(SCI_SETILEXER, 0, 0);
            text = lines_of(20000);
        }
        w.set_text(text.c_str());
        w.frame();
        const auto length = item->send(SCI_GETLENGTH);
        // Every line wraps at least once: wrapped to the end, the last one stands
        // at twice its line number or more.
        const auto last_line = item->send(SCI_GETLINECOUNT) - 2;
        const auto done = [&] {
            return wrap ? item->send(SCI_VISIBLEFROMDOCLINE, static_cast<Scintilla::uptr_t>(last_line)) >= 2 * last_line
                        : item->send(SCI_GETENDSTYLED) >= length;
        };
        ASSERT_FALSE(done()) << "the first frame leaves work for the idle passes";

        // Each pass of the loop now takes longer than 40 ms.
        QTimer slow;
        slow.setInterval(0);
        QObject::connect(&slow, &QTimer::timeout, [] { QThread::msleep(45); });
        slow.start();
        EXPECT_TRUE(QTest::qWaitFor(done, 30000)) << "the idle work reaches the end";
    }
}

TEST(ItemTimers, ADragBelowTheViewScrollsUntilTheButtonIsReleased)
{
    Editor_window<> w(QSizeF(300, 100));
    ScintillaQuick_item* item = w.item;
    w.set_text(lines_of(200).c_str());
    w.frame();
    QQuickWindow* window = w.window.get();
    const QPoint start = item->mapToScene(QPointF(20, 5)).toPoint();
    const QPoint below = item->mapToScene(QPointF(20, 140)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(below), QPointF(below), QPointF(window->mapToGlobal(below)),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->firstVisibleLine() >= 3; }, 20000))
        << "the scroll timer keeps scrolling while the pointer is below the view";
    EXPECT_GT(item->send(SCI_GETSELECTIONEND), item->send(SCI_POSITIONFROMLINE, 3)) << "and extends the selection";
    QTest::mouseRelease(window, Qt::LeftButton, {}, below);
    const int stopped = item->firstVisibleLine();
    QTest::qWait(400);
    EXPECT_EQ(item->firstVisibleLine(), stopped) << "the release stops it";
}

#include "ItemViewTest.moc"
