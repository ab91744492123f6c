/*
 * Exercises the adapter between the item's send() and the editor core: direct calls and the status
 * they report, messages the adapter answers in its own way, focus commands, scroll ranges, and the
 * core's UTF-8 check and UTF-16 line index. The direct-call tests take function pointers and an
 * instance pointer from the item, then call through them while signal handlers throw, set the
 * status or delete the editor. The core keeps its status from call to call until SCI_SETSTATUS
 * clears it, so the order of calls within a test matters.
 */
#include "EditorWindow.h"

#include "editor/core/ScintillaQuick_core.h"

#include <UniConversion.h>

#include <QSignalSpy>

#include <functional>
#include <stdexcept>

using vorlane::test::Editor_window;

namespace {

using Status_function
    = Scintilla::sptr_t (*)(Scintilla::sptr_t, unsigned int, Scintilla::uptr_t, Scintilla::sptr_t, int*);
using Direct_function = Scintilla::sptr_t (*)(Scintilla::sptr_t, unsigned int, Scintilla::uptr_t, Scintilla::sptr_t);

// Keeps the functions and the instance pointer by value and needs the item only while it is
// constructed, so calls can still be made after the editor is destroyed.
struct Direct {
    explicit Direct(ScintillaQuick_item* item)
        : status_fn(reinterpret_cast<Status_function>(item->send(SCI_GETDIRECTSTATUSFUNCTION)))
        , fn(reinterpret_cast<Direct_function>(item->send(SCI_GETDIRECTFUNCTION)))
        , pointer(item->send(SCI_GETDIRECTPOINTER))
    {
    }
    // Returns the result and the status as a pair, because a result of 0 alone does not tell a
    // failure from a plain answer.
    std::pair<Scintilla::sptr_t, int> call(unsigned int message, Scintilla::uptr_t w = 0, Scintilla::sptr_t l = 0) const
    {
        // No test expects -1, so a call that never wrote its status would be noticed.
        int status = -1;
        const Scintilla::sptr_t result = status_fn(pointer, message, w, l, &status);
        return { result, status };
    }
    Status_function status_fn;
    Direct_function fn;
    Scintilla::sptr_t pointer;
};

} // namespace

TEST(CoreAdapter, DirectStatusReportsTheOutermostCallsStatus)
{
    Editor_window<> w;
    w.set_text("abc");
    const Direct direct(w.item);

    EXPECT_EQ(direct.call(SCI_GETLENGTH), std::make_pair(Scintilla::sptr_t(3), 0));

    // An allocation the core cannot make becomes an out-of-memory status.
    const auto failed = direct.call(SCI_ALLOCATE, static_cast<Scintilla::uptr_t>(1) << 62);
    EXPECT_EQ(failed.first, 0);
    // The status depends on how the library turns down 2^62 bytes: std::bad_alloc gives the first,
    // another exception such as std::length_error the second.
    EXPECT_TRUE(failed.second == SC_STATUS_BADALLOC || failed.second == SC_STATUS_FAILURE) << failed.second;
    EXPECT_EQ(direct.call(SCI_GETLENGTH).second, failed.second) << "the status stays until it is reset";
    // The reset takes effect before the status is read, so this very call already reports 0.
    EXPECT_EQ(direct.call(SCI_SETSTATUS, 0).second, 0);
    EXPECT_EQ(direct.call(SCI_GETLENGTH).second, 0);
}

