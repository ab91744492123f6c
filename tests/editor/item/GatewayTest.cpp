/*
 * Checks how messages sent to the editor item turn into refresh requests, signals and context menu
 * commands. A message is first classified by what it makes stale. Sends can be grouped in a change
 * batch, whose signals come out when the outermost one ends, while the visual work waits for the
 * next polish. The tests count polishes and signals around such sends, usually against a baseline
 * taken after a first frame. The menu tests go both ways, from entries to signals and from command
 * numbers back to edits.
 */
#include "EditorWindow.h"

#include "editor/core/ScintillaQuick_core.h"
#include "editor/platform/Window_registry.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>

#include <set>

using vorlane::test::Editor_window;

namespace {

// Counts how often the item is polished, then passes the call on, so it renders as the plain item
// does. Tests compare the count before and after, because showing the window already causes
// polishes.
struct Counting_item : ScintillaQuick_item {
    using ScintillaQuick_item::ScintillaQuick_item;
    int polishes = 0;

protected:
    void updatePolish() override
    {
        ++polishes;
        ScintillaQuick_item::updatePolish();
    }
};

// Reads the message numbers out of the Scintilla header whose path is compiled in as a macro. In a
// line such as "#define SCI_GETTEXT 2182" the second capture holds the number.
std::set<unsigned int> scintilla_message_numbers()
{
    QFile header(QStringLiteral(VORLANE_SCINTILLA_HEADER));
    // A fatal assertion cannot be used in a function that returns a value. If the file does not
    // open, the set stays empty and the caller's size check stops the test.
    EXPECT_TRUE(header.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(header.readAll());
    std::set<unsigned int> numbers;
    static const QRegularExpression define(QStringLiteral("#define (SCI_\\w+|SCI_\\w+) (\\d+)"));
    for (auto it = define.globalMatch(text); it.hasNext();)
        numbers.insert(it.next().captured(2).toUInt());
    return numbers;
}

} // namespace

TEST(MessageClasses, EveryClassifiedMessageExistsInTheCore)
{
    const std::vector<unsigned int> rows = ScintillaQuick_item::classified_messages();
    // The exact count has to be changed together with the table, so a row cannot be added or lost
    // unnoticed.
    ASSERT_EQ(rows.size(), 456u);
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    const std::set<unsigned int> known = scintilla_message_numbers();
    // Guards against a header that was not read or no longer matches the pattern, which would
    // otherwise show up as hundreds of separate failures.
    ASSERT_GT(known.size(), 400u);
    for (unsigned int message : rows)
        EXPECT_TRUE(known.count(message)) << message;
}

TEST(MessageClasses, ClassesMapToWhatMustBeRefreshed)
{
    struct Case {
        unsigned int message;
        bool any, layout, content, vertical, scroll_width;
    };
    // The flags build on one another: moving the caret needs a frame, scrolling sideways also a
    // new layout, and editing also new content. SCI_SETTEXT and SCI_CLEARALL additionally make the
    // scroll width stale. 9999 is no Scintilla message and shows the fallback, a refresh of layout
    // and content.
    const Case cases[] = {
        { SCI_GETCURRENTPOS, false, false, false, false, false },
        { SCI_GETTEXT, false, false, false, false, false },
        { SCI_GOTOPOS, true, false, false, false, false },
        { SCI_SETSEL, true, false, false, false, false },
        { SCI_SETXOFFSET, true, true, false, false, false },
        { SCI_INSERTTEXT, true, true, true, false, false },
        { SCI_CLEARALL, true, true, true, false, true },
        { SCI_ADDTEXT, true, true, true, false, false },
        { SCI_SETTEXT, true, true, true, false, true },
        { SCI_SETREADONLY, true, true, true, false, false },
        { SCI_SCROLLCARET, true, true, true, true, false },
        { SCI_SETFIRSTVISIBLELINE, true, true, true, true, false },
        { 9999, true, true, true, false, false },
    };
    for (const Case& c : cases) {
        const auto u = ScintillaQuick_item::classify(c.message);
        EXPECT_EQ(u.any, c.any) << c.message;
        EXPECT_EQ(u.layout, c.layout) << c.message;
        EXPECT_EQ(u.content, c.content) << c.message;
        EXPECT_EQ(u.vertical, c.vertical) << c.message;
        EXPECT_EQ(u.scroll_width, c.scroll_width) << c.message;
    }
}

TEST(Gateway, PolishesOncePerFrameHoweverManyRequests)
{
    Editor_window<Counting_item> w;
    w.frame();
    // Taken after a first frame, so the polishes caused by creating and showing the item are left
    // out.
    const int before = w.item->polishes;
    for (int i = 0; i < 50; ++i)
        w.item->sends(SCI_APPENDTEXT, 2, "a\n");
    w.item->send(SCI_GOTOPOS, 5);
    w.item->send(SCI_SETXOFFSET, 3);
    // 50 appends, a caret move and a sideways scroll, 52 requests in total, are served by one
    // polish.
    w.frame();
    EXPECT_EQ(w.item->polishes, before + 1);
    w.frame();
    EXPECT_EQ(w.item->polishes, before + 1) << "nothing asked for another frame";
}

TEST(Gateway, QueriesNeitherBatchNorRequestFrames)
{
    Editor_window<Counting_item> w;
    w.set_text("abc");
    w.frame();
    const int before = w.item->polishes;
    QSignalSpy text(w.item, &ScintillaQuick_item::textChanged);
    // These messages just read state. If one of them were classed as a change, each query would
    // cost a frame.
    for (unsigned int query : { SCI_GETCURRENTPOS, SCI_GETLENGTH, SCI_GETLINECOUNT, SCI_GETFIRSTVISIBLELINE })
        w.item->send(query);
    w.frame();
    EXPECT_EQ(w.item->polishes, before);
    EXPECT_EQ(text.count(), 0);
}

TEST(Gateway, TextSignalsComeOncePerOutermostChange)
{
    Editor_window<> w;
    QSignalSpy text(w.item, &ScintillaQuick_item::textChanged);

    w.item->sends(SCI_INSERTTEXT, 0, "abc");
    EXPECT_EQ(text.count(), 1) << "a single send emits when it returns";

    // Each send opens a batch of its own, nested in this one. The three edits therefore stay
    // silent until the outer batch ends, and the count goes from 1 to 2, not to 4.
    w.item->begin_change_batch();
    w.item->sends(SCI_INSERTTEXT, 0, "x");
    w.item->sends(SCI_INSERTTEXT, 0, "y");
    w.item->sends(SCI_APPENDTEXT, 1, "z");
    EXPECT_EQ(text.count(), 1);
    w.item->end_change_batch();
    EXPECT_EQ(text.count(), 2);

    // A change the core makes with no batch open is signalled at once.
    w.item->core_adapter()->WndProc(Scintilla::Message::InsertText, 0, reinterpret_cast<Scintilla::sptr_t>("q"));
    EXPECT_EQ(text.count(), 3);

    // Styling changes no text.
    w.item->send(SCI_STARTSTYLING, 0);
    w.item->send(SCI_SETSTYLING, 3, 1);
    EXPECT_EQ(text.count(), 3);
}

TEST(Gateway, ReadonlyChangesAreSignalledOnlyWhenTheStateChanges)
{
    Editor_window<> w;
    QSignalSpy readonly(w.item, &ScintillaQuick_item::readonlyChanged);
    // A new item is already writable, so this sets the state it has and must stay silent.
    w.item->send(SCI_SETREADONLY, 0);
    EXPECT_EQ(readonly.count(), 0);
    w.item->send(SCI_SETREADONLY, 1);
    EXPECT_EQ(readonly.count(), 1);
    // The property setter and the message share one state: setting true after the message has set
    // 1 is no change.
    w.item->setReadonly(true);
    EXPECT_EQ(readonly.count(), 1);
    w.item->setReadonly(false);
    EXPECT_EQ(readonly.count(), 2);
    EXPECT_FALSE(w.item->readonly());

    // Another document replaces the text; its read-only state is compared too.
    const auto document = w.item->send(SCI_CREATEDOCUMENT, 0, 0);
    QSignalSpy text(w.item, &ScintillaQuick_item::textChanged);
    w.item->send(SCI_SETDOCPOINTER, 0, document);
    // The new document is writable, as the item was before, so the swap signals the text but
    // leaves the read-only count at 2.
    EXPECT_EQ(text.count(), 1);
    EXPECT_EQ(readonly.count(), 2);
    // Creating the document handed its reference to the test, while the editor holds its own since
    // the swap. Without this release the document would never be freed.
    w.item->send(SCI_RELEASEDOCUMENT, 0, document);
}

// Two signals are pending when the batch ends, and the handler of the first deletes the sender.
// The flush must notice this and stop before it touches the item again.
TEST(Gateway, AHandlerThatDestroysTheItemEndsTheFlushSafely)
{
    Editor_window<> w;
    QSignalSpy readonly(w.item, &ScintillaQuick_item::readonlyChanged);
    w.item->begin_change_batch();
    w.item->sends(SCI_INSERTTEXT, 0, "abc");
    // Leaves a second signal waiting behind textChanged. That it is never counted shows that the
    // flush stopped after the deletion.
    w.item->send(SCI_SETREADONLY, 1);
    QObject::connect(w.item, &ScintillaQuick_item::textChanged, w.item, [&w] {
        delete w.item;
        // The window's pointer is cleared too, so nothing later reaches the deleted item through
        // it.
        w.item = nullptr;
    });
    w.item->end_change_batch();
    EXPECT_EQ(w.item, nullptr);
    EXPECT_EQ(readonly.count(), 0);
}

TEST(Gateway, DisabledUpdatesKeepTheShownFrame)
{
    Editor_window<Counting_item> w;
    w.set_text("abc");
    w.frame();
    const auto generation = w.item->render_state_for_tests()->generation;
    const int before = w.item->polishes;
    w.item->enableUpdate(false);
    w.item->sends(SCI_APPENDTEXT, 3, "def");
    // The append asks for a frame, but while updates are disabled the request must not lead to a
    // polish.
    w.frame();
    EXPECT_EQ(w.item->polishes, before);

    w.item->enableUpdate(true);
    w.frame();
    EXPECT_EQ(w.item->polishes, before + 1);
    EXPECT_EQ(w.item->render_state_for_tests()->generation, generation) << "an overlay rebuild only";

    // Enabling again while enabled still asks for a frame.
    w.item->enableUpdate(true);
    w.frame();
    EXPECT_EQ(w.item->polishes, before + 2);
}

TEST(Gateway, IndicatorMessagesAskOnlyForOverlays)
{
    Editor_window<Counting_item> w;
    w.set_text("abcdef");
    w.frame();
    const int before = w.item->polishes;
    w.item->send(SCI_SETINDICATORCURRENT, 8);
    w.item->send(SCI_SETINDICATORVALUE, 1);
    w.frame();
    // Current indicator and value are settings for later fills, so neither marks the frame as
    // dirty.
    EXPECT_EQ(w.item->polishes, before) << "choosing the indicator paints nothing";
    w.item->send(SCI_INDICATORFILLRANGE, 1, 3);
    // The flags are read before the next frame runs, while the request from the fill is still
    // pending.
    const auto* state = w.item->render_state_for_tests();
    EXPECT_TRUE(state->frame_dirty);
    EXPECT_FALSE(state->layout_changed);
    EXPECT_FALSE(state->content_changed);
    EXPECT_FALSE(state->vertical_scrolled);
    w.frame();
    EXPECT_EQ(w.item->polishes, before + 1);
}

TEST(ContextMenu, EntriesBecomeSignalsInOrder)
{
    Editor_window<> w;
    QSignalSpy cleared(w.item, &ScintillaQuick_item::clearContextMenu);
    QSignalSpy added(w.item, &ScintillaQuick_item::addToContextMenu);
    QSignalSpy shown(w.item, &ScintillaQuick_item::showContextMenu);
    std::vector<Scintilla::Internal::Menu_entry> entries;
    for (int i = 0; i < 9; ++i) {
        // Entries 2 and 7 are separators with an empty text. They produce no signal, which leaves
        // 9 - 2 = 7.
        const bool separator = i == 2 || i == 7;
        entries.push_back({ separator ? QString() : QStringLiteral("item %1").arg(i), 10 + i, i % 2 == 0 });
    }
    w.item->emit_context_menu(10.9, -3.7, entries);
    EXPECT_EQ(cleared.count(), 1);
    ASSERT_EQ(added.count(), 7);
    EXPECT_EQ(added.at(0).at(0).toInt(), 10);
    // With the separator at 2 skipped, the third signal belongs to entry 3: command 10 + 3 = 13,
    // text "item 3", and disabled because 3 is odd.
    EXPECT_EQ(added.at(2).at(0).toInt(), 13);
    EXPECT_EQ(added.at(2).at(1).toString(), QStringLiteral("item 3"));
    EXPECT_FALSE(added.at(2).at(2).toBool());
    ASSERT_EQ(shown.count(), 1);
    // Coordinates are cut towards zero: 10.9 becomes 10 and -3.7 becomes -3, where rounding would
    // give 11 and -4.
    EXPECT_EQ(shown.at(0).at(0).toPoint(), QPoint(10, -3));
}

TEST(ContextMenu, TheCoreMenuReachesTheSignalsAndItsCommandsRun)
{
    Editor_window<> w;
    w.set_text("hello world");
    w.item->send(SCI_SETSEL, 0, 5);
    QSignalSpy added(w.item, &ScintillaQuick_item::addToContextMenu);
    // In a read-only document the commands that would change text are disabled. Copy stays enabled
    // because "hello" is selected.
    w.item->send(SCI_SETREADONLY, 1);
    w.item->core_adapter()->context_menu_at(Scintilla::Internal::Point(5, 5));
    ASSERT_EQ(added.count(), 7);
    std::vector<std::pair<QString, bool>> seen;
    for (const auto& args : added)
        seen.emplace_back(args.at(1).toString(), args.at(2).toBool());
    const std::vector<std::pair<QString, bool>> expected {
        { QStringLiteral("Undo"), false },
        { QStringLiteral("Redo"), false },
        { QStringLiteral("Cut"), false },
        { QStringLiteral("Copy"), true },
        { QStringLiteral("Paste"), false },
        { QStringLiteral("Delete"), false },
        { QStringLiteral("Select All"), true },
    };
    EXPECT_EQ(seen, expected);
    // Made writable again, since the cut further down has to change the text.
    w.item->send(SCI_SETREADONLY, 0);

    // The numbers follow the order of the menu from 10 for Undo, so 12 is Cut, 13 is Copy, 15 is
    // Delete and 16 is Select All.
    w.item->cmdContextMenu(13);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hello"));

    QSignalSpy text(w.item, &ScintillaQuick_item::textChanged);
    // A number that names no command must leave the text alone and emit nothing.
    w.item->cmdContextMenu(99);
    EXPECT_EQ(text.count(), 0);
    EXPECT_EQ(w.item->text(), QStringLiteral("hello world"));
    w.item->cmdContextMenu(12);
    EXPECT_EQ(text.count(), 1);
    EXPECT_EQ(w.item->text(), QStringLiteral(" world"));
}

TEST(ContextMenu, AnActionRunsTheCommandItsDataNames)
{
    Editor_window<> w;
    w.set_text("hello world");
    w.item->send(SCI_SETSEL, 3, 3);
    QSignalSpy text(w.item, &ScintillaQuick_item::textChanged);
    QAction not_a_number;
    // Text that does not convert to a number yields 0, which no menu command uses. The null action
    // after it must be ignored as well, so the caret stays at 3.
    not_a_number.setData(QStringLiteral("select all"));
    w.item->core_adapter()->execCommand(&not_a_number);
    w.item->core_adapter()->execCommand(nullptr);
    EXPECT_EQ(w.item->send(SCI_GETSELECTIONSTART), 3) << "data that is no number is command 0: nothing";
    EXPECT_EQ(w.item->send(SCI_GETSELECTIONEND), 3);

    QAction select_all;
    select_all.setData(16);
    w.item->core_adapter()->execCommand(&select_all);
    EXPECT_EQ(w.item->send(SCI_GETSELECTIONSTART), 0);
    EXPECT_EQ(w.item->send(SCI_GETSELECTIONEND), 11);
    QAction clear;
    // The number may also be stored as a string: "15" runs Delete on the selection made just
    // before, positions 0 to 11, and empties the text.
    clear.setData(QStringLiteral("15"));
    w.item->core_adapter()->execCommand(&clear);
    EXPECT_EQ(w.item->text(), QString());
    // One signal for the whole test: of the four actions tried, the deletion alone changed the
    // text.
    EXPECT_EQ(text.count(), 1);
}
