#include "PreferencesFixture.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::toColor;

namespace {

// A property of the item's Accessible attachment.
QString accessible(QObject* item, const char* property)
{
    for (QObject* child : item->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child->property(property).toString();
    }
    return {};
}

// The candidates editor in a bare Flickable that answers its two requests the way
// the preferences dialog does: every scroll clamped to the content range, "top"
// extending the content so the item's top can reach the top of the view.
class CompletionCandidatesTest : public vorlane::test::PreferencesQmlTest {
protected:
    void SetUp() override
    {
        PreferencesQmlTest::SetUp();
        qml.window().resize(700, 600);
        qml.settle();
        QQuickItem* scene = createScene(R"(Item {
    anchors.fill: parent
    property alias view: view
    property alias editor: editor
    property var alignments: []
    Flickable {
        id: view
        property real extension: 0
        function scrollTo(position) {
            const minimum = originY
            contentY = Math.max(minimum, Math.min(minimum + Math.max(0, contentHeight - height), position))
        }
        x: 20
        y: 60
        width: 640
        height: 500
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: Math.max(column.implicitHeight, extension)
        Column {
            id: column
            width: view.width
            Item { width: 1; height: 40 }
            CompletionCandidatesEditor {
                id: editor
                width: column.width
                preferencesModel: testPreferencesModel
                scrollViewport: view
                onScrollRequested: distance => view.scrollTo(view.contentY + distance)
                onEnsureVisibleRequested: (item, alignment) => {
                    alignments.push(alignment)
                    if (alignment === "top") {
                        editor.ensureContentLayout()
                        column.ensurePolished()
                        const top = item.mapToItem(view.contentItem, 0, 0).y
                        view.extension = top + view.height
                        view.scrollTo(top)
                        return
                    }
                    const top = item.mapToItem(view.contentItem, 0, 0).y
                    const shown = Math.min(item.height, view.height)
                    if (top < view.contentY)
                        view.scrollTo(top)
                    else if (top + shown > view.contentY + view.height)
                        view.scrollTo(top + shown - view.height)
                }
                onExpandedChanged: if (!expanded) view.extension = 0
            }
            Item { width: 1; height: 20 }
        }
    }
})");
        ASSERT_NE(scene, nullptr);
        root = scene;
        view = scene->property("view").value<QQuickItem*>();
        editor = scene->property("editor").value<QQuickItem*>();
        ASSERT_NE(editor, nullptr);
    }

    void expand()
    {
        if (!editor->property("expanded").toBool())
            qml.click(part("completionCustomizeToggle"));
        ASSERT_TRUE(editor->property("expanded").toBool());
    }
    QQuickItem* part(const char* name) { return childItem(editor, name); }
    QQuickItem* list(const char* which) { return editor->property(which).value<QQuickItem*>(); }
    QQuickItem* durations() { return list("durationList"); }
    QQuickItem* divisions() { return list("divisionList"); }
    QQuickItem* card(QQuickItem* owner, int row)
    {
        return childItem(owner, QByteArray("candidateCard_" + QByteArray::number(row)).constData());
    }
    QQuickItem* field(QQuickItem* owner, int row) { return childItem(card(owner, row), "valueInput"); }
    QQuickItem* removeButton(QQuickItem* owner, int row) { return childItem(card(owner, row), "removeButton"); }
    QStringList texts(QQuickItem* owner)
    {
        QStringList values;
        const int rows = childItem(owner, "candidateRows")->childItems().size();
        for (int row = 0; row < rows; ++row) {
            if (QQuickItem* input = field(owner, row))
                values.append(input->property("text").toString());
        }
        return values;
    }
    static QStringList stored(const char* key)
    {
        QStringList values;
        for (const QJsonValue& value : storedUi().value(QLatin1String(key)).toArray())
            values.append(value.toString());
        return values;
    }
    static QStringList storedDurations() { return stored("editor_completion_duration_candidates"); }
    static QStringList storedDivisions() { return stored("editor_completion_division_candidates"); }

