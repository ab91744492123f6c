/*
 * Exercises reading and writing of JSON object files against real files in a temporary folder,
 * checking both the returned status and the logged events. Where the log matters, a
 * RuntimeLogProbe is set up after the input file is in place and before the call, and its events
 * are compared afterwards. The two operations are tied together by status: content that reads as
 * Invalid is copied aside and then replaced, while a target that reads as ReadFailed makes the
 * write return false and stays as it was. Written files are checked as raw bytes, by reading them
 * back, or both.
 */
#include "app/services/json/JsonObjectFile.h"

#include "RuntimeLogProbe.h"
#include "support/TestFifo.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::JsonObjectFileStatus;

namespace {

// Held for its initialiser: as a namespace-scope constant it routes the log to the test file
// before any test body here runs.
const QString kLogPath = vorlane::test::routeRuntimeLogToTestFile();

// One input and its expected outcome. The name is also the base of the file name, so it must
// differ between cases or a later one would meet the path of an earlier one.
struct ReadCase {
    const char* name;
    const char* content; // null: create a folder at the path instead
    JsonObjectFileStatus status;
    const char* logged; // expected event prefix, or "" for no line
};

// GoogleTest builds a new fixture for each test, so each starts with its own empty folder, which
// QTemporaryDir deletes at the end. Tests can therefore reuse file names.
class JsonObjectFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(JsonObjectFileTest, ReadClassifiesEveryOutcome)
{
    // The broken text {"a": with its trailing space is six bytes long, so offset 6 is the end of
    // the input, where a value was due. The array is well-formed JSON; it is Invalid because its
    // top level is no object, and its offset of 0 marks no syntax error.
    const ReadCase cases[] = {
        { "object", R"({"b": 1, "a": {"x": true}})", JsonObjectFileStatus::Ok, "" },
        { "array", "[1, 2]", JsonObjectFileStatus::Invalid, "invalid-json offset=0 error=" },
        { "empty", "", JsonObjectFileStatus::Invalid, "invalid-json offset=0 error=" },
        { "broken", "{\"a\": ", JsonObjectFileStatus::Invalid, "invalid-json offset=6 error=" },
        { "folder", nullptr, JsonObjectFileStatus::ReadFailed,
            "read-open-failed error=is a folder, not a regular file" },
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name) + u".json"_s);
        // Tests the pointer, not the text: "" still writes a file of zero bytes, and a null
        // pointer makes a folder.
        if (c.content)
            vorlane::test::writeFileBytes(file, QByteArray(c.content));
        else
            ASSERT_TRUE(QDir().mkpath(file));

        // Made anew in each round, after the input exists, so the count of one event below covers
        // this read alone.
        const vorlane::test::RuntimeLogProbe log;
        const vorlane::JsonObjectFileRead read = vorlane::readJsonObjectFile(file);
        EXPECT_EQ(read.status, c.status);
        if (c.status == JsonObjectFileStatus::Ok) {
            EXPECT_EQ(read.object.value("b"_L1).toInt(), 1);
            EXPECT_TRUE(read.object.value("a"_L1).toObject().value("x"_L1).toBool());
        } else {
            EXPECT_TRUE(read.object.isEmpty());
        }
        const QStringList events = log.preferenceEvents();
        if (*c.logged == 0) {
            EXPECT_TRUE(events.isEmpty()) << events.join(u'\n').toStdString();
        } else {
            ASSERT_EQ(events.size(), 1) << events.join(u'\n').toStdString();
            // Only the start is compared, because the parser's own wording follows "error=" in the
            // invalid cases.
            EXPECT_TRUE(events[0].startsWith(u"path=%1 %2"_s.arg(file, QLatin1String(c.logged))))
                << events[0].toStdString();
        }
    }
}

