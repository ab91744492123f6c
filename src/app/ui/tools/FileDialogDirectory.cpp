/*
 * Reads and writes the start folders of file pickers in the preferences document, with one string
 * per picker kind under "app"/"file_dialogs". Paths pass through existingAbsoluteDirectory() both
 * when stored and when read back, so a folder deleted in the meantime counts as not remembered.
 */
#include "app/ui/tools/FileDialogDirectory.h"

#include "app/ui/settings/PreferencesDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

// These strings are the stored keys; changing one orphans the folder already saved under it.
QString fileDialogKindKey(FileDialogKind kind)
{
    switch (kind) {
    case FileDialogKind::IntroSound:
        return u"intro_sound"_s;
    case FileDialogKind::IntroFont:
        return u"intro_font"_s;
    case FileDialogKind::CoverFont:
        return u"cover_font"_s;
    case FileDialogKind::HudFont:
        return u"hud_font"_s;
    case FileDialogKind::CoverLayout:
        return u"cover_layout"_s;
    case FileDialogKind::PvBatchRoot:
        return u"pv_batch_root"_s;
    case FileDialogKind::NewChartAudio:
        return u"new_chart_audio"_s;
    }
    return {};
}

QString existingAbsoluteDirectory(const QString& path)
{
    const QString cleaned = QDir::fromNativeSeparators(path.trimmed());
    if (cleaned.isEmpty())
        return {};
    const QFileInfo info(cleaned);
    // Relative paths are refused before the folder test, since isDir() would resolve them against
    // the current working directory.
    if (info.isRelative() || !info.isDir())
        return {};
    // Gives one spelling per path: "/a/b/../c/" becomes "/a/c".
    return QDir::cleanPath(info.absoluteFilePath());
}

QString rememberedDialogDirectory(FileDialogKind kind)
{
    const QString key = fileDialogKindKey(kind);
    if (key.isEmpty())
        return {};
    // A missing or mistyped level turns into an empty object, so the lookup ends in a value that
    // is not a string and the result is empty.
    const QJsonObject dialogs = app_preferences::readPreferencesDocument()
                                    .value(u"app"_s)
                                    .toObject()
                                    .value(u"file_dialogs"_s)
                                    .toObject();
    const QJsonValue value = dialogs.value(key);
    return value.isString() ? existingAbsoluteDirectory(value.toString()) : QString();
}

bool rememberDialogDirectory(FileDialogKind kind, const QString& directory)
{
    const QString key = fileDialogKindKey(kind);
    const QString folder = existingAbsoluteDirectory(directory);
    if (key.isEmpty() || folder.isEmpty())
        return false;
    const QJsonValue stored
        = app_preferences::readPreferencesDocument().value(u"app"_s).toObject().value(u"file_dialogs"_s).toObject().value(
            key);
    // The comparison is exact, so a stored path with another spelling is rewritten in the cleaned
    // form.
    if (stored.isString() && stored.toString() == folder)
        return true;
    return app_preferences::updatePreferencesDocument([&key, &folder](QJsonObject& document) {
        // toObject() returns copies, so each changed object must be inserted back into its parent,
        // innermost first. Other entries in "app" and "file_dialogs" are kept.
        QJsonObject app = document.value(u"app"_s).toObject();
        QJsonObject dialogs = app.value(u"file_dialogs"_s).toObject();
        dialogs.insert(key, folder);
        app.insert(u"file_dialogs"_s, dialogs);
        document.insert(u"app"_s, app);
    });
}

bool rememberDialogFile(FileDialogKind kind, const QString& filePath)
{
    if (filePath.trimmed().isEmpty() || QDir::isRelativePath(filePath))
        return false;
    // Only the folder has to exist, not the file: "/music/a/track.mp3" stores "/music/a".
    return rememberDialogDirectory(kind, QFileInfo(filePath).absolutePath());
}

QString dialogStartDirectory(FileDialogKind kind, const QString& fallback)
{
    // The fallback and home folder get the same check as a stored path, so an empty or relative
    // fallback is passed over.
    for (const QString& candidate : {rememberedDialogDirectory(kind), fallback, QDir::homePath()}) {
        const QString folder = existingAbsoluteDirectory(candidate);
        if (!folder.isEmpty())
            return folder;
    }
    return {};
}

QString lastChartFolder()
{
    // This entry sits directly under "app", beside "file_dialogs", and is only read here.
    const QJsonValue stored
        = app_preferences::readPreferencesDocument().value(u"app"_s).toObject().value(u"last_open_dir"_s);
    return stored.isString() ? existingAbsoluteDirectory(stored.toString()) : QString();
}

} // namespace vorlane::ui