    // Gives a value field the focus with a click, the cursor at `cursor`.
    void focusField(QQuickItem* input, int cursor = -1)
    {
        qml.click(input, QPointF(8, input->height() / 2));
        // The pointer goes away again: left on the field, it would open the
        // field's tool tip 550 ms later, which a loaded machine reaches while
        // the test tears the list down. The tool tip tests hover on purpose.
        qml.leave();
        ASSERT_TRUE(input->hasActiveFocus());
        if (cursor >= 0)
            input->setProperty("cursorPosition", cursor);
    }
    // One key typed with this text, as an input method or a keyboard layout gives it.
    void typeCharacters(const QString& text)
    {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(&qml.window(), &press);
            QCoreApplication::sendEvent(&qml.window(), &release);
        }
        qml.settle();
    }

    // A press on the blank right end of a card's grab area, moved until the drag runs.
    QPointF beginDrag(QQuickItem* owner, int row)
    {
        QQuickItem* area = childItem(card(owner, row), "grabArea");
        QPointF point = area->mapToScene(QPointF(area->width() - 4, area->height() / 2));
        QTest::mouseMove(&qml.window(), point.toPoint());
        QTest::mousePress(&qml.window(), Qt::LeftButton, Qt::NoModifier, point.toPoint());
        const int threshold = QGuiApplication::styleHints()->startDragDistance();
        for (int i = 0; i < threshold + 4 && owner->property("draggingKey").toString().isEmpty(); i += 2) {
            point += QPointF(0, row == 0 ? 2 : -2);
            QTest::mouseMove(&qml.window(), point.toPoint());
            qml.settle();
        }
        return point;
    }
    // Moves the held pointer so that the snapshot's top stands at `draggedY`.
    QPointF dragTo(QQuickItem* owner, QPointF point, double draggedY)
    {
        const double current = owner->property("draggedY").toDouble();
        const QPointF target = point + QPointF(0, draggedY - current);
        const int steps = 6;
        for (int i = 1; i <= steps; ++i) {
            QTest::mouseMove(&qml.window(), (point + (target - point) * i / steps).toPoint());
            qml.settle();
        }
        return target;
    }
    void releaseAt(QPointF point)
    {
        QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, point.toPoint());
        qml.settle();
    }
    double previewOffset(QQuickItem* owner, int row) { return card(owner, row)->property("previewOffset").toDouble(); }
    void reset() { QMetaObject::invokeMethod(preferencesModel.get(), "resetCompletionCandidates"); qml.settle(); }

    QQuickItem* root = nullptr;
    QQuickItem* view = nullptr;
    QQuickItem* editor = nullptr;
};

} // namespace

TEST_F(CompletionCandidatesTest, HeadingTogglesThePanelAndTheHelpButtonStaysApart)
{
    QQuickItem* heading = part("completionCustomizeToggle");
    const double headingHeight = qml.evaluate("Theme.controlMinHeight + 10").toDouble();
    EXPECT_DOUBLE_EQ(heading->height(), headingHeight);
    EXPECT_DOUBLE_EQ(editor->height(), headingHeight); // collapsed: the heading alone
    EXPECT_FALSE(part("completionCustomizePanel")->isVisible());
    EXPECT_EQ(durations(), nullptr) << "the lists are made on the first expansion";
    EXPECT_TRUE(heading->property("checkable").toBool());
    EXPECT_TRUE(part("completionCustomizeChevron")->property("source").toString().endsWith(u"chevron-right.svg"_s));

    qml.click(heading, QPointF(heading->width() / 2, heading->height() / 2));
    EXPECT_TRUE(editor->property("expanded").toBool());
    EXPECT_TRUE(heading->property("checked").toBool());
    EXPECT_TRUE(part("completionCustomizePanel")->isVisible());
    EXPECT_TRUE(part("completionCustomizeChevron")->property("source").toString().endsWith(u"chevron-down.svg"_s));
    const double panelHeight = part("completionCustomizePanel")->height();
    EXPECT_DOUBLE_EQ(editor->height(), headingHeight + panelHeight);
    // The lists split the panel's row: 12 px in, 20 px apart, equal widths.
    EXPECT_DOUBLE_EQ(durations()->width(), divisions()->width());
    EXPECT_DOUBLE_EQ(durations()->width() * 2 + 20, editor->width() - 24);
    EXPECT_EQ(texts(durations()), (QStringList { u"8:1"_s, u"4:1"_s, u"16:3"_s, u"384:1"_s, QString() }));
    EXPECT_EQ(texts(divisions()), (QStringList { u"16"_s, u"24"_s, u"32"_s, QString() }));
    EXPECT_EQ(field(divisions(), 3)->property("placeholderText").toString(), u"Enter subdivision"_s);
    EXPECT_FALSE(childItem(card(divisions(), 3), "grabArea")->isVisible());
    EXPECT_FALSE(removeButton(divisions(), 3)->isVisible());
    EXPECT_DOUBLE_EQ(card(divisions(), 3)->opacity(), 0.75);

    // The help button: a click neither toggles nor focuses; its tip stays while hovered.
    QQuickItem* help = part("completionCustomizeHelp");
    QObject* tip = help->findChild<QObject*>(u"completionHelpTooltip"_s);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->property("timeout").toInt(), -1);
    EXPECT_EQ(tip->property("text").toString(),
        u"\"Duration\" sets the completion list shown when typing [.\n"
        u"\"Beat subdivision\" sets the completion list shown when typing {."_s);
    qml.click(help);
    EXPECT_TRUE(editor->property("expanded").toBool());
    EXPECT_FALSE(help->hasActiveFocus());
    EXPECT_TRUE(qml.waitUntil([&] { return tip->property("opened").toBool(); }, 3000));
    qml.settle(200);
    EXPECT_TRUE(tip->property("opened").toBool()); // no time-out
    qml.leave();
    EXPECT_TRUE(qml.waitUntil([&] { return !tip->property("visible").toBool(); }, 3000));
    // By Tab it takes the focus, and the tip shows without the pointer.
    heading->forceActiveFocus(Qt::TabFocusReason);
    qml.key(Qt::Key_Tab);
    EXPECT_TRUE(help->hasActiveFocus());
    EXPECT_TRUE(qml.waitUntil([&] { return tip->property("opened").toBool(); }, 3000));

    // Space on the focused heading collapses it; the section is its heading's height again.
    heading->forceActiveFocus(Qt::TabFocusReason);
    qml.key(Qt::Key_Space);
    EXPECT_FALSE(editor->property("expanded").toBool());
    EXPECT_FALSE(heading->property("checked").toBool());
    EXPECT_DOUBLE_EQ(editor->height(), headingHeight);
    QQuickItem* madeLists = durations();
    qml.click(heading);
    EXPECT_EQ(durations(), madeLists) << "the lists stay once made";
    EXPECT_TRUE(heading->property("checked").toBool());
}

