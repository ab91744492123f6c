/*
 * Checks how text enters and leaves the editor item through the clipboard and through drops,
 * reading the outcome from the document, the clipboard's formats and the item's signals. Marker
 * formats beside the text decide whether it goes in as a column, as a whole line or as a plain
 * stream, so the tests look for them on copies and attach them to data of their own. Pastes read
 * the one application clipboard, so each inserts whatever was last copied or published there. Drop
 * events are sent straight to the item, and the drag caret is read from the render state after a
 * new frame.
 */
#include "EditorWindow.h"

#include "editor/core/ScintillaQuick_core.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QUrl>

using vorlane::test::Editor_window;

namespace {

// Only the presence of this format counts: the tests attach it with an empty payload.
const QString column_marker = QStringLiteral("MSDEVColumnSelect");
// Found on a copy made by SCI_COPYALLOWLINE with an empty selection; a paste honours it only while
// the target's selection is empty too.
const QString line_marker = QStringLiteral("VisualStudioEditorOperationsLineCutCopyClipboardTag");

// Gives a marker the name under which Qt reports a native Windows clipboard format that has no
// MIME type, since a marker can arrive under either name.
QString wrapped(const QString& name)
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(name);
}

// Fills the clipboard as another program would, without going through the item's own copy code.
void publish(const QString& text, const QStringList& markers)
{
    // The clipboard takes ownership in setMimeData, so the object lives on the heap and is not
    // deleted here.
    auto* data = new QMimeData();
    data->setText(text);
    for (const QString& marker : markers)
        data->setData(marker, QByteArray());
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

} // namespace

TEST(Clipboard, CopiesCarryTheirShapeAndPasteBackInIt)
{
    Editor_window<> w;
    ScintillaQuick_item* item = w.item;
    QClipboard* clipboard = QGuiApplication::clipboard();

    // Stream copy: text only, and receivers may add formats first.
    w.set_text("alpha beta");
    // The handler stays connected for the rest of the test, so the later copies pass through it as
    // well.
    QObject::connect(item, &ScintillaQuick_item::aboutToCopy, item,
        [](QMimeData* data) { data->setData(QStringLiteral("text/x-extra"), "x"); });
    item->send(SCI_SETSEL, 0, 5);
    item->send(SCI_COPY);
    // This object belongs to the clipboard and can go when the next copy replaces it, so it is
    // used up before then and fetched anew further down.
    const QMimeData* copied = clipboard->mimeData(QClipboard::Clipboard);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text(), QStringLiteral("alpha"));
    EXPECT_FALSE(copied->hasFormat(column_marker));
    EXPECT_FALSE(copied->hasFormat(line_marker));
    EXPECT_TRUE(copied->hasFormat(QStringLiteral("text/x-extra")));

    // Column copy pastes back as a column.
    w.set_text("abcd\nefgh\nijkl");
    // A line takes five bytes with its LF, so 1 is column 1 of the first line and 8 is column 3 of
    // the second. The block between them is "bc" over "fg".
    item->send(SCI_SETRECTANGULARSELECTIONANCHOR, 1);
    item->send(SCI_SETRECTANGULARSELECTIONCARET, 8);
    item->send(SCI_COPY);
    EXPECT_TRUE(clipboard->mimeData()->hasFormat(column_marker));
    // Each row ends in a line end, the last one included.
    EXPECT_EQ(clipboard->text(), QStringLiteral("bc\nfg\n"));
    // Position 4 is the end of "abcd". The rows go in downwards at that column, so "bc" follows
    // "abcd", "fg" follows "efgh" and the third line stays as it was.
    item->send(SCI_SETEMPTYSELECTION, 4);
    item->send(SCI_PASTE);
    EXPECT_EQ(item->text(), QStringLiteral("abcdbc\nefghfg\nijkl"));

    // Line copy with an empty selection: pasted above the caret line.
    w.set_text("one\ntwo\nthree");
    // Position 5 lies inside "two", and the copy still takes the whole line with its LF.
    item->send(SCI_GOTOPOS, 5);
    item->send(SCI_COPYALLOWLINE);
    EXPECT_TRUE(clipboard->mimeData()->hasFormat(line_marker));
    EXPECT_EQ(clipboard->text(), QStringLiteral("two\n"));
    // Position 9 is behind the "t" of "three", yet the copied line goes in before that line's
    // start at 8, not at the caret.
    item->send(SCI_GOTOPOS, 9);
    item->send(SCI_PASTE);
    EXPECT_EQ(item->text(), QStringLiteral("one\ntwo\ntwo\nthree"));
    // ... and over a selection it is plain text.
    item->send(SCI_SETSEL, 0, 3);
    // "two\n" replaces only the word "one", whose own LF remains, hence the empty second line.
    item->send(SCI_PASTE);
    EXPECT_EQ(item->text(), QStringLiteral("two\n\ntwo\ntwo\nthree"));
}