TEST_F(JsonObjectFileTest, NonObjectDocumentIsReportedAsNoObject)
{
    const QString file = path(u"list.json"_s);
    vorlane::test::writeFileBytes(file, "[]");
    const vorlane::test::RuntimeLogProbe log;
    vorlane::readJsonObjectFile(file);
    ASSERT_EQ(log.preferenceEvents().size(), 1);
    // The tail of the event tells a well-formed document of the wrong kind from a syntax error;
    // the table above checks just the beginning.
    EXPECT_TRUE(log.preferenceEvents()[0].endsWith(u"object=0"_s));
}

TEST_F(JsonObjectFileTest, MissingFileOrEmptyPathIsMissingAndQuiet)
{
    const vorlane::test::RuntimeLogProbe log;
    EXPECT_EQ(vorlane::readJsonObjectFile(path(u"absent.json"_s)).status, JsonObjectFileStatus::Missing);
    EXPECT_EQ(vorlane::readJsonObjectFile(QString()).status, JsonObjectFileStatus::Missing);
    EXPECT_TRUE(log.preferenceEvents().isEmpty());
}

// The program's built-in tables are resources: they read like any file.
TEST_F(JsonObjectFileTest, ABuiltInResourceIsRead)
{
    const vorlane::test::RuntimeLogProbe log;
    // The ":/" prefix leads into Qt's resource system, so the resource has to be linked into the
    // test program.
    const vorlane::JsonObjectFileRead read = vorlane::readJsonObjectFile(u":/json_files_test/data/built_in.json"_s);
    EXPECT_EQ(read.status, JsonObjectFileStatus::Ok);
    EXPECT_TRUE(read.object.value("built_in"_L1).toBool());
    EXPECT_TRUE(log.preferenceEvents().isEmpty()) << log.preferenceEvents().join(u'\n').toStdString();
    EXPECT_EQ(vorlane::readJsonObjectFile(u":/json_files_test/data/absent.json"_s).status,
        JsonObjectFileStatus::Missing);
}

TEST_F(JsonObjectFileTest, WriteCreatesFolderChainAndWritesSortedIndentedJson)
{
    const QString file = path(u"a/b/c/settings.json"_s);
    QJsonObject object;
    object.insert("zeta"_L1, 1);
    object.insert("alpha"_L1, QJsonObject { { "inner"_L1, u"x"_s } });
    ASSERT_TRUE(vorlane::writeJsonObjectFile(file, object));
    // QJsonObject keeps its keys sorted, so "alpha" comes first although "zeta" was inserted
    // first. Comparing bytes also fixes the four-space indent and the final newline, which reading
    // back would not notice.
    EXPECT_EQ(vorlane::test::readFileBytes(file),
        QByteArray("{\n    \"alpha\": {\n        \"inner\": \"x\"\n    },\n    \"zeta\": 1\n}\n"));
    EXPECT_EQ(vorlane::readJsonObjectFile(file).object, object);
}