TEST_F(CompletionCandidatesTest, TypingKeepsTheCursorBehindTheTypedCharacters)
{
    expand();
    const struct {
        int row;
        int cursor;
        const char16_t* typed;
        const char16_t* text;
        int expectedCursor;
    } cases[] = {
        { 0, 1, u"\uFF14", u"84:1", 2 }, // a full-width digit after the "8" of "8:1"
        { 0, 1, u"\uFF11\uFF12", u"812:1", 3 },
        { 1, 1, u" ", u"4:1", 1 }, // removed: the draft is what it was
        { 1, 0, u"[", u"4:1", 0 },
        { 2, 2, u"\uFF1A", u"16::3", 3 }, // a full-width colon becomes ASCII
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
        QQuickItem* input = field(durations(), c.row);
        focusField(input, c.cursor);
        typeCharacters(QString::fromUtf16(c.typed));
        EXPECT_EQ(input->property("text").toString(), QString::fromUtf16(c.text));
        EXPECT_EQ(input->property("cursorPosition").toInt(), c.expectedCursor);
        EXPECT_EQ(input->property("pendingCursorPosition").toInt(), -1);
        qml.key(Qt::Key_Escape); // nothing; the model's draft stays
        input->setProperty("focus", false);
        qml.settle();
        reset();
    }
    // Without the full-width correction the digit stays as typed.
    preferencesModel->setProperty("editorInputHandlingMode", 2);
    qml.settle();
    QQuickItem* input = field(durations(), 0);
    focusField(input, 1);
    typeCharacters(u"\uFF14"_s);
    EXPECT_EQ(input->property("text").toString(), u"8\uFF14:1"_s);
    EXPECT_EQ(input->property("cursorPosition").toInt(), 2);
}

TEST_F(CompletionCandidatesTest, EnterAndFocusLossCommitWhileInvalidValuesStayAsDrafts)
{
    expand();
    // Enter commits at once and keeps the focus.
    QQuickItem* input = field(durations(), 0);
    focusField(input);
    input->setProperty("cursorPosition", 0);
    typeCharacters(u"1"_s);
    qml.key(Qt::Key_Return);
    EXPECT_TRUE(input->hasActiveFocus());
    EXPECT_EQ(storedDurations(), (QStringList { u"18:1"_s, u"4:1"_s, u"16:3"_s, u"384:1"_s }));

    // A repeated value: the draft stays with the model's message as tooltip and description.
    qml.key(Qt::Key_A, Qt::ControlModifier);
    typeCharacters(u"4:1"_s);
    qml.key(Qt::Key_Return);
    EXPECT_EQ(input->property("text").toString(), u"4:1"_s);
    EXPECT_EQ(card(durations(), 0)->property("validationMessage").toString(), u"This candidate already exists"_s);
    EXPECT_EQ(accessible(input, "description"), u"This candidate already exists"_s);
    EXPECT_EQ(accessible(input, "name"), u"Duration"_s);
    QObject* tip = input->findChild<QObject*>(u"valueTooltip"_s);
    EXPECT_EQ(tip->property("text").toString(), u"This candidate already exists"_s);
    qml.hover(input);
    EXPECT_TRUE(qml.waitUntil([&] { return tip->property("opened").toBool(); }, 3000));
    EXPECT_EQ(storedDurations().first(), u"18:1"_s);

    // A click into the next row moves the focus; the queued commit of the invalid row
    // keeps its draft, the new row commits when it is left in turn.
    QQuickItem* second = field(durations(), 1);
    focusField(second);
    EXPECT_EQ(input->property("text").toString(), u"4:1"_s);
    second->setProperty("cursorPosition", 3);
    typeCharacters(u"x"_s);
    qml.click(field(divisions(), 0));
    EXPECT_EQ(card(durations(), 1)->property("validationMessage").toString(), u"Enter a valid hold duration"_s);
    EXPECT_EQ(storedDurations(), (QStringList { u"18:1"_s, u"4:1"_s, u"16:3"_s, u"384:1"_s }));

    // A new value typed into the placeholder: a new placeholder follows, and the value
    // is saved when a right-button press outside the field ends its editing.
    QQuickItem* placeholder = field(divisions(), 3);
    focusField(placeholder);
    typeCharacters(u"48"_s);
    EXPECT_EQ(texts(divisions()), (QStringList { u"16"_s, u"24"_s, u"32"_s, u"48"_s, QString() }));
    EXPECT_TRUE(placeholder->hasActiveFocus());
    qml.click(childItem(card(divisions(), 1), "grabArea"), QPointF(-1, -1), Qt::RightButton);
    EXPECT_FALSE(placeholder->hasActiveFocus());
    EXPECT_EQ(storedDivisions(), (QStringList { u"16"_s, u"24"_s, u"32"_s, u"48"_s }));
    // A middle press inside the focused field keeps its focus.
    focusField(placeholder);
    qml.click(placeholder, QPointF(10, 10), Qt::MiddleButton);
    EXPECT_TRUE(placeholder->hasActiveFocus());
}

