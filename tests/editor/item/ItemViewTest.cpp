/*
 * Drives a live editor item in a test window and compares its recorded render state, properties,
 * signals and grabbed pixels with expected values, many of them worked out from the core's own
 * answers. Each test opens its own Editor_window, sets up text and margins, and brings the item up
 * to date with frame() or refresh_metrics(). The pointer from render_state_for_tests() is read
 * again after later frames, so a value to compare against is copied first. Work driven by timers,
 * such as blinking, idle styling and drag scrolling, is awaited with qWaitFor, which keeps the
 * event loop running until a condition holds or a time limit passes.
 */
#include "EditorWindow.h"

#include "editor/core/ScintillaQuick_core.h"

#include <QFontMetrics>
#include <QScreen>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
    // Fully transparent unless a test sets it, so a band or background that took the scene colour
    // compares equal to QColor(0, 0, 0, 0).
    QColor scene_background = QColor(0, 0, 0, 0);
    QVariantMap editor_colours;
};

} // namespace

TEST(ItemFrames, CaretMovesKeepTheTextScrollsAndEditsRebuildIt)
{
    Editor_window<> w;
    w.set_text(lines_of(100).c_str());
    w.frame();
    // The pointer stays the same while frames change what it points to. The generation, the line
    // count and the first text are therefore copied before the caret moves.
    const auto* state = w.item->render_state_for_tests();
    const std::uint64_t first = state->generation;
    const std::size_t lines = state->frame.lines.size();
    // Stops here if the view is too small: the reads of lines[0] below need at least one line, and
    // the steps need a few rows in view.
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
    // A period of 0 stops the blinking, so the first frame holds its caret whatever the timing.
    w.item->send(SCI_SETCARETPERIOD, 0);
    w.frame();
    const auto* state = w.item->render_state_for_tests();
    ASSERT_EQ(state->frame.carets.size(), 1u);
    const std::uint64_t generation = state->generation;

    // A blink hides the kept caret and shows it again, without a rebuild.
    auto* core = w.item->core_adapter();
    core->WndProc(Scintilla::Message::SetCaretPeriod, 30, 0);
    // The wait runs the event loop, which the blink timer needs in order to fire. Ten seconds is
    // only the limit for a slow machine; the wait ends as soon as the caret goes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->frame.carets.empty(); }, 10000)) << "the caret blinks off";
    // Two lists are at work: frame.carets holds what is shown now, caret_primitives what the last
    // build recorded. Hiding empties the first and leaves the second, which is what the caret is
    // brought back from.
    EXPECT_EQ(state->caret_primitives.size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->frame.carets.empty(); }, 10000)) << "and on";
    EXPECT_EQ(state->generation, generation);

    // Period 0: no blinking, the caret stays.
    w.item->send(SCI_SETCARETPERIOD, 0);
    w.frame();
    EXPECT_EQ(state->frame.carets.size(), 1u);
    // 100 ms is longer than three of the 30 ms periods set earlier, so a blink timer left running
    // would have had time to hide the caret.
    QTest::qWait(100);
    w.frame();
    EXPECT_EQ(state->frame.carets.size(), 1u);

    // Without active focus no caret is shown.
    QQuickItem other(w.window->contentItem());
    // Active focus belongs to one item of a window, so giving it to this plain item takes it from
    // the editor. Being declared after w, it is destroyed first, while its parent still exists.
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

