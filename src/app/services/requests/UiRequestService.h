#pragma once

#include "app/services/requests/FileRequest.h"
#include "task/LocalizedText.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace vorlane {

// Lets code without UI ask the shell for notices, confirmations, choices, toasts
// and file or folder picks. Each request is announced with an id and a map whose
// texts are rendered at sending time; the shell's host answers through the
// invokables with the same id and the registered continuation runs once.
// Everything runs on the service's thread.
class UiRequestService : public QObject {
    Q_OBJECT

public:
    enum Severity : int { Information = 0, Warning = 1, Error = 2 };
    Q_ENUM(Severity)

    using NoticeCallback = std::function<void(bool actionChosen)>;
    using ChoiceCallback = std::function<void(const QString& choiceId)>;
    using FileCallback = std::function<void(const QString& path)>;
    using FilesCallback = std::function<void(const QStringList& paths)>;
    using FolderPickCompletion = std::function<void(const QList<QUrl>& folders, const QString& errorText)>;
    // Shows the platform's several-folder dialog modally. When it returns and
    // `context` still exists it calls the completion exactly once; when `context`
    // is destroyed meanwhile it closes the dialog and does not call it.
    using NativeFolderPicker = std::function<void(QObject* context, QObject* parentWindow, const QString& title,
        const QUrl& startFolder, FolderPickCompletion completion)>;
    using FilePickCompletion = std::function<void(const QUrl& file, const QString& errorText)>;
    // The desktop's own chooser for one file to open or save as, given the
    // rendered request (title, saveMode, startFolder, startFile, nameFilters).
    // Runs modally; an empty file and no error mean cancelled.
    using NativeFilePicker = std::function<void(
        QObject* context, QObject* parentWindow, const QVariantMap& request, FilePickCompletion completion)>;
    using StartFolderProvider = std::function<QString()>;

    explicit UiRequestService(QObject* parent = nullptr);
    ~UiRequestService() override;

    // A notice that expects no answer, stored under the empty id (replacing an earlier one).
    void showNotice(
        Severity severity, const LocalizedText& title, const LocalizedText& text, const LocalizedText& details = {});
    QString requestNotice(Severity severity, const LocalizedText& title, const LocalizedText& text,
        const LocalizedText& details, const LocalizedText& actionLabel, NoticeCallback callback);
    QString requestConfirmation(const LocalizedText& title, const LocalizedText& text, const LocalizedText& actionLabel,
        NoticeCallback callback);
    // Each choice is a map with "id", "label" (usually a LocalizedText) and "role".
    // An answer that was not offered is delivered as `dismissChoiceId`.
    QString requestChoice(const LocalizedText& title, const LocalizedText& text, const QVariantList& choices,
        const QString& dismissChoiceId, ChoiceCallback callback);
    // One element of a choice list: {"id", "label" (the translation of `labelKey`), "role"}.
    static QVariantMap choiceEntry(const QString& id, const char* labelKey, const QString& role);
    void showToast(Severity severity, const LocalizedText& text);
    // Re-sends every pending request rendered in the current language.
    void retranslate();
    // While held, announcements of new requests (toasts, notices, choices, file
    // picks) wait and go out in their order on release: the start-up opens the
    // chart before the window's request host exists.
    void holdRequests();
    void releaseRequests();

    // The continuation gets the first usable path, or an empty string.
    QString requestFile(FileRequest request, FileCallback callback);
    // Several items unless saving; the continuation gets all usable paths.
    QString requestFiles(FileRequest request, FilesCallback callback);
    void setNativeFolderPicker(NativeFolderPicker picker);
    void setNativeFilePicker(NativeFilePicker picker);
    void setDefaultStartFolderProvider(StartFolderProvider provider);

    static QString severityName(Severity severity);

    Q_INVOKABLE void submitFileResult(const QString& requestId, const QUrl& fileUrl);
    Q_INVOKABLE void submitFileResults(const QString& requestId, const QList<QUrl>& fileUrls);
    Q_INVOKABLE void cancelFileRequest(const QString& requestId);
    // Opens the desktop's several-folder chooser for a pending request of
    // several folders. Without one, or when it fails, the request comes again,
    // marked "nativeFailed", for the program's own dialog.
    Q_INVOKABLE void openNativeFolders(const QString& requestId, QObject* parentWindow);
    Q_INVOKABLE bool nativeFolderPickerAvailable() const { return bool(nativeFolderPicker); }
    // Whether one file is picked in the desktop's chooser rather than in the
    // program's own dialog.
    Q_INVOKABLE bool nativeFilePickerAvailable() const { return bool(nativeFilePicker); }
    // Opens the desktop's chooser for a pending request of one file. When it
    // fails the request comes again, marked "nativeFailed", for the program's
    // own dialog.
    Q_INVOKABLE void openNativeFile(const QString& requestId, QObject* parentWindow);
    Q_INVOKABLE void submitNoticeResult(const QString& requestId, bool actionChosen);
    Q_INVOKABLE void submitChoiceResult(const QString& requestId, const QString& choiceId);

signals:
    void toastRequested(const QString& severity, const QString& text);
    void fileUpdated(const QString& requestId, const QVariantMap& request);
    void noticeUpdated(const QString& requestId, const QVariantMap& notice);
    void choiceUpdated(const QString& requestId, const QVariantMap& request);
    void fileRequested(const QString& requestId, const QVariantMap& request);
    void noticeRequested(const QString& requestId, const QVariantMap& notice);
    void choiceRequested(const QString& requestId, const QVariantMap& request);

private:
    struct PendingChoice {
        ChoiceCallback callback;
        QVariantMap request;
        QStringList choiceIds;
        QString dismissChoiceId;
    };

    enum class NoticeStyle { Plain, Confirmation };

    QString nextRequestId(const char* pattern);
    // Runs `emitter` now, or on release while held.
    void announce(std::function<void()> emitter);
    QString postNotice(Severity severity, const LocalizedText& title, const LocalizedText& text,
        const LocalizedText& details, const LocalizedText& actionLabel, const QString& requestId, NoticeStyle style);
    QString postFileRequest(const FileRequest& request, FilesCallback callback);
    void completeFileRequest(const QString& requestId, const QStringList& paths);
    void runNativeFolderPicker(
        QObject* context, QPointer<QObject> parentWindow, const QString& requestId, const QVariantMap& rendered);
    void finishNativeFolderPick(const QString& requestId, const QList<QUrl>& folders, const QString& errorText);
    void finishNativeFilePick(const QString& requestId, const QUrl& file, const QString& errorText);
    // Announces the pending request again, marked "nativeFailed".
    void offerOwnDialog(const QString& requestId);
    // A warning line on the runtime log with the desktop chooser's failure text.
    static void logNativePickFailure(const QString& kind, const QString& errorText);


    QHash<QString, QVariantMap> fileRequests;
    QHash<QString, QVariantMap> notices;
    QHash<QString, FilesCallback> fileCallbacks;
    NativeFolderPicker nativeFolderPicker;
    NativeFilePicker nativeFilePicker;
    StartFolderProvider defaultStartFolderProvider;
    QHash<QString, QPointer<QObject>> nativePickerContexts;
    QHash<QString, NoticeCallback> noticeCallbacks;
    QHash<QString, PendingChoice> pendingChoices;
    bool held = false;
    QList<std::function<void()>> heldAnnouncements;
    quint64 nextRequestNumber = 1;
};

// Copy of a request map with every LocalizedText (at any depth) rendered to a
// string and "nameFilters" turned into a string list.
QVariantMap renderRequestMap(const QVariantMap& map);

} // namespace vorlane