// A value the list refuses does not look like a saved one: its card is
// outlined in the error colour and says why beside the value, until the value
// is mended.
TEST_F(CompletionCandidatesTest, ARefusedValueShowsItsReasonOnItsCard)
{
    expand();
    QQuickItem* placeholder = field(divisions(), 3);
    focusField(placeholder);
    typeCharacters(u"abc"_s);
    qml.key(Qt::Key_Return);
    QQuickItem* refused = card(divisions(), 3);
    ASSERT_EQ(refused->property("validationMessage").toString(), u"Enter a positive integer"_s);
    EXPECT_FALSE(storedDivisions().contains(u"abc"_s)) << "nothing saved";
    const QColor error = toColor(qml.evaluate("Theme.colors.syntax.error"));
    EXPECT_GT(refused->property("border").value<QObject*>()->property("width").toReal(), 0);
    EXPECT_EQ(toColor(refused->property("border").value<QObject*>()->property("color")), error);
    QQuickItem* reason = childItem(refused, "refusalReason");
    ASSERT_NE(reason, nullptr);
    EXPECT_TRUE(reason->isVisible());
    EXPECT_EQ(reason->property("text").toString(), u"Enter a positive integer"_s);
    EXPECT_EQ(toColor(reason->property("color")), error);
    EXPECT_FALSE(reason->property("truncated").toBool()) << "the reason fits beside a short value";
    EXPECT_GE(reason->x(), field(divisions(), 3)->x() + field(divisions(), 3)->width());
    EXPECT_LE(reason->x() + reason->width(), removeButton(divisions(), 3)->x());

    QQuickItem* saved = card(divisions(), 0);
    EXPECT_DOUBLE_EQ(saved->property("border").value<QObject*>()->property("width").toReal(), 0);
    EXPECT_FALSE(childItem(saved, "refusalReason")->isVisible());

    QQuickItem* input = field(divisions(), 3);
    focusField(input);
    qml.key(Qt::Key_A, Qt::ControlModifier);
    typeCharacters(u"64"_s);
    qml.key(Qt::Key_Return);
    EXPECT_EQ(storedDivisions(), (QStringList { u"16"_s, u"24"_s, u"32"_s, u"64"_s }));
    EXPECT_FALSE(childItem(card(divisions(), 3), "refusalReason")->isVisible());
    EXPECT_DOUBLE_EQ(card(divisions(), 3)->property("border").value<QObject*>()->property("width").toReal(), 0);
}