// A frame rebuilt while the caret blinks off still records the caret, so the
// next on phase shows it where the new frame has it, without another build.
TEST(ItemFrames, AFrameRebuiltInTheOffPhaseKeepsTheCaretForTheNextOnPhase)
{
    Editor_window<> w;
    w.set_text(lines_of(100).c_str());
    w.item->send(SCI_GOTOLINE, 5);
    w.frame();
    const auto* state = w.item->render_state_for_tests();
    ASSERT_EQ(state->frame.carets.size(), 1u);
    // The row height comes from the core, so the expected caret position holds for any font the
    // machine has.
    const double line_height = static_cast<double>(w.item->send(SCI_TEXTHEIGHT, 0));
    const double first_y = state->caret_primitives.at(0).rect.top();

    // At 700 ms a phase normally leaves enough time to scroll and build a frame before the caret
    // comes back on.
    w.item->core_adapter()->WndProc(Scintilla::Message::SetCaretPeriod, 700, 0);
    // Scrolls in an off phase; a busy machine may let the caret blink on in
    // between, then the next off phase is tried.
    int scrolled = 0;
    std::uint64_t generation = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return state->frame.carets.empty(); }, 10000)) << "the caret blinks off";
        w.item->scrollRow(1);
        ++scrolled;
        w.frame();
        // Read after the frame built in this attempt, so that the later comparison covers only the
        // time in which the caret comes back.
        generation = state->generation;
        if (state->frame.carets.empty())
            break;
    }
    // The loop also ends when all five attempts missed the off phase; the checks below would then
    // prove nothing, so the test stops.
    ASSERT_TRUE(state->frame.carets.empty()) << "a rebuild in an off phase";
    ASSERT_EQ(state->caret_primitives.size(), 1u) << "the off phase still records the caret";
    // A copy, since the state may change while the test waits for the on phase. The caret shown
    // then must have this very rectangle.
    const QRectF kept = state->caret_primitives[0].rect;
    EXPECT_DOUBLE_EQ(kept.top(), first_y - scrolled * line_height) << "where the scrolled frame has it";

    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->frame.carets.empty(); }, 10000)) << "and on";
    EXPECT_EQ(state->generation, generation) << "shown without a rebuild";
    EXPECT_EQ(state->frame.carets.at(0).rect, kept);
}

TEST(ItemFrames, ASubclassReplacesTheSceneBackgroundAndColoursLineNumbers)
{
    Editor_window<Themed_item> w;
    w.item->editor_colours
        = { { QStringLiteral("text"), QColor(Qt::red) }, { QStringLiteral("lineNumber"), QColor(Qt::gray) } };
    w.set_text(lines_of(10).c_str());
    // Both backgrounds are set to white so that the number margin and the plain margin ask for the
    // same colour as the default background, the case in which the scene colour takes over.
    w.item->send(SCI_STYLESETBACK, STYLE_DEFAULT, 0xFFFFFF);
    w.item->send(SCI_STYLESETBACK, STYLE_LINENUMBER, 0xFFFFFF);
    w.item->send(SCI_SETMARGINTYPEN, 0, SC_MARGIN_NUMBER);
    w.item->send(SCI_SETMARGINWIDTHN, 0, 30);
    // A margin without width gets no band. Only margins 0 and 2 are left, so margin_bands[1]
    // belongs to margin 2 and starts at x 30, where margin 0 ends.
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
    // Gives an invalid colour when the frame holds no number for the line. That equals neither red
    // nor gray, so a missing number fails the check instead of passing unseen.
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
    // The grabbed image is in device pixels while the item's sizes are logical, so the sample
    // point is scaled: at a ratio of 2, (300, 250) becomes (600, 500). It lies to the right of the
    // 46 pixels of margins.
    const double d = w.window->effectiveDevicePixelRatio();
    EXPECT_EQ(image.pixelColor(int(300 * d), int(250 * d)), QColor(0, 200, 0));
}