TEST_F(JsonObjectFileTest, WriteOverCorruptFileKeepsDatedCopyFirst)
{
    const QString file = path(u"prefs.json"_s);
    // Breaks off inside a literal, so it can be read but not parsed. That makes it Invalid rather
    // than ReadFailed, and so open to replacement.
    const QByteArray damaged("{\"half\": tru");
    vorlane::test::writeFileBytes(file, damaged);

    const vorlane::test::RuntimeLogProbe log;
    ASSERT_TRUE(vorlane::writeJsonObjectFile(file, QJsonObject { { "ok"_L1, true } }));

    const QStringList copies = QDir(dir.path()).entryList({ u"prefs.json.corrupt-*"_s }, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    const QString copy = dir.filePath(copies[0]);
    EXPECT_EQ(vorlane::test::readFileBytes(copy), damaged);
    EXPECT_EQ(vorlane::readJsonObjectFile(file).object, (QJsonObject { { "ok"_L1, true } }));

    // The order shows the steps of the write: it reads the old content, stores the copy, then
    // rebuilds. Reading the new file back above adds no event, so the count stays at three.
    const QStringList events = log.preferenceEvents();
    ASSERT_EQ(events.size(), 3) << events.join(u'\n').toStdString();
    EXPECT_TRUE(events[0].startsWith(u"path=%1 invalid-json offset="_s.arg(file)));
    EXPECT_EQ(events[1], u"path=%1 corrupt-backup=%2"_s.arg(file, copy));
    EXPECT_EQ(events[2], u"path=%1 corrupt-file-rebuilt"_s.arg(file));
}

TEST_F(JsonObjectFileTest, CopyNamesAreDatedAndUniqueWithinOneMillisecond)
{
    const QString file = path(u"x.json"_s);
    // The path is escaped because its dots would otherwise match any character. After the date,
    // time and milliseconds comes a tail in UUID form, which keeps two names apart when both calls
    // fall in the same millisecond.
    const QRegularExpression form(QRegularExpression::anchoredPattern(QRegularExpression::escape(file)
        + u"\\.corrupt-\\d{8}-\\d{6}-\\d{3}-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"_s));
    const QString first = vorlane::corruptJsonBackupPath(file);
    const QString second = vorlane::corruptJsonBackupPath(file);
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(form.match(second).hasMatch()) << second.toStdString();
    EXPECT_NE(first, second);
}

// A FIFO would hold the read until something writes to it: it is taken as
// unreadable at once, so it is not replaced either.
TEST_F(JsonObjectFileTest, AFifoIsNeitherReadNorReplaced)
{
    const QString file = path(u".vorlane/preferences.json"_s);
    const vorlane::test::TestFifo fifo(file);
    // Without a FIFO in place the read would report Missing and the checks below would test
    // something else.
    ASSERT_TRUE(fifo.made());
    {
        const vorlane::test::RuntimeLogProbe log;
        EXPECT_EQ(vorlane::readJsonObjectFile(file).status, JsonObjectFileStatus::ReadFailed);
        EXPECT_EQ(log.preferenceEvents(),
            QStringList { u"path=%1 read-open-failed error=is a FIFO, not a regular file"_s.arg(file) });
    }
    EXPECT_FALSE(vorlane::writeJsonObjectFile(file, QJsonObject { { "a"_L1, 1 } }));
    // QFileInfo::isFile is false for a FIFO and would turn true if a regular file had taken its
    // place.
    EXPECT_FALSE(QFileInfo(file).isFile()) << "the FIFO was replaced";
    EXPECT_FALSE(fifo.readerWasStuck()) << "a read waited on the FIFO";
}

TEST_F(JsonObjectFileTest, WriteRefusalsLeaveExistingDataAlone)
{
    // An existing target that cannot be read is never replaced.
    const QString unreadable = path(u"taken.json"_s);
    // The target becomes a folder with something in it, so the check afterwards can show that its
    // content survived as well.
    ASSERT_TRUE(QDir().mkpath(unreadable + u"/child"_s));
    EXPECT_FALSE(vorlane::writeJsonObjectFile(unreadable, QJsonObject { { "a"_L1, 1 } }));
    EXPECT_TRUE(QFileInfo(unreadable + u"/child"_s).isDir());

    // A parent folder that cannot be created: a plain file stands in its way.
    const QString blocker = path(u"blocker"_s);
    vorlane::test::writeFileBytes(blocker, "plain file");
    {
        const vorlane::test::RuntimeLogProbe log;
        EXPECT_FALSE(vorlane::writeJsonObjectFile(blocker + u"/sub/file.json"_s, QJsonObject()));
        EXPECT_EQ(log.preferenceEvents(),
            QStringList { u"path=%1/sub/file.json write-failed cannot-create-parent"_s.arg(blocker) });
    }
    EXPECT_EQ(vorlane::test::readFileBytes(blocker), QByteArray("plain file"));

    {
        const vorlane::test::RuntimeLogProbe log;
        // Reading from an empty path is quiet and counts as Missing; writing to one is a failure
        // and is logged.
        EXPECT_FALSE(vorlane::writeJsonObjectFile(QString(), QJsonObject()));
        EXPECT_EQ(log.preferenceEvents(), QStringList { u"path= write-failed empty-path"_s });
    }
}

} // namespace