TEST_F(CompletionCandidatesTest, RemoveButtonBeatsThePendingCommitAndSparesTheLastCandidate)
{
    expand();
    // Row 0 made a repeat of row 1, then removed from its own field's focus.
    QQuickItem* input = field(durations(), 0);
    focusField(input);
    input->setProperty("cursorPosition", 0);
    qml.key(Qt::Key_Delete);
    typeCharacters(u"4"_s);
    EXPECT_EQ(input->property("text").toString(), u"4:1"_s);
    qml.click(removeButton(durations(), 0));
    EXPECT_EQ(texts(durations()), (QStringList { u"4:1"_s, u"16:3"_s, u"384:1"_s, QString() }));
    EXPECT_EQ(storedDurations(), (QStringList { u"4:1"_s, u"16:3"_s, u"384:1"_s }));
    EXPECT_EQ(card(durations(), 0)->property("validationMessage").toString(), QString());

    // An invalid draft goes the same way, and the button never takes the focus.
    input = field(durations(), 1);
    focusField(input);
    typeCharacters(u"zz"_s);
    qml.click(removeButton(durations(), 1));
    EXPECT_FALSE(removeButton(durations(), 0)->hasActiveFocus());
    EXPECT_EQ(storedDurations(), (QStringList { u"4:1"_s, u"384:1"_s }));

    // A press released outside the button removes nothing; the edit it interrupted is
    // not lost to a stale removal and is saved when the section collapses.
    input = field(durations(), 0);
    focusField(input);
    input->setProperty("cursorPosition", 1);
    typeCharacters(u"8"_s);
    QQuickItem* button = removeButton(durations(), 0);
    qml.press(button);
    EXPECT_FALSE(input->hasActiveFocus());
    const QPoint outside = button->mapToScene(QPointF(-60, 12)).toPoint();
    QTest::mouseMove(&qml.window(), outside);
    QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, outside);
    qml.settle();
    EXPECT_EQ(texts(durations()), (QStringList { u"48:1"_s, u"384:1"_s, QString() })) << texts(durations()).join(u'|').toStdString();
    qml.click(part("completionCustomizeToggle"));
    EXPECT_EQ(storedDurations(), (QStringList { u"48:1"_s, u"384:1"_s }));

    // The only saved candidate: its button is disabled, drawn in the disabled colour, no hover.
    expand();
    qml.click(removeButton(durations(), 1));
    ASSERT_EQ(storedDurations(), (QStringList { u"48:1"_s }));
    button = removeButton(durations(), 0);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(toColor(childItem(button, "removeIcon")->property("color")),
        toColor(qml.evaluate("Theme.colors.text.disabled")));
    qml.hover(button);
    EXPECT_EQ(toColor(childItem(button, "removeBackground")->property("color")).alpha(), 0);
    qml.click(button);
    EXPECT_EQ(storedDurations(), (QStringList { u"48:1"_s }));
    // A hovered removable button shows the hover colour.
    QQuickItem* other = removeButton(divisions(), 0);
    qml.hover(other);
    EXPECT_EQ(toColor(childItem(other, "removeBackground")->property("color")),
        toColor(qml.evaluate("Theme.colors.buttonState.hover")));
    EXPECT_EQ(toColor(childItem(other, "removeIcon")->property("color")),
        toColor(qml.evaluate("Theme.colors.text.secondary")));
}

TEST_F(CompletionCandidatesTest, DraggingPreviewsTheDropAndMovesTheRow)
{
    expand();
    QQuickItem* list = divisions();
    ASSERT_DOUBLE_EQ(list->property("rowStride").toDouble(), 46);
    const struct {
        int row;
        double draggedY;
        int dropRow;
        QList<double> offsets; // per row while the drag runs
        QStringList order;
    } cases[] = {
        { 0, 70, 2, { 0, -46, -46, 0 }, { u"24"_s, u"32"_s, u"16"_s } },
        { 2, -100, 0, { 46, 46, 0, 0 }, { u"32"_s, u"16"_s, u"24"_s } },
        { 0, 400, 2, { 0, -46, -46, 0 }, { u"24"_s, u"32"_s, u"16"_s } }, // the placeholder stays last
        { 1, 56, 1, { 0, 0, 0, 0 }, { u"16"_s, u"24"_s, u"32"_s } }, // dropped where it started
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row * 1000 + c.draggedY);
        reset();
        const QStringList before = storedDivisions();
        QPointF point = beginDrag(list, c.row);
        ASSERT_FALSE(list->property("draggingKey").toString().isEmpty());
        EXPECT_EQ(list->property("sourceRow").toInt(), c.row);
        point = dragTo(list, point, c.draggedY);
        EXPECT_NEAR(list->property("draggedY").toDouble(), c.draggedY, 1.0);
        EXPECT_EQ(list->property("dropRow").toInt(), c.dropRow);
        for (int row = 0; row < 4; ++row)
            EXPECT_DOUBLE_EQ(previewOffset(list, row), c.offsets.at(row)) << "row " << row;
        QQuickItem* snapshot = childItem(list, "dragSnapshot");
        EXPECT_TRUE(snapshot->isVisible());
        EXPECT_EQ(snapshot->property("sourceItem").value<QQuickItem*>(), card(list, c.row));
        EXPECT_TRUE(snapshot->property("hideSource").toBool());
        EXPECT_NEAR(snapshot->y(), c.draggedY, 1.0);
        QQuickItem* indicator = childItem(list, "dropIndicator");
        EXPECT_TRUE(indicator->isVisible());
        EXPECT_TRUE(qml.waitUntil([&] { return std::abs(indicator->y() - c.dropRow * 46.0) < 0.01; }, 2000));
        releaseAt(point);
        EXPECT_TRUE(list->property("draggingKey").toString().isEmpty());
        EXPECT_FALSE(snapshot->isVisible());
        EXPECT_EQ(texts(list), c.order + QStringList { QString() });
        for (int row = 0; row < 4; ++row)
            EXPECT_DOUBLE_EQ(previewOffset(list, row), 0.0);
        if (c.order == before)
            EXPECT_EQ(storedDivisions(), before);
        else
            EXPECT_EQ(storedDivisions(), c.order);
    }
}

