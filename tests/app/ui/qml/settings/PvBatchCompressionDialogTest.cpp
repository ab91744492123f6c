// The batch compression dialog over the real media tools view model: the
// folder, the rows, the enabling while a run goes on, and no model at all.

#include "EnglishTexts.h"
#include "QmlHarness.h"

#include "app/services/progress/JobProgressService.h"
#include "app/services/requests/UiRequestService.h"
#include "app/ui/tools/MediaToolsModel.h"

#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::QmlTest;
using vorlane::test::ScopedEnv;

namespace {

// Sizes the file with resize instead of writing data, so a large video costs no buffer. The ASSERT
// macros return from this helper only; a failure here does not stop the calling test body.
void writeSized(const QString& path, qint64 bytes)
{
    // open does not create folders, so the parent path has to exist before the file is opened.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_TRUE(file.resize(bytes));
}

class PvBatchCompressionDialogTest : public QmlTest {
protected:
    // Starts each test with mediaTools null; a test that needs rows calls attachModel itself.
    // Texts and locale are set before the dialog is created because the tests compare exact
    // English strings such as "19.07 MiB".
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        vorlane::test::installEnglishTexts();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        qml.window().resize(900, 700);
        // The alias is what lets C++ reach the dialog: an id is private to its QML component,
        // while an alias on the root can be read with property().
        holder = qml.create("Item { anchors.fill: parent\n"
                            "  property alias dialog: dialog\n"
                            "  PvBatchCompressionDialog { id: dialog; mediaTools: null } }");
        ASSERT_NE(holder, nullptr);
        dialog = holder->property("dialog").value<QObject*>();
        ASSERT_NE(dialog, nullptr);
    }

    void TearDown() override
    {
        QmlTest::TearDown();
        // The dialog's pointer is cleared before the model is destroyed, so no binding is left
        // reading a dead object.
        dialog->setProperty("mediaTools", QVariant::fromValue<QObject*>(nullptr));
        model.reset();
        // Sets the C locale, not whatever default was in force before SetUp.
        QLocale::setDefault(QLocale::c());
    }

    void attachModel()
    {
        model = std::make_unique<vorlane::ui::MediaToolsModel>(&requests, &progress, &engineSlot);
        dialog->setProperty("mediaTools", QVariant::fromValue<QObject*>(model.get()));
    }

    // Used for the first opening and for reopening. It waits for opened, so later clicks and reads
    // meet a dialog that has finished appearing.
    void open()
    {
        QMetaObject::invokeMethod(dialog, "open");
        ASSERT_TRUE(qml.waitUntil([this] { return dialog->property("opened").toBool(); }));
    }

    QQuickItem* item(const char* name) { return childItem(dialog, name); }
    bool enabled(const char* name) { return item(name)->isEnabled(); }
    // Collects the visible row delegates from the list's content item, which can hold other
    // children too. Each call looks them up afresh, so call it again after the list changes
    // instead of keeping old pointers.
    QList<QQuickItem*> rows()
    {
        QList<QQuickItem*> out;
        QQuickItem* content = item("pvBatchQueue")->property("contentItem").value<QQuickItem*>();
        for (QQuickItem* child : content->childItems()) {
            if (child->objectName() == u"pvBatchRow"_s && child->isVisible())
                out << child;
        }
        // The order of childItems need not match the order on screen. Sorting by y makes index 0
        // the top row, which the tests rely on when they use at(0) and at(1).
        std::sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
        return out;
    }
    QString rowText(QQuickItem* row, const char* name) { return childItem(row, name)->property("text").toString(); }

    // Browses to `folder` and answers the folder request.
    void browse(const QString& folder)
    {
        // The spy has to exist before the click, since a signal emitted earlier would be missed.
        // The first argument of the one recorded signal is handed back with the folder, tying the
        // answer to that request.
        QSignalSpy asked(&requests, &vorlane::UiRequestService::fileRequested);
        qml.click(item("pvBatchBrowseButton"));
        ASSERT_EQ(asked.size(), 1);
        requests.submitFileResult(asked.first().at(0).toString(), QUrl::fromLocalFile(folder));
        qml.settle();
    }

    QTemporaryDir dir;
    vorlane::UiRequestService requests;
    vorlane::JobProgressService progress;
    // The model is given the address of this pointer, which stays null in every test here.
    vorlane::MediaToolsEngine* engineSlot = nullptr;
    // Declared after the services and the slot it points to. Members are destroyed in reverse
    // order, so the model goes first even if TearDown has not reset it.
    std::unique_ptr<vorlane::ui::MediaToolsModel> model;
    QQuickItem* holder = nullptr;
    QObject* dialog = nullptr;
};

