// File and folder requests of UiRequestService, with the desktop's own choosers
// where there are any and the program's own dialogs otherwise.
#include "app/services/requests/UiRequestService.h"

#include "common/Logging.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace vorlane {

namespace {

// Separators are turned into forward slashes first because QDir::cleanPath works on those;
// "/data//maps/../a.txt" becomes "/data/a.txt". submitFileResults compares paths in this form to
// find duplicates.
QString cleanLocalPath(const QString& path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

// Derives "startFolder" and "startFile" from startPath. Saving to "/data/out.png", when that is no
// directory, gives the folder "/data" and the file "/data/out.png". A relative path never sets
// "startFolder", which leaves the choice to the fallback in postFileRequest.
void applyStartLocation(QVariantMap& map, const FileRequest& request)
{
    const QString trimmed = request.startPath.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u':'))
        return; // resource paths give no start location
    const QString path = cleanLocalPath(trimmed);
    const QFileInfo info(path);
    // For a folder request the path itself is the start folder, even if it does not exist yet. For
    // a file request an existing directory only says where to start, so no "startFile" is set.
    if (request.selectFolder || info.isDir()) {
        if (info.isAbsolute())
            map.insert(u"startFolder"_s, QUrl::fromLocalFile(info.absoluteFilePath()));
        return;
    }
    if (info.isAbsolute())
        map.insert(u"startFolder"_s, QUrl::fromLocalFile(info.absolutePath()));
    // A save may propose a name that does not exist yet, while an open request names only a file
    // that is there. A relative name such as "out.png" is kept when saving and is combined with
    // the fallback folder.
    if (request.saveMode || info.isFile())
        map.insert(u"startFile"_s, QUrl::fromLocalFile(path));
}

} // namespace

// Adapts the single-path callback to the list form that all file requests share. Cancelling and an
// answer without a usable path both arrive as an empty string.
QString UiRequestService::requestFile(FileRequest request, FileCallback callback)
{
    request.selectMultiple = false;
    return postFileRequest(request, [callback = std::move(callback)](const QStringList& paths) {
        if (callback)
            callback(paths.isEmpty() ? QString() : paths.constFirst());
    });
}

QString UiRequestService::requestFiles(FileRequest request, FilesCallback callback)
{
    // Saving names one target, so several items are allowed only when opening.
    request.selectMultiple = !request.saveMode;
    return postFileRequest(request, std::move(callback));
}

void UiRequestService::setNativeFolderPicker(NativeFolderPicker picker)
{
    nativeFolderPicker = std::move(picker);
}

// An empty function is valid and makes nativeFilePickerAvailable() report false. A picker that is
// already scheduled keeps running on its own copy.
void UiRequestService::setNativeFilePicker(NativeFilePicker picker)
{
    nativeFilePicker = std::move(picker);
}

void UiRequestService::setDefaultStartFolderProvider(StartFolderProvider provider)
{
    defaultStartFolderProvider = std::move(provider);
}

// Stores the callback and the unrendered request, then announces a rendered copy. Both are stored
// before announce, which may emit at once: a receiver can answer inside the signal, so the
// callback may run before the caller has the returned id.
QString UiRequestService::postFileRequest(const FileRequest& request, FilesCallback callback)
{
    const QString id = nextRequestId("file-%1");
    fileCallbacks.insert(id, std::move(callback));

    QVariantList filters;
    // The filters stay LocalizedText in the stored map so that retranslate can render them again.
    for (const LocalizedText& filter : request.nameFilters)
        filters.append(QVariant::fromValue(filter));
    QVariantMap map {
        { u"title"_s, QVariant::fromValue(request.title) },
        { u"startPath"_s, request.startPath },
        { u"nameFilters"_s, filters },
        { u"saveMode"_s, request.saveMode },
        { u"selectFolder"_s, request.selectFolder },
        { u"selectMultiple"_s, request.selectMultiple },
    };
    applyStartLocation(map, request);
    if (!map.contains(u"startFolder"_s)) {
        // The provider is asked for each request that needs it, so its answer may change over
        // time. A relative path or one that is not an existing directory gives way to the home
        // directory, so every stored request has a "startFolder".
        const QString fallback = defaultStartFolderProvider ? defaultStartFolderProvider() : QString();
        const QFileInfo info(fallback);
        const bool usable = !fallback.isEmpty() && info.isAbsolute() && info.isDir();
        map.insert(u"startFolder"_s, QUrl::fromLocalFile(usable ? info.absoluteFilePath() : QDir::homePath()));
    }
    fileRequests.insert(id, map);
    announce([this, id, rendered = renderRequestMap(map)] { emit fileRequested(id, rendered); });
    return id;
}

