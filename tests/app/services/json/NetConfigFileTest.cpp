/*
 * Checks that upload is switched on only by the JSON boolean true under "net_config", and that
 * asking about an absent file creates it. The first test passes explicit paths in a temporary
 * folder. The second uses the process-wide answer, which is kept after its first call, so the file
 * has to be removed before that call.
 */
#include "app/services/json/NetConfigFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vorlane;
using namespace Qt::StringLiterals;

TEST(NetConfigFile, OnlyTheBooleanTrueSwitchesUploadOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        const char* content; // null: no file
        bool enabled;
    } cases[] = {
        { "true", R"({"net_config": true})", true },
        { "false", R"({"net_config": false})", false },
        { "string true", R"({"net_config": "true"})", false },
        { "number", R"({"net_config": 1})", false },
        { "no member", R"({"other": true})", false },
        { "not json", "net_config=true", false },
        { "array", R"([true])", false },
        { "missing", nullptr, false },
    };
    for (const auto& c : cases) {
        // Each case gets a folder of its own; for "missing" not even the folder is made.
        const QString path = dir.filePath(u"%1/config.json"_s.arg(QString::fromLatin1(c.name)));
        if (c.content) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        EXPECT_EQ(netConfigFileEnabledAt(path), c.enabled) << c.name;
    }
    EXPECT_FALSE(netConfigFileEnabledAt(QString()));

    // A missing file is created holding an empty object, folder and all.
    const QString created = dir.filePath(u"missing/config.json"_s);
    // Created by the "missing" round of the loop, where nothing but netConfigFileEnabledAt touched
    // this path.
    QFile file(created);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll());
    EXPECT_TRUE(json.isObject());
    EXPECT_TRUE(json.object().isEmpty());
}

TEST(NetConfigFile, TheProcessSwitchIsConfigJsonBesideThePreferences)
{
    const QString path = configFileBesidePreferences(u"config.json"_s);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).absolutePath(),
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).absolutePath());
    QFile::remove(path);
    EXPECT_FALSE(isNetConfigFileEnabled());
    EXPECT_TRUE(QFile::exists(path));

    // Worked out once: a later change of the file is not seen.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"net_config": true})");
    // Closing flushes the text to disk, so the answer below stays false although the file by then
    // says true.
    file.close();
    EXPECT_FALSE(isNetConfigFileEnabled());
}
