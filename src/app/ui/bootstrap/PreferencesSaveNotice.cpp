/*
 * Warns the user when the preferences cannot be saved, or when a preferences or shortcuts file was
 * reset. A save problem comes in through a handler set on the store and is posted to the request
 * service's thread, where one log line and one notice are made from it. A reset is handled
 * directly in the calling thread: the path of the copy is taken from its owner and, unless it is
 * empty, logged and shown.
 */
#include "app/ui/bootstrap/PreferencesSaveNotice.h"

#include "app/services/json/JsonObjectFile.h"
#include "app/services/requests/UiRequestService.h"
#include "app/ui/shortcuts/ShortcutRegistry.h"

#include <QDir>
#include <QPointer>

namespace vorlane::ui {

using app_preferences::PreferencesSaveProblem;

namespace {

struct Reason {
    const char* name; // for the log
    const char* textId;
};

// The switch has no default: `Unwritable`, and a value that matches no case, reach the last
// return, so there is always a name and a text id to show.
Reason reasonOf(const PreferencesSaveProblem& problem)
{
    switch (problem.kind) {
    case PreferencesSaveProblem::Kind::Unreadable:
        return { "unreadable", "preferences.save_blocked_notice.unreadable" };
    case PreferencesSaveProblem::Kind::NotRegularFile:
        // The kinds of file are told apart by exact text, so other wording from the store falls
        // through to the general "special" reason.
        if (problem.fileKind == QLatin1String("a folder"))
            return { "folder", "preferences.save_blocked_notice.folder" };
        if (problem.fileKind == QLatin1String("a FIFO"))
            return { "fifo", "preferences.save_blocked_notice.fifo" };
        return { "special", "preferences.save_blocked_notice.special" };
    case PreferencesSaveProblem::Kind::Unwritable:
        break;
    case PreferencesSaveProblem::Kind::NewerSchema:
        return { "newer", "preferences.save_blocked_notice.newer" };
    }
    return { "unwritable", "preferences.save_blocked_notice.unwritable" };
}

} // namespace

LocalizedText preferencesSaveNoticeText(const PreferencesSaveProblem& problem)
{
    // The path fills the first placeholder and the reason the second; the reason is passed on as a
    // `LocalizedText`, not as a finished string.
    return LocalizedText::translated("preferences.save_blocked_notice.text")
        .arg(QDir::toNativeSeparators(problem.path), LocalizedText::translated(reasonOf(problem).textId));
}

void tellPreferencesSaveProblems(app_preferences::PreferencesDocumentStore& store, UiRequestService& requests)
{
    // The store may keep the handler longer than the service lives, so the handler holds a guarded
    // pointer instead of the reference.
    QPointer<UiRequestService> target(&requests);
    store.setSaveProblemHandler([target](const PreferencesSaveProblem& problem) {
        if (!target)
            return;
        // The problem is captured by value, as the handler's reference need not outlast the
        // handler, while this call runs later from the service's event loop.
        QMetaObject::invokeMethod(
            target,
            [target, problem] {
                if (!target)
                    return;
                logPreferencesFileEvent(problem.path,
                    QStringLiteral("save-blocked-told reason=%1").arg(QLatin1String(reasonOf(problem).name)),
                    logging::LogLevel::Warn);
                target->showNotice(UiRequestService::Warning,
                    LocalizedText::translated("preferences.save_blocked_notice.title"),
                    preferencesSaveNoticeText(problem));
            },
            Qt::QueuedConnection);
    });
}

namespace {

void tellReset(const QString& filePath, const QString& copy, UiRequestService& requests, const char* titleId,
    const char* textId)
{
    // An empty path means that nothing was reset, so neither the log nor the user hears of it.
    if (copy.isEmpty())
        return;
    logPreferencesFileEvent(filePath, QStringLiteral("reset-told copy=%1").arg(copy), logging::LogLevel::Warn);
    requests.showNotice(UiRequestService::Warning, LocalizedText::translated(titleId),
        LocalizedText::translated(textId).arg(QDir::toNativeSeparators(copy)));
}

} // namespace

void tellPreferencesReset(app_preferences::PreferencesDocumentStore& store, UiRequestService& requests)
{
    tellReset(store.filePath(), store.takeResetCopyPath(), requests, "preferences.reset_notice.title",
        "preferences.reset_notice.text");
}

void tellShortcutsReset(ShortcutRegistry& shortcuts, UiRequestService& requests)
{
    tellReset(shortcuts.userFilePath(), shortcuts.takeResetCopyPath(), requests, "shortcuts.reset_notice.title",
        "shortcuts.reset_notice.text");
}

} // namespace vorlane::ui
