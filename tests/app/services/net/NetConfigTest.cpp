// Each case runs in its own process (CTest), with private configuration folders:
// the process-wide configuration is loaded on the first call only.
#include "app/services/net/NetConfig.h"
#include "app/services/json/JsonObjectFile.h"
#include "app/ui/settings/PreferencesDocument.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace vorlane;
using namespace Qt::StringLiterals;

namespace {

// Text that does not parse, or whose top level is no object, gives an empty object, so a slip in a
// literal shows up as a failed comparison and not as a parse error.
QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

QString configPath(const char* name)
{
    return app_preferences::appConfigFilePath(QString::fromLatin1(name));
}

// Drops the read status, so a missing file and one that holds {} look the same here.
QJsonObject readObject(const QString& path)
{
    return readJsonObjectFile(path).object;
}

// Returns -1 when stat fails, which equals no real mode. The mask strips the file type: 0100600
// for a regular file becomes 0600.
int modeBits(const QString& path)
{
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 0777);
}

// Searches nested objects to any depth but does not look into arrays. "net_config" is named
// separately, so the result does not depend on how isNetConfigKey treats it.
bool containsNetKey(const QJsonObject& document)
{
    for (auto it = document.constBegin(); it != document.constEnd(); ++it) {
        if (isNetConfigKey(it.key()) || it.key() == "net_config"_L1)
            return true;
        if (it.value().isObject() && containsNetKey(it.value().toObject()))
            return true;
    }
    return false;
}

} // namespace

// The match is case-sensitive and needs the separator: "net_volume" and "net.page" count,
// "network" and "netx" do not. For the same reason "last_net" fails while a key starting with
// "last_net_" passes.
TEST(NetConfig, NetKeysAreExactlyNetAndItsPrefixes)
{
    const struct {
        const char* key;
        bool net;
    } cases[] = {
        { "net", true },
        { "net_volume", true },
        { "net.page", true },
        { "last_net_batch_output_dir", true },
        { "Net", false },
        { "NET_x", false },
        { "network", false },
        { "netx", false },
        { "last_net", false },
        { "my_net_x", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(isNetConfigKey(QString::fromLatin1(c.key)), c.net) << c.key;
}

TEST(NetConfig, MovingKeysLandsNestedOnesAtTheTopAndKeepsExistingValues)
{
    QJsonObject preferences = object(R"({"net_config": true, "last_net_batch_upload_dir": "/from/prefs",
        "ui": {"net_volume": 3, "x": 1, "deeper": {"net.page": "p", "y": 2}}, "language": "ja_JP"})");
    QJsonObject config = object(R"({"last_net_batch_upload_dir": "/own"})");
    // Both objects are changed in place. "net_volume" and "net.page" leave their nested places for
    // the top of the configuration; the upload folder is taken out of the preferences, but "/own"
    // stays. "net_config" is removed without being carried over, and emptied levels keep their
    // other members.
    moveNetConfigKeys(preferences, config);
    EXPECT_EQ(preferences, object(R"({"ui": {"x": 1, "deeper": {"y": 2}}, "language": "ja_JP"})"));
    EXPECT_EQ(config, object(R"({"last_net_batch_upload_dir": "/own", "net_volume": 3, "net.page": "p"})"));
}

TEST(NetConfig, FirstStartMovesNetKeysOutOfThePreferences)
{
    // The preferences as an older version left them.
    test::writeFileBytes(configPath("preferences_v2.json"), R"({"schema": "vorlane_preferences_v4",
        "last_net_batch_output_dir": "/charts", "net_upload_password": "p", "net_config": true,
        "ui": {"net_volume": 3, "x": 1}})");

    // The first call loads the process-wide configuration, so the preferences must be on disk by
    // now. The value is already expected here, before the explicit call to migrateNetConfig.
    EXPECT_EQ(netConfigValue(u"last_net_batch_output_dir"_s), QJsonValue(u"/charts"_s));
    EXPECT_TRUE(migrateNetConfig());
    const QString path = configPath("net_config.json");
    // The password and "net_config" are left out, and the nested "net_volume" lands at the top.
    EXPECT_EQ(readObject(path), object(R"({"last_net_batch_output_dir": "/charts", "net_volume": 3})"));
    EXPECT_EQ(modeBits(path), 0600);

    const QJsonObject preferences = app_preferences::readPreferencesDocument();
    // The preferences keep their other members ("ui" also gains its defaults).
    EXPECT_FALSE(containsNetKey(preferences));
    EXPECT_EQ(preferences.value("ui"_L1).toObject().value("x"_L1), QJsonValue(1));
    // Reads the stored file directly, because the document returned above may differ from it by
    // added defaults. The keys have to be gone from disk too.
    const QJsonObject stored = readObject(configPath("preferences_v2.json"));
    EXPECT_FALSE(containsNetKey(stored));
    EXPECT_EQ(stored.value("ui"_L1).toObject().value("x"_L1), QJsonValue(1));
    // Searches the raw bytes for the quoted password value, which would be found under any key.
    EXPECT_FALSE(test::readFileBytes(path).contains("\"p\""));
}