TEST_F(CompletionCandidatesTest, DragsEndWithoutAMoveOnResetsHidingAndCancels)
{
    expand();
    QQuickItem* list = divisions();
    // A reset of the model (the defaults restored) in the middle of a drag.
    qml.click(removeButton(list, 2));
    ASSERT_EQ(storedDivisions(), (QStringList { u"16"_s, u"24"_s }));
    QPointF point = beginDrag(list, 0);
    point = dragTo(list, point, 50);
    ASSERT_EQ(list->property("dropRow").toInt(), 1);
    reset();
    EXPECT_TRUE(list->property("draggingKey").toString().isEmpty());
    EXPECT_EQ(list->property("dropRow").toInt(), -1);
    point = dragTo(list, point, 90);
    releaseAt(point);
    EXPECT_EQ(texts(list), (QStringList { u"16"_s, u"24"_s, u"32"_s, QString() }));
    EXPECT_EQ(storedDivisions(), (QStringList { u"16"_s, u"24"_s, u"32"_s }));

    // A row removed in the other list's model does not matter; one of its own does.
    point = beginDrag(list, 0);
    dragTo(list, point, 70);
    preferencesModel->divisionCandidates().removeCandidate(card(list, 1)->property("candidateKey").toString());
    qml.settle();
    EXPECT_TRUE(list->property("draggingKey").toString().isEmpty());
    releaseAt(point);
    EXPECT_EQ(storedDivisions(), (QStringList { u"16"_s, u"32"_s }));

    // Hiding the section during a drag collapses it and moves nothing.
    reset();
    point = beginDrag(list, 0);
    point = dragTo(list, point, 90);
    editor->setVisible(false);
    qml.settle();
    EXPECT_TRUE(list->property("draggingKey").toString().isEmpty());
    EXPECT_FALSE(editor->property("expanded").toBool());
    releaseAt(point);
    editor->setVisible(true);
    qml.settle();
    EXPECT_EQ(storedDivisions(), (QStringList { u"16"_s, u"24"_s, u"32"_s }));
    // The placeholder row has no drag.
    expand();
    QObject* placeholderDrag = card(list, 3)->findChild<QObject*>(u"dragHandler"_s);
    ASSERT_NE(placeholderDrag, nullptr);
    EXPECT_FALSE(placeholderDrag->property("enabled").toBool());
}

TEST_F(CompletionCandidatesTest, AutoScrollStepsTowardsTheEdgeUntilTheViewStops)
{
    expand();
    view->setHeight(220);
    qml.settle();
    QQuickItem* list = divisions();
    auto* flick = view;
    // The division list's second card about the middle of the view.
    const double cardTop = card(list, 1)->mapToItem(flick->property("contentItem").value<QQuickItem*>(), QPointF()).y();
    flick->setProperty("contentY", cardTop - 90);
    qml.settle();
    const double startY = flick->property("contentY").toDouble();
    ASSERT_GT(startY, 20);
    QSignalSpy steps(editor, SIGNAL(scrollRequested(double)));

    QPointF point = beginDrag(list, 1);
    ASSERT_FALSE(list->property("draggingKey").toString().isEmpty());
    EXPECT_DOUBLE_EQ(list->property("scrollVelocity").toDouble(), 0.0);
    // A still pointer over a scrolling view: the drop row follows the content.
    const int dropBefore = list->property("dropRow").toInt();
    flick->setProperty("contentY", startY - 46);
    qml.settle();
    EXPECT_EQ(list->property("dropRow").toInt(), dropBefore - 1);
    flick->setProperty("contentY", startY);
    qml.settle();

    // 14 px below the view's top: -120 px/s, -1.92 per 16 ms tick, until the top.
    const QPointF viewTop = flick->mapToScene(QPointF(0, 0));
    point = QPointF(point.x(), viewTop.y() + 14);
    QTest::mouseMove(&qml.window(), point.toPoint());
    qml.settle();
    EXPECT_NEAR(list->property("pointerY").toDouble(), 14, 0.5);
    EXPECT_NEAR(list->property("scrollVelocity").toDouble(), -120, 3);
    ASSERT_TRUE(qml.waitUntil([&] { return flick->property("contentY").toDouble() <= 0; }, 5000));
    QObject* timer = list->findChild<QObject*>(u"autoScrollTimer"_s);
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->property("running").toBool());
    ASSERT_GT(steps.size(), 5);
    for (int i = 0; i < steps.size() - 1; ++i)
        EXPECT_NEAR(steps.at(i).at(0).toDouble(), -1.92, 0.06) << i;
    const qsizetype stepsAtTop = steps.size();
    qml.settle(100);
    EXPECT_EQ(steps.size(), stepsAtTop);
    EXPECT_EQ(list->property("dropRow").toInt(), 0);

    // Above the view: full speed, -3.84 a tick.
    point = QPointF(point.x(), viewTop.y() - 20);
    QTest::mouseMove(&qml.window(), point.toPoint());
    flick->setProperty("contentY", 30);
    qml.settle();
    EXPECT_DOUBLE_EQ(list->property("scrollVelocity").toDouble(), -240);
    steps.clear();
    ASSERT_TRUE(qml.waitUntil([&] { return flick->property("contentY").toDouble() <= 0; }, 5000));
    ASSERT_GT(steps.size(), 2);
    EXPECT_NEAR(steps.first().at(0).toDouble(), -3.84, 1e-9);
    // Near the bottom edge the speed turns downwards.
    point = QPointF(point.x(), viewTop.y() + flick->height() - 7);
    QTest::mouseMove(&qml.window(), point.toPoint());
    qml.settle();
    EXPECT_NEAR(list->property("scrollVelocity").toDouble(), 180, 3);
    releaseAt(point);
    EXPECT_DOUBLE_EQ(list->property("scrollVelocity").toDouble(), 0.0);
}