TEST(Clipboard, PlainTextReplacementHelpers)
{
    using Core = Scintilla::Internal::ScintillaQuick_core;
    struct Case {
        const char* name;
        bool has_text;
        QStringList markers;
        // Matters only for data with the line marker: plain text stays a stream and a column never
        // is one, whatever this says.
        bool refuse_line_copy;
        bool stream;
    };
    const Case cases[] = {
        { "plain text", true, {}, false, true },
        { "plain text, line copies refused", true, {}, true, true },
        { "no text", false, {}, false, false },
        { "a column", true, { column_marker }, false, false },
        { "a wrapped column", true, { wrapped(column_marker) }, false, false },
        { "a line copy taken as text", true, { line_marker }, false, true },
        { "a line copy refused", true, { line_marker }, true, false },
        { "a wrapped line copy refused", true, { wrapped(line_marker) }, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        if (c.has_text)
            data.setText(QStringLiteral("x"));
        for (const QString& marker : c.markers)
            data.setData(marker, QByteArray());
        EXPECT_EQ(Core::can_insert_as_stream(&data, c.refuse_line_copy), c.stream);
    }
    // Null data gets the same answer as data without text.
    EXPECT_FALSE(Core::can_insert_as_stream(nullptr, false));

    // Line ends become the document's: for pastes while the core converts them, for drops always.
    Editor_window<> w;
    const Core& core = *w.item->core_adapter();
    // Holds an LF, a CR and a CR LF, so taking CR LF for two line ends would show as an extra
    // line. The last character has two bytes in UTF-8, which shows the encoding of the result.
    const QString mixed = QString::fromUtf8("a\nb\rc\r\n\xC3\xA9");
    w.item->send(SCI_SETEOLMODE, SC_EOL_CRLF);
    EXPECT_EQ(core.bytes_for_document(mixed), QByteArray("a\r\nb\r\nc\r\n\xC3\xA9"));
    EXPECT_EQ(core.bytes_for_drop(mixed), QByteArray("a\r\nb\r\nc\r\n\xC3\xA9"));
    w.item->send(SCI_SETEOLMODE, SC_EOL_LF);
    EXPECT_EQ(core.bytes_for_document(mixed), QByteArray("a\nb\nc\n\xC3\xA9"));
    // This switches off conversion for pastes alone: the drop bytes below still come out with LF.
    w.item->send(SCI_SETPASTECONVERTENDINGS, 0);
    EXPECT_EQ(core.bytes_for_document(mixed), mixed.toUtf8()) << "kept as given";
    EXPECT_EQ(core.bytes_for_drop(mixed), QByteArray("a\nb\nc\n\xC3\xA9"));
}

TEST(Clipboard, PasteRecognisesMarkersLineEndsAndIsOneUndoStep)
{
    struct Case {
        const char* name;
        const char* start;
        // Byte positions; equal values make an empty selection, that is a plain caret.
        int anchor;
        int caret;
        QString clip;
        QStringList markers;
        QString expected;
    };
    // In the first case "XY" goes in at column 1 of the first line and "ZW" at column 1 of the
    // second. In the third, 4 to 7 selects "two", so the marked line replaces it in place instead
    // of going above it.
    const Case cases[] = {
        { "wrapped column marker", "abcd\nefgh", 1, 1, QStringLiteral("XY\nZW"), { wrapped(column_marker) },
            QStringLiteral("aXYbcd\neZWfgh") },
        { "wrapped line marker", "one\ntwo", 5, 5, QStringLiteral("new\n"), { wrapped(line_marker) },
            QStringLiteral("one\nnew\ntwo") },
        { "line marker onto a selection is stream text", "one\ntwo", 4, 7, QStringLiteral("new\n"), { line_marker },
            QStringLiteral("one\nnew\n") },
        { "CR LF and CR become the document's LF", "ab", 1, 1, QStringLiteral("1\r\n2\r3\n4"), {},
            QStringLiteral("a1\n2\n3\n4b") },
        { "stream replaces the selection", "hello world", 0, 5, QStringLiteral("bye"), {},
            QStringLiteral("bye world") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor_window<> w;
        w.set_text(c.start);
        // The default line end mode differs between platforms, while the expected texts are
        // written with LF.
        w.item->send(SCI_SETEOLMODE, SC_EOL_LF);
        // Leaves the paste as the only thing the SCI_UNDO below can take back.
        w.item->send(SCI_EMPTYUNDOBUFFER);
        w.item->send(SCI_SETSEL, static_cast<Scintilla::uptr_t>(c.anchor), c.caret);
        publish(c.clip, c.markers);
        w.item->send(SCI_PASTE);
        EXPECT_EQ(w.item->text(), c.expected);
        // One undo must revert both rows of a column, and also bring back a selection that the
        // paste replaced.
        w.item->send(SCI_UNDO);
        EXPECT_EQ(w.item->text(), QString::fromUtf8(c.start)) << "one undo step";
    }

    // A NUL inside the pasted text becomes a space.
    Editor_window<> w;
    w.set_text("");
    // The explicit length of 3 keeps the NUL; without it fromUtf8 would stop there and only "a"
    // would be published.
    publish(QString::fromUtf8("a\0b", 3), {});
    w.item->send(SCI_PASTE);
    EXPECT_EQ(w.item->text(), QStringLiteral("a b"));
}

namespace {

// The state right after one drop; the URIs are those announced during that drop alone.
struct Drop_result {
    bool accepted;
    QString text;
    QStringList uris;
};

// Delivers a drop at a point in item coordinates. The data stays the caller's and has to live
// until the call returns.
Drop_result drop(Editor_window<>& w, QMimeData* data, QPointF at, Qt::DropAction action = Qt::CopyAction)
{
    QStringList uris;
    const auto connection = QObject::connect(
        w.item, &ScintillaQuick_item::uriDropped, w.item, [&uris](const QString& uri) { uris.push_back(uri); });
    // Shift proposes a move, as it does during a real drag.
    const Qt::KeyboardModifiers modifiers = action == Qt::MoveAction ? Qt::ShiftModifier : Qt::NoModifier;
    QDropEvent event(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, modifiers, QEvent::Drop);
    // Starting from refused means that an accepted event was accepted by the item.
    event.setAccepted(false);
    QCoreApplication::sendEvent(w.item, &event);
    // The handler refers to the local list, so it must be gone before this function returns; a
    // second drop on the same item would otherwise write to a dead object.
    QObject::disconnect(connection);
    return { event.isAccepted(), w.item->text(), uris };
}

} // namespace

TEST(DragAndDrop, DropsOfUrlsTextBothAndNeither)
{
    // The caller owns the returned object. The first path contains a space to show how the item
    // spells it in the signal.
    const auto urls = [] {
        auto* data = new QMimeData();
        data->setUrls({ QUrl::fromLocalFile(QStringLiteral("/charts/a b/maidata.txt")),
            QUrl::fromLocalFile(QStringLiteral("/charts/second.txt")) });
        return data;
    };
    {
        Editor_window<> w;
        w.set_text("start");
        std::unique_ptr<QMimeData> data(urls());
        data->setText(QStringLiteral("not inserted"));
        const Drop_result r = drop(w, data.get(), QPointF(2, 2));
        EXPECT_TRUE(r.accepted);
        EXPECT_EQ(r.text, QStringLiteral("start")) << "the text of URL data is not inserted";
        // One signal comes per URL, in their order, and the space arrives as it is, not as %20.
        EXPECT_EQ(r.uris,
            QStringList({ QStringLiteral("file:///charts/a b/maidata.txt"), QStringLiteral("file:///charts/second.txt") }));
    }
    {
        Editor_window<> w;
        w.set_text("start");
        QMimeData data;
        data.setText(QStringLiteral("X"));
        // A point left of the text, with a negative and fractional x, lands at position 0.
        const Drop_result r = drop(w, &data, QPointF(-10.5, 1));
        EXPECT_TRUE(r.accepted);
        EXPECT_EQ(r.text, QStringLiteral("Xstart"));
        // Created after the first drop, so it counts the changes of the second one only.
        QSignalSpy changed(w.item, &ScintillaQuick_item::textChanged);
        // A point far to the right of the line lands at its end.
        drop(w, &data, QPointF(10000, 1));
        EXPECT_EQ(changed.count(), 1) << "one change batch";
        EXPECT_EQ(w.item->text(), QStringLiteral("XstartX"));
    }
    {
        Editor_window<> w;
        w.set_text("start");
        QMimeData data;
        data.setData(QStringLiteral("application/octet-stream"), "xx");
        const Drop_result r = drop(w, &data, QPointF(2, 2));
        EXPECT_FALSE(r.accepted);
        EXPECT_EQ(r.text, QStringLiteral("start"));
    }
    {
        Editor_window<> w;
        w.set_text("start");
        w.item->setReadonly(true);
        QMimeData data;
        data.setText(QStringLiteral("X"));
        const Drop_result r = drop(w, &data, QPointF(2, 2));
        EXPECT_FALSE(r.accepted) << "a read-only document leaves the source its text";
        EXPECT_EQ(r.text, QStringLiteral("start"));
    }
}

TEST(DragAndDrop, MovesCopiesAndTheDragCaret)
{
    Editor_window<> w;
    w.set_text("abc def");
    ScintillaQuick_item* item = w.item;
    auto* core = item->core_adapter();
    const int char_width = item->charWidth();
    QMimeData data;
    data.setText(QStringLiteral("abc"));
    // A move proposed by data from elsewhere still copies.
    item->send(SCI_SETSEL, 0, 3);
    // Position 7 is the end of the text. The selected "abc" survives the move because this drop
    // did not start as a drag from the item.
    Drop_result r = drop(w, &data, QPointF(item->send(SCI_POINTXFROMPOSITION, 0, 7) + 1, 2), Qt::MoveAction);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.text, QStringLiteral("abc defabc"));
    // A rectangular drop pastes a block.
    w.set_text("ab\ncd");
    QMimeData block;
    block.setText(QStringLiteral("X\nY"));
    block.setData(column_marker, QByteArray());
    // The x of position 1 lies between "a" and "b", so "X" goes in there and "Y" at the same
    // column one line down.
    core->drop_text(Scintilla::Internal::Point(static_cast<double>(item->send(SCI_POINTXFROMPOSITION, 0, 1)), 2),
        &block, false);
    EXPECT_EQ(item->text(), QStringLiteral("aXb\ncYd"));

    // The drag caret follows the pointer and goes when the drag leaves.
    w.set_text("abc def");
    item->send(SCI_GOTOPOS, 0);
    // A quarter of a character past position 4 is still nearer to 4 than to 5, so the landing
    // place is 4.
    QDragMoveEvent move(QPoint(static_cast<int>(item->send(SCI_POINTXFROMPOSITION, 0, 4)) + char_width / 4, 2), Qt::CopyAction,
        &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(item, &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(item->send(SCI_GETCURRENTPOS), 0) << "the caret stays";
    w.frame();
    const auto* state = item->render_state_for_tests();
    ASSERT_NE(state, nullptr);
    // Looks at the list anew on each call, as later frames change it, and gives -1 instead of
    // indexing an empty list.
    const auto caret_x = [&] { return state->caret_primitives.empty() ? -1.0 : state->caret_primitives[0].rect.left(); };
    const double at_four = static_cast<double>(item->send(SCI_POINTXFROMPOSITION, 0, 4));
    EXPECT_NEAR(caret_x(), at_four, 2.0) << "the drag caret stands where the text would land";
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(item, &leave);
    w.frame();
    EXPECT_NEAR(caret_x(), static_cast<double>(item->send(SCI_POINTXFROMPOSITION, 0, 0)), 2.0) << "gone again";

    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(QStringLiteral("/x")) });
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(item, &enter);
    EXPECT_TRUE(enter.isAccepted());
    w.frame();
    // The caret drawn is still the text caret at position 0, where SCI_GOTOPOS put it.
    EXPECT_NEAR(caret_x(), static_cast<double>(item->send(SCI_POINTXFROMPOSITION, 0, 0)), 2.0)
        << "URLs show no drag caret";
    QMimeData nothing;
    // With neither text nor URLs the drag is turned away on entry, before any drop.
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &nothing, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(item, &refused);
    EXPECT_FALSE(refused.isAccepted());
}