// An empty URL is a valid answer: it is filtered out as unusable and the request completes with no
// path, as if cancelled.
void UiRequestService::submitFileResult(const QString& requestId, const QUrl& fileUrl)
{
    submitFileResults(requestId, QList<QUrl> { fileUrl });
}

// Reduces the answer to clean, distinct local paths in their given order and completes the
// request. If nothing usable is left, the callback still runs, with an empty list. An unknown or
// already answered id is ignored.
void UiRequestService::submitFileResults(const QString& requestId, const QList<QUrl>& fileUrls)
{
    const auto stored = fileRequests.constFind(requestId);
    if (stored == fileRequests.constEnd())
        return;
    // The limit comes from the stored request, so extra URLs in the answer cannot turn a single
    // pick into several.
    const bool multiple = stored.value().value(u"selectMultiple"_s).toBool();
    QStringList paths;
    for (const QUrl& url : fileUrls) {
        if (!url.isLocalFile() || url.toLocalFile().isEmpty())
            continue;
        const QString path = cleanLocalPath(url.toLocalFile());
        if (paths.contains(path))
            continue;
        paths.append(path);
        // Stops at the first usable path, not at the first URL: a web address followed by two
        // local files yields the first of those files.
        if (!multiple)
            break;
    }
    completeFileRequest(requestId, paths);
}

void UiRequestService::cancelFileRequest(const QString& requestId)
{
    completeFileRequest(requestId, {});
}

// The common end of answering and cancelling. All state for the id is removed before the callback
// runs, so the callback may post new requests and a second answer finds nothing.
void UiRequestService::completeFileRequest(const QString& requestId, const QStringList& paths)
{
    fileRequests.remove(requestId);
    const auto it = fileCallbacks.find(requestId);
    if (it == fileCallbacks.end())
        return;
    FilesCallback callback = std::move(it.value());
    fileCallbacks.erase(it);
    // Deleting the context closes a picker that is still open and drops its scheduled start.
    const QPointer<QObject> context = nativePickerContexts.take(requestId);
    // Deleted at once, before the callback, so no picker is left open when the continuation runs.
    // This can happen inside a picker's own completion, so a picker must not use its context after
    // calling it. Without a native picker the pointer is null and nothing happens.
    delete context.data();
    if (callback)
        callback(paths);
}

void UiRequestService::openNativeFolders(const QString& requestId, QObject* parentWindow)
{
    const QVariantMap rendered = renderRequestMap(fileRequests.value(requestId));
    // An unknown id renders to an empty map and ends here. So does a second call while a picker
    // for the same request is scheduled or open.
    if (!fileCallbacks.contains(requestId) || nativePickerContexts.contains(requestId))
        return;
    if (!rendered.value(u"selectFolder"_s).toBool() || !rendered.value(u"selectMultiple"_s).toBool())
        return;
    // The context stands for this one picker run. As a child of the service it also goes when the
    // service is destroyed.
    auto* context = new QObject(this);
    nativePickerContexts.insert(requestId, context);
    const QPointer<QObject> window(parentWindow);
    // The zero timer lets the caller return before the modal picker starts. With the context as
    // receiver, the call is dropped if the request is completed first.
    QTimer::singleShot(0, context,
        [this, context, window, requestId, rendered] { runNativeFolderPicker(context, window, requestId, rendered); });
}