TEST_F(CompletionCandidatesTest, CollapsingFinishesTheEditsAndHidingCollapses)
{
    expand();
    // "2:1 " typed in a new row is saved as "2:1" when the section collapses.
    QQuickItem* input = field(durations(), 4);
    focusField(input);
    typeCharacters(u"2:1 "_s);
    EXPECT_EQ(input->property("text").toString(), u"2:1"_s);
    qml.click(part("completionCustomizeToggle"));
    EXPECT_FALSE(editor->property("expanded").toBool());
    EXPECT_EQ(storedDurations(), (QStringList { u"8:1"_s, u"4:1"_s, u"16:3"_s, u"384:1"_s, u"2:1"_s }));
    // A new row repeating "8:1" disappears; a saved row that was changed shows its value again.
    expand();
    input = field(durations(), 5);
    focusField(input);
    typeCharacters(u"8:1"_s);
    QQuickItem* saved = field(durations(), 1);
    focusField(saved, 0);
    typeCharacters(u"q"_s);
    EXPECT_EQ(texts(durations()),
        (QStringList { u"8:1"_s, u"q4:1"_s, u"16:3"_s, u"384:1"_s, u"2:1"_s, u"8:1"_s, QString() }));
    qml.click(part("completionCustomizeToggle"));
    expand();
    EXPECT_EQ(texts(durations()), (QStringList { u"8:1"_s, u"4:1"_s, u"16:3"_s, u"384:1"_s, u"2:1"_s, QString() }));
    EXPECT_EQ(storedDurations(), (QStringList { u"8:1"_s, u"4:1"_s, u"16:3"_s, u"384:1"_s, u"2:1"_s }));

    // Hiding (auto-completion off in the dialog) releases the focus, collapses and finishes.
    input = field(divisions(), 3);
    focusField(input);
    typeCharacters(u"12"_s);
    editor->setVisible(false);
    qml.settle();
    EXPECT_FALSE(input->hasActiveFocus());
    EXPECT_FALSE(editor->property("expanded").toBool());
    EXPECT_EQ(storedDivisions(), (QStringList { u"16"_s, u"24"_s, u"32"_s, u"12"_s }));
    editor->setVisible(true);
    qml.settle();
    EXPECT_FALSE(editor->property("expanded").toBool());
}

TEST_F(CompletionCandidatesTest, OpenGroupScrollsTheListTopToTheViewTopOnlyWhileShown)
{
    view->setHeight(200);
    qml.settle();
    auto alignments = [&] { return root->property("alignments").toList(); };
    auto topInView = [&](QQuickItem* item) { return item->mapToItem(view, QPointF()).y(); };

    QMetaObject::invokeMethod(editor, "openGroup", Q_ARG(QVariant, u"division"_s));
    EXPECT_TRUE(editor->property("expanded").toBool()); // at once
    EXPECT_TRUE(alignments().isEmpty()); // the scroll waits for the end of the pass
    qml.settle();
    ASSERT_EQ(alignments().size(), 1);
    EXPECT_EQ(alignments().first().toString(), u"top"_s);
    EXPECT_NEAR(topInView(divisions()), 0, 0.5);

    QMetaObject::invokeMethod(editor, "openGroup", Q_ARG(QVariant, u"something"_s));
    qml.settle();
    EXPECT_NEAR(topInView(durations()), 0, 0.5);

    // Collapsed again before the deferred step, or hidden: no scroll is asked for.
    root->setProperty("alignments", QVariantList());
    QMetaObject::invokeMethod(editor, "openGroup", Q_ARG(QVariant, u"division"_s));
    editor->setProperty("expanded", false);
    qml.settle();
    editor->setVisible(false);
    qml.settle();
    QMetaObject::invokeMethod(editor, "openGroup", Q_ARG(QVariant, u"division"_s));
    qml.settle();
    EXPECT_TRUE(alignments().isEmpty());
    EXPECT_TRUE(editor->property("expanded").toBool());
    editor->setVisible(true);
    qml.settle();
    EXPECT_TRUE(editor->property("expanded").toBool()); // shows expanded when shown again

    // A field gaining focus asks for the least scroll that shows its card.
    view->setProperty("contentY", 0);
    qml.settle();
    QQuickItem* last = field(divisions(), 3);
    last->forceActiveFocus(Qt::TabFocusReason);
    qml.settle();
    ASSERT_EQ(alignments().size(), 1);
    EXPECT_EQ(alignments().first().toString(), u"contain"_s);
    const double cardBottom = card(divisions(), 3)->mapToItem(view, QPointF(0, card(divisions(), 3)->height())).y();
    EXPECT_NEAR(cardBottom, view->height(), 0.5);
}