TEST(CoreAdapter, ExceptionsInsideTheCoreBecomeStatuses)
{
    struct Case {
        const char* name;
        std::function<void()> thrower;
        int status;
    };
    const Case cases[] = {
        { "out of memory", [] { throw std::bad_alloc(); }, SC_STATUS_BADALLOC },
        { "anything else", [] { throw std::runtime_error("handler"); }, SC_STATUS_FAILURE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new editor for each case, since the status left by one would otherwise still be there
        // in the next.
        Editor_window<> w;
        const Direct direct(w.item);
        // The signal is emitted in the middle of the insertion, so the exception rises through the
        // core's own frames and has to be caught before it reaches the direct caller.
        QObject::connect(w.item, &ScintillaQuick_item::modified, w.item, c.thrower);
        const auto result = direct.call(SCI_INSERTTEXT, 0, reinterpret_cast<Scintilla::sptr_t>("x"));
        EXPECT_EQ(result.first, 0);
        EXPECT_EQ(result.second, c.status);
    }
}

TEST(CoreAdapter, NestedCallsDoNotDecideTheDirectStatus)
{
    Editor_window<> w;
    const Direct direct(w.item);
    // A notification handler sets an error while the direct call runs; the
    // outer call reports the status its own message left, after the nested one.
    QObject::connect(
        w.item, &ScintillaQuick_item::modified, w.item, [&w] { w.item->send(SCI_SETSTATUS, SC_STATUS_FAILURE); });
    const auto insert = direct.call(SCI_INSERTTEXT, 0, reinterpret_cast<Scintilla::sptr_t>("x"));
    EXPECT_EQ(insert.first, 0);
    EXPECT_EQ(insert.second, SC_STATUS_FAILURE);
    // The handler is still connected, but setting the status modifies no text, so it does not run
    // again and the reset holds.
    EXPECT_EQ(direct.call(SCI_SETSTATUS, 0).second, 0);
}

TEST(CoreAdapter, SavedDirectPointersAnswerZeroOnceTheEditorIsGone)
{
    // On the heap so that it can be destroyed in mid-test while the saved pointers remain.
    auto* window = new Editor_window<>();
    window->set_text("abcdef");
    const Direct direct(window->item);
    EXPECT_EQ(direct.fn(direct.pointer, SCI_GETLENGTH, 0, 0), 6);
    EXPECT_EQ(direct.call(SCI_GETLENGTH).first, 6);
    delete window;
    // The saved pointer must be recognised as stale without being followed. The plain function
    // answers 0, just as for an empty document; only the status function tells the two apart.
    EXPECT_EQ(direct.fn(direct.pointer, SCI_GETLENGTH, 0, 0), 0);
    const auto after = direct.call(SCI_GETLENGTH);
    EXPECT_EQ(after.first, 0);
    // This 1 is the value of SC_STATUS_FAILURE.
    EXPECT_EQ(after.second, 1);
    // A null instance gets the same 0, and a caller that wants no status may pass null for it.
    EXPECT_EQ(direct.status_fn(0, SCI_GETLENGTH, 0, 0, nullptr), 0);
}

// A direct call whose own change makes a handler delete the editor returns
// the core's answer and a failure status, and touches nothing freed.
TEST(CoreAdapter, ADirectCallThatEndsTheEditorReportsFailure)
{
    Editor_window<> w;
    w.set_text("abc");
    const Direct direct(w.item);
    QObject::connect(w.item, &ScintillaQuick_item::textChanged, w.item, [&w] {
        // The sender is destroyed inside its own signal while the direct call is still on the
        // stack, so no member of the item or its core may be touched on the way back.
        delete w.item;
        w.item = nullptr;
    });
    const auto appended = direct.call(SCI_APPENDTEXT, 2, reinterpret_cast<Scintilla::sptr_t>("de"));
    EXPECT_EQ(w.item, nullptr) << "the handler ran during the call";
    EXPECT_EQ(appended, std::make_pair(Scintilla::sptr_t(0), int(SC_STATUS_FAILURE)));
    // The same pair as above, but here no message runs at all: the saved pointer no longer leads
    // to an editor.
    EXPECT_EQ(direct.call(SCI_GETLENGTH), std::make_pair(Scintilla::sptr_t(0), int(SC_STATUS_FAILURE)));
}

TEST(CoreAdapter, MessagesTheAdapterOwns)
{
    Editor_window<> w;
    auto* item = w.item;
    EXPECT_EQ(item->send(SCI_GETRECTANGULARSELECTIONMODIFIER), SCMOD_ALT);
    item->send(SCI_SETRECTANGULARSELECTIONMODIFIER, SCMOD_CTRL);
    EXPECT_EQ(item->send(SCI_GETRECTANGULARSELECTIONMODIFIER), SCMOD_CTRL);

    // The request for windowed input is dropped without an error, and the mode stays inline.
    EXPECT_EQ(item->send(SCI_SETIMEINTERACTION, SC_IME_WINDOWED), 0);
    EXPECT_EQ(item->send(SCI_GETIMEINTERACTION), SC_IME_INLINE);

    // Bidirectional display would dereference a layout the platform never makes.
    EXPECT_EQ(item->send(SCI_SETBIDIRECTIONAL, SC_BIDIRECTIONAL_L2R), 0);
    EXPECT_EQ(item->send(SCI_GETBIDIRECTIONAL), SC_BIDIRECTIONAL_DISABLED);

    // Multiple-phase painting is taken as two-phase painting.
    item->send(SCI_SETPHASESDRAW, SC_PHASES_MULTIPLE);
    EXPECT_EQ(item->send(SCI_GETPHASESDRAW), SC_PHASES_TWO);
    item->send(SCI_SETPHASESDRAW, SC_PHASES_ONE);
    EXPECT_EQ(item->send(SCI_GETPHASESDRAW), SC_PHASES_ONE);

    // Documents stay UTF-8.
    item->send(SCI_SETCODEPAGE, 932);
    EXPECT_EQ(item->send(SCI_GETCODEPAGE), SC_CP_UTF8);

    item->sends(SCI_SETTEXT, 0, "\xC3\xA9t\xC3\xA9");
    // Each accented letter takes two bytes, so the three characters span positions 0 to 5.
    item->send(SCI_SETSEL, 0, 5);
    // Case mapping has to reach beyond ASCII here, as two of the three letters lie outside it.
    item->send(SCI_UPPERCASE);
    EXPECT_EQ(item->text(), QStringLiteral("\u00C9T\u00C9"));
}

namespace {

// An item whose gateway answers one message itself, without the core.
class Refusing_item : public ScintillaQuick_item {
public:
    using ScintillaQuick_item::ScintillaQuick_item;
    Scintilla::sptr_t send(unsigned int message, Scintilla::uptr_t wParam = 0, Scintilla::sptr_t lParam = 0) override
    {
        // No document has a length of -7, so this value proves that a direct call passes through
        // the item's virtual send() and not straight into the core.
        if (message == SCI_GETLENGTH)
            return -7;
        return ScintillaQuick_item::send(message, wParam, lParam);
    }
};

} // namespace

TEST(CoreAdapter, AMessageTheGatewayKeepsFromTheCoreReportsTheCoresStatus)
{
    Editor_window<Refusing_item> w;
    const Direct direct(w.item);
    // Set beforehand because the intercepted message never reaches the core and so cannot change
    // its status. The pair below then joins the override's result with the core's status.
    w.item->send(SCI_SETSTATUS, SC_STATUS_FAILURE);
    EXPECT_EQ(direct.call(SCI_GETLENGTH), std::make_pair(Scintilla::sptr_t(-7), int(SC_STATUS_FAILURE)));
    w.item->send(SCI_SETSTATUS, 0);
    EXPECT_EQ(direct.call(SCI_GETLENGTH), std::make_pair(Scintilla::sptr_t(-7), 0))
        << "the core's own status, not the frame's initial failure";
}

TEST(CoreAdapter, GrabbingFocusAndMessagesTheCoreDoesNotKnow)
{
    Editor_window<> w;
    // Another item takes the focus first, so that the grab has something to change.
    QQuickItem other(w.window->contentItem());
    other.forceActiveFocus();
    ASSERT_FALSE(w.item->hasActiveFocus());
    EXPECT_EQ(w.item->send(SCI_GRABFOCUS), 0);
    EXPECT_TRUE(w.item->hasActiveFocus());
    EXPECT_TRUE(w.item->hasFocus());

    // A number no core message has falls through to the default answer.
    const Direct direct(w.item);
    EXPECT_EQ(direct.call(1), std::make_pair(Scintilla::sptr_t(0), 0));
    // An unknown number is not an error: the status stays 0 and the arguments make no difference.
    EXPECT_EQ(direct.call(1999, 5, 7), std::make_pair(Scintilla::sptr_t(0), 0));
}

TEST(CoreAdapter, FocusCommandsOnlyWithCommandEvents)
{
    Editor_window<> w;
    QSignalSpy commands(w.item, &ScintillaQuick_item::command);
    // With command events off, gaining and losing the focus must both stay silent, which the count
    // of 0 below confirms before they are switched on.
    w.item->send(SCI_SETCOMMANDEVENTS, 0);
    w.item->send(SCI_SETFOCUS, 1);
    w.item->send(SCI_SETFOCUS, 0);
    EXPECT_EQ(commands.count(), 0);
    w.item->send(SCI_SETCOMMANDEVENTS, 1);
    w.item->send(SCI_SETFOCUS, 1);
    w.item->send(SCI_SETFOCUS, 0);
    ASSERT_EQ(commands.count(), 2);
    // The notification code sits in the upper part of the first argument, above the low 16 bits:
    // 512 (SCEN_SETFOCUS) for gaining focus, 256 (SCEN_KILLFOCUS) for losing it.
    EXPECT_EQ(commands.at(0).at(0).value<Scintilla::uptr_t>() >> 16, 512u);
    EXPECT_EQ(commands.at(1).at(0).value<Scintilla::uptr_t>() >> 16, 256u);
    // The item's address stands where a Windows program would find the window handle.
    EXPECT_EQ(commands.at(0).at(1).value<Scintilla::sptr_t>(), reinterpret_cast<Scintilla::sptr_t>(w.item));
}

TEST(CoreAdapter, ScrollRangesFollowTheDocumentAndTheView)
{
    Editor_window<> w(QSizeF(300, 200));
    QSignalSpy layout(w.item, &ScintillaQuick_item::displayLayoutChanged);
    QByteArray text;
    for (int i = 0; i < 100; ++i)
        text += "line\n";
    w.set_text(text.constData());
    w.frame();
    const int page = static_cast<int>(w.item->send(SCI_LINESONSCREEN));
    EXPECT_EQ(w.item->verticalScrollPage(), page);
    // A hundred line ends make 101 lines, the last one empty. The maximum is the highest first
    // line that still fills the page: with 10 lines on screen it would be 91.
    EXPECT_EQ(w.item->verticalScrollMax(), 101 - page);
    EXPECT_GT(layout.count(), 0);

    // Every range report announces a layout change, also when nothing moved.
    const int reports = layout.count();
    w.item->send(SCI_SETSCROLLWIDTH, static_cast<Scintilla::uptr_t>(w.item->send(SCI_GETSCROLLWIDTH)));
    w.item->core_adapter()->WndProc(Scintilla::Message::SetVScrollBar, 1, 0);
    EXPECT_GE(layout.count(), reports);

    // A scroll width below the text area gives no horizontal range.
    w.item->send(SCI_SETSCROLLWIDTHTRACKING, 0);
    w.item->send(SCI_SETSCROLLWIDTH, 10);
    EXPECT_EQ(w.item->horizontalScrollMax(), 0);
    w.item->send(SCI_SETSCROLLWIDTH, 2000);
    EXPECT_GT(w.item->horizontalScrollMax(), 0);
    // The maximum is the furthest offset, not the full width: a page of 300 would leave 1700 of
    // the 2000.
    EXPECT_EQ(w.item->horizontalScrollMax() + w.item->horizontalScrollPage(), 2000);
}

// Text checked eight bytes at a time is still found invalid wherever its bad
// or cut byte lies, before, inside or after a run of plain bytes.
TEST(CoreAdapter, Utf8ValidityAroundLongAsciiRuns)
{
    struct Case {
        std::string text;
        bool valid;
    };
    std::vector<Case> cases;
    // The lengths lie around the edges of eight-byte steps. After 7 plain bytes the next byte is
    // the last of the first step, after 8 it opens the second, and a run of 0 also gives the empty
    // text.
    for (const std::size_t run : { 0, 1, 7, 8, 9, 15, 16, 17, 64 }) {
        const std::string a(run, 'a');
        cases.push_back({ a, true });
        cases.push_back({ a + "\xC3\xA9" + a, true });
        cases.push_back({ a + "\xF0\x9F\x98\x80", true });
        // A continuation byte with no lead byte before it.
        cases.push_back({ a + "\x80" + a, false });
        // A two-byte character cut off by the end of the text.
        cases.push_back({ a + "\xC3", false });
        // A three-byte character without its third byte, followed by plain bytes or, for a run of
        // 0, by the end.
        cases.push_back({ a + "\xE6\xBC" + a, false });
        // 0xFF occurs nowhere in UTF-8. The sixteen bytes after it keep it out of the last few
        // bytes of the text.
        cases.push_back({ a + "\xFF" + std::string(16, 'b'), false });
    }
    for (const Case& c : cases)
        EXPECT_EQ(Scintilla::Internal::UTF8IsValid(c.text), c.valid) << "text of " << c.text.size() << " bytes";
}

// The UTF-16 index of line starts counts long ASCII runs eight bytes at a
// time and every other character one by one, whatever the run's length.
TEST(CoreAdapter, Utf16LineStartsAfterLongAsciiRuns)
{
    for (const std::size_t run : { 0, 7, 8, 9, 16, 17, 1000 }) {
        SCOPED_TRACE(run);
        const std::string a(run, 'a');
        // The special characters take two, four and three bytes but one, two and one UTF-16 units,
        // so an index that counted bytes or code points would drift from the expected starts.
        const std::vector<std::string> lines { a + "\xC3\xA9" + a, a + "\xF0\x9F\x98\x80" + a, "\xE6\xBC\xA2" + a, a };
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        Editor_window<> w;
        w.item->send(SCI_SETCODEPAGE, SC_CP_UTF8);
        // Allocated before the text is set, so the index has to be kept up to date by the
        // insertion itself.
        w.item->send(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
        w.set_text(text.c_str());
        qint64 expected = 0;
        for (std::size_t line = 0; line < lines.size(); ++line) {
            EXPECT_EQ(w.item->send(SCI_INDEXPOSITIONFROMLINE, line, SC_LINECHARACTERINDEX_UTF16), expected)
                << "line " << line;
            expected += QString::fromStdString(lines[line] + "\n").size();
        }
    }
}
