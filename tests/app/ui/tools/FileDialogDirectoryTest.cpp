/*
 * Checks how dialog folders are remembered and looked up. A folder is stored in the preferences
 * document under a key for its dialog kind, and the start folder falls from the remembered one to
 * the caller's fallback and then to the home folder. `stored` reads the document itself, so the
 * tests see what was written as well as what the getters return.
 */
#include "app/ui/settings/PreferencesDocument.h"
#include "app/ui/tools/FileDialogDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane::ui;

namespace {

// A missing level converts to an empty object, so a key that was not written comes back as
// Undefined.
QJsonValue stored(const QString& key)
{
    return vorlane::app_preferences::readPreferencesDocument()
        .value(u"app"_s)
        .toObject()
        .value(u"file_dialogs"_s)
        .toObject()
        .value(key);
}

} // namespace

TEST(FileDialogDirectory, RemembersOnlyExistingAbsoluteFolders)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"a.txt"_s);
    // Makes `file` an existing absolute path that is not a folder.
    QFile(file).open(QIODevice::WriteOnly);
    for (const QString& bad : {u"relative/folder"_s, file, dir.filePath(u"missing"_s), QString()})
        EXPECT_FALSE(rememberDialogDirectory(FileDialogKind::IntroSound, bad)) << bad.toStdString();
    EXPECT_TRUE(stored(u"intro_sound"_s).isUndefined());
    EXPECT_FALSE(rememberDialogDirectory(FileDialogKind(42), dir.path()));

    // Spaces around the path are trimmed before it is checked and stored.
    EXPECT_TRUE(rememberDialogDirectory(FileDialogKind::NewChartAudio, u"  "_s + dir.path() + u" "_s));
    EXPECT_EQ(stored(u"new_chart_audio"_s).toString(), dir.path());
    EXPECT_EQ(rememberedDialogDirectory(FileDialogKind::NewChartAudio), dir.path());
    EXPECT_TRUE(rememberDialogDirectory(FileDialogKind::NewChartAudio, dir.path()));
}

TEST(FileDialogDirectory, StartFolderFallsThrough)
{
    QTemporaryDir remembered;
    QTemporaryDir fallback;
    {
        const QString path = remembered.path() + u"/gone"_s;
        QDir().mkpath(path);
        ASSERT_TRUE(rememberDialogDirectory(FileDialogKind::HudFont, path));
        EXPECT_EQ(dialogStartDirectory(FileDialogKind::HudFont, fallback.path()), path);
        QDir(path).removeRecursively();
    }
    // The saved folder has been deleted, so it reads as not remembered.
    EXPECT_TRUE(rememberedDialogDirectory(FileDialogKind::HudFont).isEmpty());
    EXPECT_EQ(dialogStartDirectory(FileDialogKind::HudFont, fallback.path()), fallback.path());
    EXPECT_EQ(dialogStartDirectory(FileDialogKind::HudFont, u"nowhere"_s), QDir::homePath());
    EXPECT_EQ(existingAbsoluteDirectory(fallback.path() + u"/./"_s), QFileInfo(fallback.path()).absoluteFilePath());
}