// Each margin's band takes its colour from the margin's type, a folding margin
// its checkerboard colours from the fold-margin settings.
TEST(ItemFrames, GutterBandsColourEachMarginByItsKind)
{
    // The colour expected for both squares of the checkerboard when no fold colours have been set.
    const QColor light(Qt::lightGray);
    // An invalid stripe, QColor(), stands for a band in one plain colour. The mask decides about
    // folding only together with a symbol margin: the number margin has the folder mask too and
    // still expects no stripe.
    struct Case {
        const char* name;
        int type;
        Scintilla::sptr_t mask;
        bool fold_colours;
        QColor fill;
        QColor stripe;
    };
    const Case cases[] = {
        { "symbols with folding markers", SC_MARGIN_SYMBOL, SC_MASK_FOLDERS, false, light, light },
        { "folding markers in set fold colours", SC_MARGIN_SYMBOL, SC_MASK_FOLDERS, true, QColor(255, 0, 0),
            QColor(0, 0, 255) },
        { "a number margin never folds", SC_MARGIN_NUMBER, SC_MASK_FOLDERS, true, QColor(0, 128, 0), QColor() },
        { "symbols without folding markers", SC_MARGIN_SYMBOL, 0, true, QColor(0, 128, 0), QColor() },
        { "the default background", SC_MARGIN_BACK, 0, false, QColor(255, 255, 224), QColor() },
        { "the default foreground", SC_MARGIN_FORE, 0, false, QColor(64, 0, 64), QColor() },
        { "the margin's own colour", SC_MARGIN_COLOUR, 0, false, QColor(10, 20, 30), QColor() },
        { "text", SC_MARGIN_TEXT, 0, false, QColor(0, 128, 0), QColor() },
        { "right-aligned text", SC_MARGIN_RTEXT, 0, false, QColor(0, 128, 0), QColor() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new editor for every row, since fold colours and margin settings would otherwise carry
        // over from the row before.
        Editor_window<> w;
        ScintillaQuick_item* item = w.item;
        w.set_text(lines_of(5).c_str());
        // The core reads colours as 0xBBGGRR: 0xE0FFFF is blue 224, green 255 and red 255, the
        // QColor(255, 255, 224) of the table. Every setting here has its own colour, so a band
        // painted from the wrong one is noticed.
        item->send(SCI_STYLESETBACK, STYLE_DEFAULT, 0xE0FFFF);
        item->send(SCI_STYLESETFORE, STYLE_DEFAULT, 0x400040);
        item->send(SCI_STYLESETBACK, STYLE_LINENUMBER, 0x008000);
        // With all five margins closed and only margin 2 opened again, the frame must hold a
        // single band, and it starts at x 0.
        for (int margin = 0; margin < 5; ++margin)
            item->send(SCI_SETMARGINWIDTHN, static_cast<Scintilla::uptr_t>(margin), 0);
        item->send(SCI_SETMARGINWIDTHN, 2, 14);
        item->send(SCI_SETMARGINTYPEN, 2, static_cast<Scintilla::sptr_t>(c.type));
        item->send(SCI_SETMARGINMASKN, 2, c.mask);
        // In the same byte order 0x1E140A is red 10, green 20 and blue 30. Only the
        // SC_MARGIN_COLOUR row may show it.
        item->send(SCI_SETMARGINBACKN, 2, 0x1E140A);
        if (c.fold_colours) {
            // The 1 switches the setting on. 0x0000FF is red and is expected as the fill; 0xFF0000
            // below is blue and is expected as the stripe.
            item->send(SCI_SETFOLDMARGINCOLOUR, 1, 0x0000FF);
            item->send(SCI_SETFOLDMARGINHICOLOUR, 1, 0xFF0000);
        }
        w.frame();
        const auto* state = item->render_state_for_tests();
        ASSERT_EQ(state->margin_bands.size(), 1u);
        const Scintilla::Internal::Gutter_band& band = state->margin_bands[0];
        EXPECT_EQ(band.rect, QRectF(0, 0, 14, item->height()));
        EXPECT_EQ(band.fill, c.fill);
        EXPECT_EQ(band.stripe, c.stripe);
        EXPECT_EQ(band.phase, 0);
    }

    // The scene colour takes the place of the default background in a stripe too.
    Editor_window<Themed_item> themed;
    ScintillaQuick_item* item = themed.item;
    item->send(SCI_STYLESETBACK, STYLE_DEFAULT, 0xFFFFFF);
    item->send(SCI_SETMARGINWIDTHN, 0, 0);
    item->send(SCI_SETMARGINWIDTHN, 1, 0);
    item->send(SCI_SETMARGINWIDTHN, 2, 14);
    item->send(SCI_SETMARGINTYPEN, 2, SC_MARGIN_SYMBOL);
    item->send(SCI_SETMARGINMASKN, 2, SC_MASK_FOLDERS);
    item->send(SCI_SETFOLDMARGINCOLOUR, 1, 0x0000FF);
    // White equals the default background set above, so the stripe turns into the transparent
    // scene colour, while the red fill, which differs from it, stays red.
    item->send(SCI_SETFOLDMARGINHICOLOUR, 1, 0xFFFFFF);
    themed.frame();
    const auto* state = item->render_state_for_tests();
    ASSERT_EQ(state->margin_bands.size(), 1u);
    EXPECT_EQ(state->margin_bands[0].fill, QColor(255, 0, 0));
    EXPECT_EQ(state->margin_bands[0].stripe, QColor(0, 0, 0, 0));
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
    // scrollRow counts from the current position, which the step before left at the maximum; the
    // result is three rows above the end.
    EXPECT_EQ(item->firstVisibleLine(), item->verticalScrollMax() - 3);
    // One line of 401 characters, wider than the 400 pixel item, so that there is room to scroll
    // sideways.
    w.set_text(("x" + std::string(400, 'w')).c_str());
    item->refresh_metrics();
    const int char_width = item->charWidth();
    ASSERT_GT(char_width, 0);
    item->scrollColumn(2);
    EXPECT_EQ(item->send(SCI_GETXOFFSET), 2 * char_width);
    EXPECT_EQ(item->horizontalScrollValue(), 2 * char_width);
    // From column 2 this would lead to column -8; the offset stops at 0.
    item->scrollColumn(-10);
    EXPECT_EQ(item->send(SCI_GETXOFFSET), 0);

    // Fonts: an equal font announces nothing; pixel sizes become points.
    QSignalSpy font_changed(item, &ScintillaQuick_item::fontChanged);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(16);
    item->setFont(font);
    // Set twice on purpose: the second font equals the first, so the count stays at 1.
    item->setFont(font);
    EXPECT_EQ(font_changed.count(), 1);
    const double dpi = w.window->screen()->logicalDotsPerInchY();
    // The core keeps sizes in hundredths of a point. At 96 dots per inch 16 pixels are 16 * 72 /
    // 96 = 12 points, which is 1200; the cast drops any further fraction.
    EXPECT_EQ(item->send(SCI_STYLEGETSIZEFRACTIONAL, 0), static_cast<int>(16 * 72.0 / dpi * 100));

    // Text: replaced even when equal, undo cleared, focus taken.
    QSignalSpy text_changed(item, &ScintillaQuick_item::textChanged);
    w.set_text("same");
    item->send(SCI_EMPTYUNDOBUFFER);
    // Completes the document to "same!", the very text set below, and leaves one step to undo.
    // Without that step the later SCI_CANUNDO check would hold even if setText kept the history.
    item->sends(SCI_APPENDTEXT, 1, "!");
    QQuickItem other(w.window->contentItem());
    other.forceActiveFocus();
    // Forgets the signals of the preparation, so that the count covers setText alone.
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
    // The margin is as wide as the widest number of that many digits, written in nines, plus the
    // 16 pixels given to set_line_number_margin.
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

// What QML reads: each metric property answers from the core and announces
// its own change, once, when a refresh finds it changed.
TEST(ItemProperties, MetricPropertiesFollowTheViewAndAnnounceTheirChanges)
{
    Editor_window<> w(QSizeF(400, 200));
    ScintillaQuick_item* item = w.item;
    // 300 wide letters make the first line the widest. With the 60 numbered lines after it the
    // document has 61.
    std::string text(300, 'W');
    text += '\n';
    text += lines_of(60);
    w.set_text(text.c_str());
    w.frame();
    item->refresh_metrics();
    // Reads by property name, as QML does. A name the item does not have would read as 0.
    const auto read = [item](const char* name) { return item->property(name).toInt(); };
    const int char_width = read("charWidth");
    const int char_height = read("charHeight");
    ASSERT_GT(char_width, 0);
    ASSERT_GT(char_height, 0);
    EXPECT_EQ(read("totalLines"), 61);
    EXPECT_EQ(read("logicalHeight"), 61 * char_height);
    EXPECT_GE(read("logicalWidth"), 300 * char_width) << "the widest line";
    EXPECT_EQ(read("totalColumns"), read("logicalWidth") / char_width);
    // Whole rows only: the integer division drops a row that is cut off at the lower edge.
    EXPECT_EQ(read("visibleLines"), 200 / char_height);
    // The room for text is the width of 400 less margins 0 and 1 and the blank space on both sides
    // of the text.
    const int text_width = 400 - static_cast<int>(item->send(SCI_GETMARGINWIDTHN, 0) + item->send(SCI_GETMARGINWIDTHN, 1)
                                     + item->send(SCI_GETMARGINLEFT) + item->send(SCI_GETMARGINRIGHT));
    EXPECT_EQ(read("visibleColumns"), text_width / char_width);
    EXPECT_EQ(read("firstVisibleColumn"), 0);

    struct Change {
        const char* name;
        std::function<void()> act;
        std::vector<const char*> announced;
    };
    const Change changes[] = {
        { "the first line written", [item] { item->setProperty("firstVisibleLine", 10); },
            { "firstVisibleLineChanged()", "vertical_scroll_value_changed()" } },
        { "three columns scrolled", [item] { item->scrollColumn(3); },
            { "firstVisibleColumnChanged()", "horizontal_scroll_value_changed()" } },
        { "a shorter item", [item] { item->setHeight(100); }, { "visibleLinesChanged()" } },
        { "a narrower item", [item] { item->setWidth(200); }, { "visibleColumnsChanged()" } },
        { "lines added", [item] { item->sends(SCI_APPENDTEXT, 2, "\nx"); },
            { "totalLinesChanged()", "logicalHeightChanged()" } },
    };
    // The complete list to watch. A signal named here but not in a row's announced list must stay
    // silent for that row.
    const char* every[] = { "charHeightChanged()", "charWidthChanged()", "totalLinesChanged()",
        "totalColumnsChanged()", "visibleLinesChanged()", "visibleColumnsChanged()", "firstVisibleLineChanged()",
        "firstVisibleColumnChanged()", "logicalWidthChanged()", "logicalHeightChanged()",
        "vertical_scroll_value_changed()", "horizontal_scroll_value_changed()" };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // New spies for each change start at zero. The "2" put before each signature is the prefix
        // that the SIGNAL() macro adds and that QSignalSpy expects.
        std::map<std::string, std::unique_ptr<QSignalSpy>> spies;
        for (const char* signal : every)
            spies[signal] = std::make_unique<QSignalSpy>(item, QByteArray("2") + signal);
        c.act();
        item->refresh_metrics();
        // The second refresh finds nothing new. A property that announced itself again would be
        // counted twice.
        item->refresh_metrics();
        for (const char* signal : every) {
            // Compares the characters, because equal literals may have different addresses.
            const bool expected = std::find_if(c.announced.begin(), c.announced.end(), [signal](const char* name) {
                return std::string(name) == signal;
            }) != c.announced.end();
            EXPECT_EQ(spies[signal]->count(), expected ? 1 : 0) << signal;
        }
    }
    EXPECT_EQ(item->firstVisibleLine(), 10);
    EXPECT_EQ(read("firstVisibleColumn"), 3);
    EXPECT_EQ(item->send(SCI_GETXOFFSET), 3 * char_width);
    EXPECT_EQ(read("visibleLines"), 100 / char_height);
    EXPECT_EQ(read("totalLines"), 62);
}

TEST(ItemProperties, RangesAreStoredClampedButPassedOnAsReported)
{
    Editor_window<> w;
    ScintillaQuick_item* item = w.item;
    w.set_text(lines_of(100).c_str());
    w.frame();
    // The maximum has to be above 0 first, or dropping to 0 would be no change and max_changed
    // would have nothing to report.
    ASSERT_GT(item->verticalScrollMax(), 0);
    QSignalSpy vertical(item, &ScintillaQuick_item::verticalRangeChanged);
    QSignalSpy horizontal(item, &ScintillaQuick_item::horizontalRangeChanged);
    QSignalSpy max_changed(item, &ScintillaQuick_item::vertical_scroll_max_changed);
    // Emitted in the core's place to bring in a range that is out of bounds. The item stores 0 and
    // 0, while its own signal passes on -1 and -1.
    emit item->core_adapter()->verticalRangeChanged(-1, -1);
    EXPECT_EQ(item->verticalScrollMax(), 0);
    EXPECT_EQ(item->verticalScrollPage(), 0);
    EXPECT_EQ(item->verticalScrollValue(), 0);
    EXPECT_EQ(max_changed.count(), 1);
    ASSERT_EQ(vertical.count(), 1);
    EXPECT_EQ(vertical.at(0).at(0).toInt(), -1);
    EXPECT_EQ(vertical.at(0).at(1).toInt(), -1);
    emit item->core_adapter()->horizontalRangeChanged(-5, 30);
    EXPECT_EQ(item->horizontalScrollMax(), 0);
    EXPECT_EQ(item->horizontalScrollPage(), 30);
    ASSERT_EQ(horizontal.count(), 1);
    EXPECT_EQ(horizontal.at(0).at(0).toInt(), -5);

    // A margin index the core does not have keeps no margin wide.
    item->set_line_number_margin(0, 4);
    const auto width = item->send(SCI_GETMARGINWIDTHN, 0);
    item->set_line_number_margin(9, 4);
    // Brings the document from 100 to 1100 lines, a number with one more digit. Margin 0 would
    // grow if it were still the one kept wide.
    item->sends(SCI_APPENDTEXT, 1000, std::string(1000, '\n').c_str());
    item->refresh_metrics();
    EXPECT_EQ(item->send(SCI_GETMARGINWIDTHN, 0), width);
}

TEST(ItemTimers, IdleStylingRunsInSlicesAndStops)
{
    Editor_window<> w;
    ScintillaQuick_item* item = w.item;
    item->send(SCI_SETIDLESTYLING, SC_IDLESTYLING_ALL);
    int needed = 0;
    // Does the work of a lexer: it styles from where styling ended up to the requested position.
    // SCI_SETSTYLING moves the end forward, and the wait below watches that end.
    QObject::connect(item, &ScintillaQuick_item::styleNeeded, item, [&](Scintilla::Position position) {
        ++needed;
        const auto start = item->send(SCI_GETENDSTYLED);
        item->send(SCI_STARTSTYLING, static_cast<Scintilla::uptr_t>(start));
        item->send(SCI_SETSTYLING, static_cast<Scintilla::uptr_t>(position - start), 1);
    });
    // Without a lexer the core asks the container for styles, which arrives here as styleNeeded.
    // The slot is connected before the text is set, so no request is missed.
    item->send(SCI_SETILEXER, 0, 0);
    w.set_text(lines_of(20000).c_str());
    w.frame();
    const auto length = item->send(SCI_GETLENGTH);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->send(SCI_GETENDSTYLED) >= length; }, 60000))
        << "idle styling reaches the end";
    EXPECT_GT(needed, 1) << "in more than one slice";
    // The count when the end was reached; 50 ms of further event loop must not add to it.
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
            // Each line is 130 characters long, ten words of 6 and ten of 7 with their spaces, so
            // that it takes more than one row.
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
        // The wrapped text ends with a newline, so SCI_GETLINECOUNT gives 3001 and last_line is
        // 2999, the last line with words. Wrapping counts as done once at least 5998 rows stand
        // above it. The styling run ignores last_line.
        const auto done = [&] {
            return wrap ? item->send(SCI_VISIBLEFROMDOCLINE, static_cast<Scintilla::uptr_t>(last_line)) >= 2 * last_line
                        : item->send(SCI_GETENDSTYLED) >= length;
        };
        // If the first frame had done everything, the wait below would succeed without any idle
        // work.
        ASSERT_FALSE(done()) << "the first frame leaves work for the idle passes";

        // Each pass of the loop now takes longer than 40 ms.
        QTimer slow;
        // An interval of 0 fires on every pass of the loop. At 45 ms a pass, 30 seconds allow
        // fewer than 670 passes, so the work has to advance in nearly all of them.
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
    // The item is 100 pixels high: the press at y 5 is inside it, the point at y 140 is 40 pixels
    // below its edge.
    const QPoint start = item->mapToScene(QPointF(20, 5)).toPoint();
    const QPoint below = item->mapToScene(QPointF(20, 140)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    // A drag step as a window receives it: no button changes, but the left one is among the
    // buttons held.
    QMouseEvent move(QEvent::MouseMove, QPointF(below), QPointF(below), QPointF(window->mapToGlobal(below)),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    // No further move is sent, so the rows scrolled from here on come from the timer alone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->firstVisibleLine() >= 3; }, 20000))
        << "the scroll timer keeps scrolling while the pointer is below the view";
    EXPECT_GT(item->send(SCI_GETSELECTIONEND), item->send(SCI_POSITIONFROMLINE, 3)) << "and extends the selection";
    QTest::mouseRelease(window, Qt::LeftButton, {}, below);
    // Read after the release; during the following 400 ms a timer still running would move the
    // first line on.
    const int stopped = item->firstVisibleLine();
    QTest::qWait(400);
    EXPECT_EQ(item->firstVisibleLine(), stopped) << "the release stops it";
}

#include "ItemViewTest.moc"