TEST_F(PvBatchCompressionDialogTest, WithoutAModelEverythingIsEmptyAndNothingStarts)
{
    open();
    EXPECT_EQ(dialog->property("title").toString(), u"Batch-compress videos"_s);
    EXPECT_EQ(item("pvBatchDirectoryField")->property("text").toString(), QString());
    EXPECT_EQ(item("pvBatchDirectoryField")->property("placeholderText").toString(), u"Choose a folder to scan"_s);
    // With no model the summary is blank, whereas an attached model with no rows gives the
    // sentence about an empty list.
    EXPECT_EQ(item("pvBatchSummary")->property("text").toString(), QString());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(enabled("pvBatchAddButton"));
    EXPECT_FALSE(enabled("pvBatchStartButton"));
    EXPECT_FALSE(dialog->property("busy").toBool());
}

TEST_F(PvBatchCompressionDialogTest, RowsShowNameSizeAndStatusAndLockWhileARunGoesOn)
{
    attachModel();
    open();
    EXPECT_FALSE(enabled("pvBatchAddButton")) << "no folder yet";
    EXPECT_FALSE(enabled("pvBatchStartButton")) << "no rows yet";
    EXPECT_EQ(item("pvBatchSummary")->property("text").toString(), u"The video compression list is empty."_s);

    const QString root = dir.filePath(u"Charts"_s);
    // 20000000 bytes divided by 1048576 is 19.073, which the row must show as "19.07 MiB".
    writeSized(root + u"/Big <i>Song/bg.mp4"_s, 20000000);
    QDir().mkpath(root + u"/No Video"_s);
    browse(root);
    EXPECT_EQ(item("pvBatchDirectoryField")->property("text").toString(), root);
    EXPECT_TRUE(rows().isEmpty()) << "browsing adds nothing";
    ASSERT_TRUE(enabled("pvBatchAddButton"));
    qml.click(item("pvBatchAddButton"));

    QList<QQuickItem*> shown = rows();
    // Three rows come from one Add: the chosen folder itself at index 0, then "Big <i>Song" and
    // "No Video". The folder without a video is still listed, but with an empty detail and the
    // disabled colour.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(rowText(shown.at(1), "pvBatchRowName"), u"Big <i>Song"_s);
    // The folder name contains a tag on purpose. Plain text format keeps "<i>" as visible
    // characters instead of turning the rest of the name italic.
    EXPECT_EQ(childItem(shown.at(1), "pvBatchRowName")->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(rowText(shown.at(1), "pvBatchRowDetail"), u"19.07 MiB"_s);
    EXPECT_EQ(rowText(shown.at(2), "pvBatchRowDetail"), QString());
    const QColor active = vorlane::test::toColor(qml.evaluate("Theme.colors.text.active"));
    const QColor disabled = vorlane::test::toColor(qml.evaluate("Theme.colors.text.disabled"));
    EXPECT_EQ(vorlane::test::toColor(childItem(shown.at(1), "pvBatchRowName")->property("color")), active);
    EXPECT_EQ(vorlane::test::toColor(childItem(shown.at(2), "pvBatchRowName")->property("color")), disabled);
    EXPECT_EQ(item("pvBatchSummary")->property("text").toString(), u"Added 3 folder(s); 3 folder(s) in the list."_s);
    // The Remove button sits at the row's right end.
    QQuickItem* remove = childItem(shown.at(0), "pvBatchRemoveButton");
    // Maps the button's right edge into row coordinates, where it must equal the row width to
    // within one pixel.
    EXPECT_NEAR(remove->mapToItem(shown.at(0), QPointF(remove->width(), 0)).x(), shown.at(0)->width(), 1.0);

    qml.click(remove);
    ASSERT_EQ(rows().size(), 2);
    // With the top row gone the others move up: "Big <i>Song" is now index 0 and "No Video" index
    // 1. The checks on the run below use these positions.
    EXPECT_EQ(rowText(rows().at(0), "pvBatchRowName"), u"Big <i>Song"_s);

    // A run whose ffmpeg never finishes its pass: everything is locked, rows follow the worker.
    ScopedEnv stub("VORLANE_FFMPEG_PATH", QByteArray(VORLANE_FAKE_FFMPEG));
    // These guards are named locals, so they last until the test ends and cover the whole run.
    // They must be in place before Start is clicked.
    ScopedEnv report("FAKE_FFMPEG_PROBE_STDERR", QByteArray("Duration: 00:00:10.00\n"));
    ScopedEnv passSleep("FAKE_FFMPEG_PASS_SLEEP_MS", QByteArray("30000"));
    ASSERT_TRUE(enabled("pvBatchStartButton"));
    qml.click(item("pvBatchStartButton"));
    // Checked without waiting, so busy has to be set by the time the click returns. The row status
    // on the next line comes later and is waited for.
    ASSERT_TRUE(dialog->property("busy").toBool());
    ASSERT_TRUE(qml.waitUntil([this] { return rowText(rows().at(0), "pvBatchRowDetail") == u"Compressing..."_s; }));
    for (const char* name : { "pvBatchBrowseButton", "pvBatchAddButton", "pvBatchClearButton", "pvBatchStartButton" })
        EXPECT_FALSE(enabled(name)) << name;
    for (QQuickItem* row : rows())
        EXPECT_FALSE(childItem(row, "pvBatchRemoveButton")->isEnabled());
    EXPECT_EQ(rowText(rows().at(1), "pvBatchRowDetail"), QString()) << "not reached yet";
    EXPECT_EQ(item("pvBatchSummary")->property("text").toString(), u"Compressing: Big <i>Song"_s);

    // Closing leaves the run going; reopening shows the same rows.
    qml.click(childItem(dialog->property("footer").value<QQuickItem*>(), "dialogFooterCancel"));
    ASSERT_TRUE(qml.waitUntil([this] { return !dialog->property("visible").toBool(); }));
    // The footer button closes only the dialog. The run belongs to the model, which still reports
    // it after the dialog is hidden.
    EXPECT_TRUE(model->batchRunning());
    open();
    EXPECT_EQ(rows().size(), 2);

    // Cancels through the progress service, not through the dialog. The fake pass sleeps for 30000
    // ms, longer than the 10000 limit on the wait below, so cancelling has to cut the pass short.
    progress.requestCancel();
    ASSERT_TRUE(qml.waitUntil([this] { return !dialog->property("busy").toBool(); }, 10000));
    EXPECT_EQ(item("pvBatchSummary")->property("text").toString(), u"Batch compression canceled."_s);
    for (const char* name : { "pvBatchBrowseButton", "pvBatchAddButton", "pvBatchClearButton", "pvBatchStartButton" })
        EXPECT_TRUE(enabled(name)) << name;
    EXPECT_EQ(rowText(rows().at(1), "pvBatchRowDetail"), QString()) << "a row the run never reached has no status";
    qml.click(item("pvBatchClearButton"));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(enabled("pvBatchStartButton"));
}

// The folder can be typed: Return or Add takes a folder that exists, a
// missing one is named under the field and nothing changes; a browsed folder
// replaces what was typed.
TEST_F(PvBatchCompressionDialogTest, AFolderTypedIntoTheFieldIsTakenWhenItExists)
{
    attachModel();
    open();
    QQuickItem* field = item("pvBatchDirectoryField");
    EXPECT_FALSE(field->property("readOnly").toBool());
    const QString root = dir.filePath(u"Charts"_s);
    writeSized(root + u"/Song/bg.mp4"_s, 1000);

    field->forceActiveFocus();
    qml.typeText(dir.filePath(u"nowhere"_s));
    qml.key(Qt::Key_Return);
    // The model's folder stays empty because Return rejected the path; only the text in the field
    // has changed.
    EXPECT_EQ(model->batchDirectory(), QString());
    ASSERT_NE(item("pvBatchDirectoryProblem"), nullptr);
    ASSERT_TRUE(item("pvBatchDirectoryProblem")->isVisible());
    EXPECT_EQ(item("pvBatchDirectoryProblem")->property("text").toString(),
        u"The folder "_s + dir.filePath(u"nowhere"_s) + u" does not exist."_s);
    qml.click(item("pvBatchAddButton"));
    EXPECT_TRUE(rows().isEmpty());

    // Empties the field first, as typing would otherwise add to the path that is already there.
    field->setProperty("text", QString());
    field->forceActiveFocus();
    qml.typeText(root);
    EXPECT_FALSE(item("pvBatchDirectoryProblem")->isVisible()) << "typing clears the complaint";
    // Typed text alone enables Add, before the model has taken the folder. The click then does
    // both jobs: it takes the folder and adds its rows.
    ASSERT_TRUE(enabled("pvBatchAddButton"));
    qml.click(item("pvBatchAddButton"));
    EXPECT_EQ(model->batchDirectory(), root);
    EXPECT_EQ(rows().size(), 2) << "the typed folder and its sub-folder";

    const QString other = dir.filePath(u"Other"_s);
    QDir().mkpath(other);
    // Leaves text that was never confirmed with Return or Add, so the browsed folder has something
    // to replace.
    field->setProperty("text", u"half typed"_s);
    browse(other);
    EXPECT_EQ(field->property("text").toString(), other);
}

} // namespace