TEST_F(CompletionCandidatesTest, RestoreDefaultsAsksFirstAndKeepsTheSectionOpen)
{
    expand();
    qml.click(removeButton(durations(), 0));
    qml.click(removeButton(divisions(), 0));
    const QStringList changedDurations { u"4:1"_s, u"16:3"_s, u"384:1"_s };
    ASSERT_EQ(storedDurations(), changedDurations);
    QObject* question = editor->findChild<QObject*>(u"completionResetQuestion"_s);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->property("title").toString(), u"Restore default candidates?"_s);
    EXPECT_EQ(question->property("dismissChoiceId").toString(), u"cancel"_s);
    auto openQuestion = [&] {
        qml.click(part("completionResetButton"));
        ASSERT_TRUE(qml.waitUntil([&] { return question->property("opened").toBool(); }));
    };
    auto button = [&](const char* name) {
        return childItem(question->property("footer").value<QObject*>(), name);
    };
    // Cancel, then Escape: nothing changes.
    openQuestion();
    EXPECT_EQ(button("choiceDialogButton_cancel")->property("text").toString(), u"Cancel"_s);
    EXPECT_EQ(button("choiceDialogButton_reset")->property("text").toString(), u"Restore defaults"_s);
    EXPECT_TRUE(button("choiceDialogButton_reset")->property("emphasized").toBool());
    qml.click(button("choiceDialogButton_cancel"));
    ASSERT_TRUE(qml.waitUntil([&] { return !question->property("visible").toBool(); }));
    openQuestion();
    qml.key(Qt::Key_Escape);
    ASSERT_TRUE(qml.waitUntil([&] { return !question->property("visible").toBool(); }));
    EXPECT_EQ(storedDurations(), changedDurations);
    // Restore: both lists back to the defaults and stored, the section still open.
    openQuestion();
    qml.click(button("choiceDialogButton_reset"));
    ASSERT_TRUE(qml.waitUntil([&] { return !question->property("visible").toBool(); }));
    EXPECT_EQ(storedDurations(), (QStringList { u"8:1"_s, u"4:1"_s, u"16:3"_s, u"384:1"_s }));
    EXPECT_EQ(storedDivisions(), (QStringList { u"16"_s, u"24"_s, u"32"_s }));
    EXPECT_EQ(texts(divisions()), (QStringList { u"16"_s, u"24"_s, u"32"_s, QString() }));
    EXPECT_TRUE(editor->property("expanded").toBool());
}

TEST_F(CompletionCandidatesTest, FieldsGrowWithTheirTextAndShowALongValueInTheTooltip)
{
    expand();
    QQuickItem* owner = durations();
    const double width = card(owner, 0)->width();
    QQuickItem* input = field(owner, 0);
    EXPECT_DOUBLE_EQ(input->x(), 18);
    EXPECT_DOUBLE_EQ(input->height(), 28);
    EXPECT_DOUBLE_EQ(input->width(), 0.225 * width); // a short value: the least width
    EXPECT_DOUBLE_EQ(field(owner, 4)->width(), width - 28); // the placeholder spans the card
    QObject* tip = input->findChild<QObject*>(u"valueTooltip"_s);
    EXPECT_EQ(tip->property("text").toString(), QString());
    focusField(input);
    input->setProperty("cursorPosition", 3);
    typeCharacters(u"111111111111111111111111111111111111"_s);
    EXPECT_DOUBLE_EQ(input->width(), std::min(0.75 * width, width - 62));
    EXPECT_EQ(tip->property("text").toString(), input->property("text").toString());
    qml.hover(input);
    EXPECT_TRUE(qml.waitUntil([&] { return tip->property("opened").toBool(); }, 3000));
}