TEST(NetConfig, TheMigrationMovesNothingOverAnExistingValueAndWritesNothingWhenNothingMoved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"net_config.json"_s);
    // The user name is here to be dropped: the expected object further down holds the upload
    // folder alone.
    test::writeFileBytes(path, R"({"last_net_batch_upload_dir": "/own", "net_upload_username": "bob"})");
    ASSERT_TRUE(app_preferences::writePreferencesDocument(
        object(R"({"last_net_batch_upload_dir": "/from/prefs", "language": "en_US"})")));

    NetConfigState state = loadNetConfigState(path);
    ASSERT_TRUE(state.usable);
    ASSERT_TRUE(migrateNetConfigState(state));
    EXPECT_EQ(state.object, object(R"({"last_net_batch_upload_dir": "/own"})"));
    EXPECT_EQ(readObject(path), state.object);
    const QJsonObject preferences = app_preferences::readPreferencesDocument();
    EXPECT_FALSE(preferences.contains("last_net_batch_upload_dir"_L1));
    EXPECT_EQ(preferences.value("language"_L1).toString(), u"en_US"_s);

    // Nothing left to move: neither file is written again.
    const QString preferencesPath = app_preferences::preferencesFilePath();
    const QDateTime configTime = QFileInfo(path).lastModified();
    const QDateTime preferencesTime = QFileInfo(preferencesPath).lastModified();
    // Lets the clock move on, so that a rewrite would show as a later time. Without the pause it
    // could carry the same timestamp and go unnoticed.
    QThread::msleep(20);
    // Loaded afresh, so skipping the write must follow from what the files hold and not from
    // anything kept in the first state.
    NetConfigState again = loadNetConfigState(path);
    ASSERT_TRUE(migrateNetConfigState(again));
    EXPECT_EQ(QFileInfo(path).lastModified(), configTime);
    EXPECT_EQ(QFileInfo(preferencesPath).lastModified(), preferencesTime);
}

TEST(NetConfig, UpdatesWriteOnlyWhatChangedAndRecreateADeletedFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"sub/net_config.json"_s);
    // Neither the file nor its folder exists yet. That still counts as usable, and the first
    // update creates both.
    NetConfigState state = loadNetConfigState(path);
    ASSERT_TRUE(state.usable);

    ASSERT_TRUE(updateNetConfigState(state, object(R"({"net_upload_remember_credentials": true})")));
    EXPECT_EQ(readObject(path), object(R"({"net_upload_remember_credentials": true})"));
    EXPECT_EQ(modeBits(path), 0600);

    const QDateTime written = QFileInfo(path).lastModified();
    QThread::msleep(20);
    ASSERT_TRUE(updateNetConfigState(state, object(R"({"net_upload_remember_credentials": true})")));
    EXPECT_EQ(QFileInfo(path).lastModified(), written);

    ASSERT_TRUE(QFile::remove(path));
    // The value equals the one in memory, yet the file must come back. Comparing with memory alone
    // would skip this write.
    ASSERT_TRUE(updateNetConfigState(state, object(R"({"net_upload_remember_credentials": true})")));
    EXPECT_EQ(readObject(path), object(R"({"net_upload_remember_credentials": true})"));

    // A file that can no longer be read is never replaced, and memory stays as it was.
    ASSERT_TRUE(QFile::remove(path));
    // A folder at the path makes reading fail, which is different from the file being absent.
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_FALSE(updateNetConfigState(state, object(R"({"last_net_batch_output_dir": "/x"})")));
    // The new key must not show up in memory after a failed write, or the state would claim
    // something the disk does not hold.
    EXPECT_EQ(state.object, object(R"({"net_upload_remember_credentials": true})"));
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST(NetConfig, ACorruptFileAtStartIsLeftAloneAndReadOnly)
{
    const QString path = configPath("net_config.json");
    // Cut off inside a literal, so the file can be read but not parsed. Both files have to be
    // written before the first call below loads the process-wide state.
    const QByteArray corrupt = R"({"net_upload_remember_credentials": tr)";
    test::writeFileBytes(path, corrupt);
    test::writeFileBytes(configPath("preferences_v2.json"), R"({"last_net_batch_output_dir": "/charts"})");

    EXPECT_FALSE(netConfigState().usable);
    EXPECT_FALSE(migrateNetConfig());
    // There is no value at all, not a stored false. Converting it to bool gives false, so a caller
    // that asks for a switch sees it off.
    EXPECT_TRUE(netConfigValue(u"net_upload_remember_credentials"_s).isNull());
    EXPECT_FALSE(netConfigValue(u"net_upload_remember_credentials"_s).toBool());
    EXPECT_TRUE(netConfigValue(u"last_net_batch_output_dir"_s).isNull());
    EXPECT_FALSE(updateNetConfig(object(R"({"net_upload_remember_credentials": true})")));

    EXPECT_EQ(test::readFileBytes(path), corrupt);
    // writeJsonObjectFile would copy a corrupt file aside and rebuild it. The absence of such a
    // copy shows that the refusal comes before that step.
    EXPECT_TRUE(QDir(QFileInfo(path).absolutePath()).entryList({ u"net_config.json.corrupt-*"_s }).isEmpty());
    // The keys stay in the preferences until they can be stored.
    EXPECT_TRUE(app_preferences::readPreferencesDocument().contains("last_net_batch_output_dir"_L1));
}