void UiRequestService::runNativeFolderPicker(
    QObject* context, QPointer<QObject> parentWindow, const QString& requestId, const QVariantMap& rendered)
{
    // Checked only when the timer fires, so a picker removed in between also leads to the
    // program's own dialog.
    if (!nativeFolderPicker) {
        offerOwnDialog(requestId);
        return;
    }
    // The service may be destroyed during the modal loop, so the completion tests this pointer
    // before it calls back.
    const QPointer<UiRequestService> self(this);
    // Copy: the picker runs a modal loop in which the installed picker may be replaced.
    const NativeFolderPicker picker = nativeFolderPicker;
    picker(context, parentWindow.data(), rendered.value(u"title"_s).toString(),
        rendered.value(u"startFolder"_s).toUrl(),
        [self, requestId](const QList<QUrl>& folders, const QString& errorText) {
            if (self)
                self->finishNativeFolderPick(requestId, folders, errorText);
        });
}

void UiRequestService::finishNativeFolderPick(
    const QString& requestId, const QList<QUrl>& folders, const QString& errorText)
{
    if (!fileCallbacks.contains(requestId))
        return; // answered or cancelled meanwhile
    // No error with an empty list means cancelled, and submitFileResults completes the request
    // with no paths.
    if (errorText.isEmpty()) {
        submitFileResults(requestId, folders);
        return;
    }
    // The own dialog takes over; the toast says why the desktop's did not show.
    logNativePickFailure(u"folders"_s, errorText);
    showToast(Warning, LocalizedText::translated("file_picker.native_failed"));
    offerOwnDialog(requestId);
}

void UiRequestService::logNativePickFailure(const QString& kind, const QString& errorText)
{
    logging::writeLogLine(logging::LogChannel::Runtime, u"ui/file_picker"_s,
        u"native_failed kind=%1 error=%2"_s.arg(kind, logging::quoteForLog(errorText)), logging::LogFlag::Force,
        logging::LogLevel::Warn);
}

// Keeps the request pending under the same id with its callback in place, so the program's own
// dialog can answer it in the usual way.
void UiRequestService::offerOwnDialog(const QString& requestId)
{
    if (!fileCallbacks.contains(requestId))
        return;
    // Deletion is deferred because this can run inside the context's own timer call or the
    // picker's completion.
    if (QObject* context = nativePickerContexts.take(requestId))
        context->deleteLater();
    // Requests and callbacks are added and removed together, so the check above means that this
    // entry exists.
    QVariantMap& stored = fileRequests[requestId];
    // The mark is kept in the stored map, so updates sent by retranslate carry it too.
    stored.insert(u"nativeFailed"_s, true);
    announce([this, requestId, rendered = renderRequestMap(stored)] { emit fileRequested(requestId, rendered); });
}

// Works like openNativeFolders, but the picker is copied when the call is scheduled. With none
// installed nothing is announced and the request stays pending.
void UiRequestService::openNativeFile(const QString& requestId, QObject* parentWindow)
{
    const QVariantMap rendered = renderRequestMap(fileRequests.value(requestId));
    if (!nativeFilePicker || !fileCallbacks.contains(requestId) || nativePickerContexts.contains(requestId))
        return;
    // Save requests pass this test, because requestFiles turns off multiple selection for them.
    if (rendered.value(u"selectFolder"_s).toBool() || rendered.value(u"selectMultiple"_s).toBool())
        return;
    auto* context = new QObject(this);
    nativePickerContexts.insert(requestId, context);
    const QPointer<QObject> window(parentWindow);
    const QPointer<UiRequestService> self(this);
    // Copy: the picker runs a modal loop in which the installed picker may be replaced.
    const NativeFilePicker picker = nativeFilePicker;
    QTimer::singleShot(0, context, [self, picker, context, window, requestId, rendered] {
        picker(context, window.data(), rendered, [self, requestId](const QUrl& file, const QString& errorText) {
            if (self)
                self->finishNativeFilePick(requestId, file, errorText);
        });
    });
}

void UiRequestService::finishNativeFilePick(const QString& requestId, const QUrl& file, const QString& errorText)
{
    if (!fileCallbacks.contains(requestId))
        return; // answered or cancelled meanwhile
    // An empty file without an error is a cancelled chooser and completes the request with no
    // path.
    if (errorText.isEmpty()) {
        submitFileResult(requestId, file);
        return;
    }
    logNativePickFailure(u"file"_s, errorText);
    offerOwnDialog(requestId);
}

} // namespace vorlane
