/*
 * Plays both sides of a file request against a real UiRequestService: the caller that hands over a
 * continuation, and the host that hears fileRequested and then submits URLs or cancels. A
 * QSignalSpy records each signal, with the request id as argument 0 of fileRequested and the
 * rendered map as argument 1. The FileRequests tests cover that map and the delivered paths. The
 * native pick tests install lambdas as pickers, so no real dialog opens. A native pick starts from
 * the event loop, so those tests open it, call turnEventLoop and check the outcome only
 * afterwards.
 */
#include "app/services/requests/UiRequestService.h"
#include "support/LogTail.h"
#include "support/QStringPrinting.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using vorlane::FileRequest;
using vorlane::LocalizedText;
using vorlane::UiRequestService;

namespace {

// Runs the event loop until every zero-delay timer queued so far has fired.
void turnEventLoop()
{
    bool reached = false;
    QTimer::singleShot(0, [&] { reached = true; });
    // ASSERT_TRUE may only be used in a function returning void, and a failure leaves this helper,
    // not the calling test, whose own checks still run after a timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reached; }, 5000));
}

// Leaves selectMultiple alone, because the choice between requestFile and requestFiles decides
// whether one folder or several are wanted.
FileRequest folderRequest()
{
    FileRequest request;
    request.title = u"Pick charts"_s;
    request.selectFolder = true;
    return request;
}

// The path is not tidied here, so "." and ".." parts as well as relative paths reach the service
// or the comparison as written.
QUrl localUrl(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

} // namespace

TEST(FileRequests, StartLocation)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The canonical form has no symbolic links or relative parts, which gives the URLs compared
    // below a single spelling.
    const QString folder = QDir(dir.path()).canonicalPath();
    const QString file = folder + u"/maidata.txt"_s;
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement. The path named missing is never created.
    QFile(file).open(QIODevice::WriteOnly);
    const QString missing = folder + u"/new.txt"_s;
    const QUrl home = localUrl(QDir::homePath());

    struct Case {
        const char* name;
        QString startPath;
        bool saveMode;
        bool selectFolder;
        QString provider; // "-" for no provider
        QUrl startFolder;
        // An empty URL here means the startFile key must be absent from the map.
        QUrl startFile;
    };
    // A path to a missing file counts only in save mode, where the file is still to be made:
    // new.txt stays the startFile, while in open mode only its folder survives. Folder mode takes
    // the path itself, so /sub/../other becomes /other although neither folder exists. Relative
    // paths lead to the home folder, and so does a provider that names a file or a relative path.
    const QList<Case> cases {
        { "resource path", u":/data/x.txt"_s, false, false, folder, localUrl(folder), {} },
        { "existing file, open", u"  "_s + file + u" "_s, false, false, u"-"_s, localUrl(folder), localUrl(file) },
        { "missing file, save", missing, true, false, u"-"_s, localUrl(folder), localUrl(missing) },
        { "missing file, open", missing, false, false, u"-"_s, localUrl(folder), {} },
        { "existing folder", folder + u"/./"_s, false, false, u"-"_s, localUrl(folder), {} },
        { "folder mode, missing folder", folder + u"/sub/../other"_s, false, true, u"-"_s,
            localUrl(folder + u"/other"_s), {} },
        { "relative folder", u"."_s, false, false, u"-"_s, home, {} },
        { "relative file in save mode", u"out/x.mp4"_s, true, false, u"-"_s, home, localUrl(u"out/x.mp4"_s) },
        { "empty, no provider", u""_s, false, false, u"-"_s, home, {} },
        { "provider names a file", u""_s, false, false, file, home, {} },
        { "provider names a relative path", u""_s, false, false, u"."_s, home, {} },
        { "provider names a folder", u""_s, false, false, folder, localUrl(folder), {} },
    };
    for (const Case& c : cases) {
        UiRequestService service;
        if (c.provider != u"-"_s)
            service.setDefaultStartFolderProvider([p = c.provider] { return p; });
        QSignalSpy requested(&service, &UiRequestService::fileRequested);
        FileRequest request;
        request.startPath = c.startPath;
        request.saveMode = c.saveMode;
        request.selectFolder = c.selectFolder;
        service.requestFile(request, [](const QString&) {});
        // The signal has gone out by the time requestFile returns, so no event loop turn is
        // needed. Stopping here on a wrong count protects the at(0) that follows.
        ASSERT_EQ(requested.count(), 1);
        const QVariantMap map = requested.at(0).at(1).toMap();
        EXPECT_EQ(map.value(u"startFolder"_s).toUrl(), c.startFolder) << c.name;
        EXPECT_EQ(map.value(u"startFile"_s).toUrl(), c.startFile) << c.name;
        // A missing key also reads as an empty URL, so only contains can tell an absent startFile
        // from an empty one.
        EXPECT_EQ(map.contains(u"startFile"_s), !c.startFile.isEmpty()) << c.name;
        // The raw path travels along unchanged: in the row with surrounding spaces, startFile is
        // trimmed but startPath keeps them.
        EXPECT_EQ(map.value(u"startPath"_s).toString(), c.startPath) << c.name;
    }
}

TEST(FileRequests, RenderedMapAndMultipleFlag)
{
    UiRequestService service;
    QSignalSpy requested(&service, &UiRequestService::fileRequested);
    FileRequest request;
    request.title = LocalizedText::translated("dialog.open_chart");
    request.nameFilters = { LocalizedText(u"Charts (maidata.txt)"_s), LocalizedText::translated("qml.all_files") };
    request.selectMultiple = true; // ignored by requestFile
    service.requestFile(request, [](const QString&) {});
    // The field selectMultiple stays true for all three requests, yet the rendered flag comes out
    // false, false, true: requestFile clears it, and so does save mode even through requestFiles.
    request.saveMode = true;
    service.requestFiles(request, [](const QStringList&) {});
    request.saveMode = false;
    service.requestFiles(request, [](const QStringList&) {});

    ASSERT_EQ(requested.count(), 3);
    const QVariantMap first = requested.at(0).at(1).toMap();
    // No translation is installed, so a translated text renders as its id. Comparing with a
    // QVariant also checks that the map holds a plain string.
    EXPECT_EQ(first.value(u"title"_s), QVariant(u"dialog.open_chart"_s));
    // toStringList would also convert a generic variant list, so the stored type needs its own
    // check.
    EXPECT_EQ(first.value(u"nameFilters"_s).metaType(), QMetaType::fromType<QStringList>());
    EXPECT_EQ(
        first.value(u"nameFilters"_s).toStringList(), (QStringList { u"Charts (maidata.txt)"_s, u"qml.all_files"_s }));
    EXPECT_FALSE(first.value(u"selectMultiple"_s).toBool());
    EXPECT_FALSE(requested.at(1).at(1).toMap().value(u"selectMultiple"_s).toBool()); // save dialogs pick one
    EXPECT_TRUE(requested.at(2).at(1).toMap().value(u"selectMultiple"_s).toBool());

    // None of the three requests has been answered, so all are still pending and each gets one
    // update.
    QSignalSpy updated(&service, &UiRequestService::fileUpdated);
    service.retranslate();
    EXPECT_EQ(updated.count(), 3);
}

TEST(FileRequests, AnswersAreCleanedLocalPaths)
{
    const QUrl remote(u"https://example.org/a.txt"_s);
    // Cleaning drops the "." and cancels "song/..", which leaves /charts/song/maidata.txt. The
    // "duplicates once" row relies on this: its two URLs differ as written and match only after
    // cleaning.
    const QUrl a = localUrl(u"/charts/./song/../song/maidata.txt"_s);
    const QUrl b = localUrl(u"/charts/other/maidata.txt"_s);
    struct Case {
        const char* name;
        bool multiple;
        QList<QUrl> urls;
        QStringList delivered;
    };
    // Remote and empty URLs are passed over rather than failing the whole answer. Order is that of
    // submission, not alphabetical, as b before a shows. When nothing is left, the caller still
    // gets its answer, an empty list.
    const QList<Case> cases {
        { "single takes first", false, { a, b }, { u"/charts/song/maidata.txt"_s } },
        { "single skips remote", false, { remote, b }, { u"/charts/other/maidata.txt"_s } },
        { "multiple keeps order", true, { b, remote, a },
            { u"/charts/other/maidata.txt"_s, u"/charts/song/maidata.txt"_s } },
        { "duplicates once", true, { a, localUrl(u"/charts/song/maidata.txt"_s) }, { u"/charts/song/maidata.txt"_s } },
        { "nothing usable", true, { remote, QUrl() }, {} },
    };
    for (const Case& c : cases) {
        UiRequestService service;
        QList<QStringList> answers;
        QString id;
        if (c.multiple) {
            id = service.requestFiles({}, [&](const QStringList& paths) { answers.append(paths); });
        } else {
            // Wrapping the single path in a list of one lets both kinds of request share the
            // table's delivered column.
            id = service.requestFile({}, [&](const QString& path) { answers.append(QStringList { path }); });
        }
        service.submitFileResults(id, c.urls);
        // The first submission uses up the id, so the same answer sent again must not run the
        // continuation a second time.
        service.submitFileResults(id, c.urls);
        ASSERT_EQ(answers.size(), 1) << c.name;
        EXPECT_EQ(answers[0], c.multiple || !c.delivered.isEmpty() ? c.delivered : QStringList { QString() }) << c.name;
    }
}

TEST(FileRequests, CancelCompletesOnce)
{
    UiRequestService service;
    QStringList answers;
    const QString id = service.requestFile({}, [&](const QString& path) { answers.append(path); });
    // The first cancel delivers one empty path. The second cancel and the late result meet an id
    // that is no longer pending and do nothing.
    service.cancelFileRequest(id);
    service.cancelFileRequest(id);
    service.submitFileResult(id, localUrl(u"/x"_s));
    EXPECT_EQ(answers, QStringList { QString() });
    // A cancelled request must also be gone from the store, or a language change would send the
    // host an update for a dialog it has closed.
    QSignalSpy updated(&service, &UiRequestService::fileUpdated);
    service.retranslate();
    EXPECT_EQ(updated.count(), 0);
}

// Without a desktop chooser (no portal), or when it fails, the request comes
// back marked for the program's own dialog, which then answers it; no error
// notice, and no empty answer that would leave the user with nothing to pick.
// A failing chooser says so in a toast, its failure text in the log.
TEST(NativeFolderPick, NoPickerOrAFailingOneHandsTheRequestToTheOwnDialog)
{
    // An empty error means that no failure is reported, so the toast and log checks below branch
    // on it.
    struct Case {
        const char* name;
        bool picker;
        QString error;
    };
    const QList<Case> cases {
        { "no picker", false, {} },
        { "a failing picker", true, u"portal: denied"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiRequestService service;
        // The picker completes inside its own call. No folders together with an error text is a
        // failure; no folders without one counts as the user's cancel, which PickerOutcomes
        // covers.
        if (c.picker)
            service.setNativeFolderPicker([&](QObject*, QObject*, const QString&, const QUrl&,
                                              UiRequestService::FolderPickCompletion done) { done({}, c.error); });
        EXPECT_EQ(service.nativeFolderPickerAvailable(), c.picker);
        QSignalSpy notices(&service, &UiRequestService::noticeRequested);
        QSignalSpy toasts(&service, &UiRequestService::toastRequested);
        QSignalSpy requested(&service, &UiRequestService::fileRequested);
        const vorlane::test::LogTail log(vorlane::logging::LogChannel::Runtime);
        QList<QStringList> answers;
        const QString id = service.requestFiles(folderRequest(), [&](const QStringList& p) { answers.append(p); });
        ASSERT_EQ(requested.count(), 1);
        // The first posting is unmarked, which lets a host tell it from the second one that asks
        // for the program's own dialog.
        EXPECT_FALSE(requested.at(0).at(1).toMap().value(u"nativeFailed"_s).toBool());
        service.openNativeFolders(id, nullptr);
        turnEventLoop();
        EXPECT_TRUE(answers.isEmpty()) << "still open for the own dialog";
        EXPECT_EQ(notices.count(), 0);
        const QStringList failures = log.lines(u"native_failed"_s);
        // Both cases re-post the request, but only a picker that ran and failed is reported.
        // Having no picker is a normal state and stays silent.
        if (c.error.isEmpty()) {
            EXPECT_EQ(toasts.count(), 0);
            EXPECT_TRUE(failures.isEmpty());
        } else {
            ASSERT_EQ(toasts.count(), 1);
            EXPECT_EQ(toasts.at(0).at(1).toString(), u"file_picker.native_failed"_s);
            ASSERT_EQ(failures.size(), 1);
            EXPECT_TRUE(failures[0].contains(u"kind=folders"_s) && failures[0].contains(c.error)) << failures[0].toStdString();
        }
        // The second posting reuses the same id, so the original continuation still belongs to it,
        // and the flags for several folders must survive the round trip.
        ASSERT_EQ(requested.count(), 2);
        EXPECT_EQ(requested.at(1).at(0).toString(), id);
        const QVariantMap again = requested.at(1).at(1).toMap();
        EXPECT_TRUE(again.value(u"nativeFailed"_s).toBool());
        EXPECT_TRUE(again.value(u"selectFolder"_s).toBool());
        EXPECT_TRUE(again.value(u"selectMultiple"_s).toBool());
        // The answer takes the ordinary path through submitFileResults: after a failed native pick
        // the request is as open as before.
        service.submitFileResults(id, { localUrl(u"/a"_s), localUrl(u"/b"_s) });
        ASSERT_EQ(answers.size(), 1);
        EXPECT_EQ(answers[0], (QStringList { u"/a"_s, u"/b"_s }));
    }
}

TEST(NativeFolderPick, PickerOutcomes)
{
    struct Case {
        const char* name;
        QList<QUrl> folders;
        QStringList delivered;
    };
    // An empty folder list with no error is an answer, not a failure, so the caller gets one empty
    // list. The trailing slash of "/b/" is cleaned away like any other submitted path.
    const QList<Case> cases {
        { "success", { localUrl(u"/a"_s), localUrl(u"/b/"_s) }, { u"/a"_s, u"/b"_s } },
        { "user cancel", {}, {} },
    };
    for (const Case& c : cases) {
        UiRequestService service;
        QSignalSpy notices(&service, &UiRequestService::noticeRequested);
        int calls = 0;
        QString seenTitle;
        QUrl seenStart;
        service.setNativeFolderPicker([&](QObject* context, QObject* window, const QString& title, const QUrl& start,
                                          UiRequestService::FolderPickCompletion done) {
            ++calls;
            EXPECT_NE(context, nullptr);
            // The service is a QObject at hand, used here as the window only to check that the
            // pointer given to openNativeFolders arrives unchanged.
            EXPECT_EQ(window, &service);
            seenTitle = title;
            seenStart = start;
            done(c.folders, QString());
        });
        QList<QStringList> answers;
        FileRequest request = folderRequest();
        // The root folder exists without any setup, so the picker's start URL can be predicted.
        request.startPath = u"/"_s;
        const QString id = service.requestFiles(request, [&](const QStringList& p) { answers.append(p); });
        service.openNativeFolders(id, &service);
        // Both calls come before the event loop turns, so the second must see that a pick is
        // already scheduled; otherwise calls would reach 2.
        service.openNativeFolders(id, &service); // already running for this id
        turnEventLoop();
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(seenTitle, u"Pick charts"_s);
        EXPECT_EQ(seenStart, localUrl(u"/"_s));
        ASSERT_EQ(answers.size(), 1) << c.name;
        EXPECT_EQ(answers[0], c.delivered) << c.name;
        EXPECT_EQ(notices.count(), 0) << c.name;
    }
}

// The native folder picker serves one shape of request: still pending, for folders, and for
// several of them. Any other id is ignored without an answer, which leaves the request to the
// host.
TEST(NativeFolderPick, OnlyForPendingSeveralFolderRequests)
{
    UiRequestService service;
    int calls = 0;
    service.setNativeFolderPicker(
        [&](QObject*, QObject*, const QString&, const QUrl&, UiRequestService::FolderPickCompletion) { ++calls; });
    // One counter for all continuations shows that a refused openNativeFolders call does not
    // complete its request by accident.
    int answered = 0;
    // Several files but no folders, then one folder but not several: each request misses exactly
    // one of the two conditions. The id file-99 was never issued.
    const QString files = service.requestFiles({}, [&](const QStringList&) { ++answered; });
    const QString oneFolder = service.requestFile(folderRequest(), [&](const QString&) { ++answered; });
    service.openNativeFolders(files, nullptr);
    service.openNativeFolders(oneFolder, nullptr);
    service.openNativeFolders(u"file-99"_s, nullptr);

    // Cancelled before the scheduled call fires: the picker never opens.
    const QString cancelled = service.requestFiles(folderRequest(), [&](const QStringList&) { ++answered; });
    service.openNativeFolders(cancelled, nullptr);
    service.cancelFileRequest(cancelled);
    turnEventLoop();
    EXPECT_EQ(calls, 0);
    // The single answer comes from cancelling the third request.
    EXPECT_EQ(answered, 1);

    // The other two stay pending.
    service.cancelFileRequest(files);
    service.cancelFileRequest(oneFolder);
    // 1 from before plus these two cancels makes 3, which proves that both requests were still
    // pending.
    EXPECT_EQ(answered, 3);
}

TEST(NativeFolderPick, AnswerDuringOpenPickerClosesItAndDropsLateCompletion)
{
    UiRequestService service;
    QSignalSpy notices(&service, &UiRequestService::noticeRequested);
    QList<QStringList> answers;
    // The picker reads the id by reference. It is filled in before the picker runs, because
    // openNativeFolders only schedules the call.
    QString id;
    bool contextGone = false;
    service.setNativeFolderPicker(
        [&](QObject* context, QObject*, const QString&, const QUrl&, UiRequestService::FolderPickCompletion done) {
            // A QPointer becomes null when its object is destroyed. The check right after the
            // cancel therefore shows that the context is deleted inside cancelFileRequest, not on
            // a later event loop turn, so a dialog bound to the context closes at once.
            QPointer<QObject> guard(context);
            // While the modal dialog is open the host cancels the request.
            service.cancelFileRequest(id);
            contextGone = guard.isNull();
            done({ localUrl(u"/late"_s) }, u"late error"_s); // a misbehaving picker: must be ignored
        });
    id = service.requestFiles(folderRequest(), [&](const QStringList& p) { answers.append(p); });
    service.openNativeFolders(id, nullptr);
    turnEventLoop();
    EXPECT_TRUE(contextGone);
    // The one answer is the empty list from the cancel. Neither the late folder nor the late error
    // may add a second answer or a notice.
    ASSERT_EQ(answers.size(), 1);
    EXPECT_TRUE(answers[0].isEmpty());
    EXPECT_EQ(notices.count(), 0);
}

TEST(NativeFolderPick, CompletionAfterServiceIsGoneIsHarmless)
{
    // Declared outside the inner block so that the completion outlives the service it reports to.
    UiRequestService::FolderPickCompletion kept;
    {
        UiRequestService service;
        service.setNativeFolderPicker([&](QObject*, QObject*, const QString&, const QUrl&,
                                          UiRequestService::FolderPickCompletion done) { kept = std::move(done); });
        const QString id = service.requestFiles(folderRequest(), [](const QStringList&) {});
        service.openNativeFolders(id, nullptr);
        turnEventLoop();
    }
    // Shows that the picker ran and handed over its completion, without which the next call would
    // test nothing.
    ASSERT_TRUE(bool(kept));
    // There is no result to compare: the call has to return without reaching the destroyed
    // service, even though it carries both a folder and an error.
    kept({ localUrl(u"/x"_s) }, u"e"_s);
}

// One file goes to the desktop's chooser with what the request names; its
// answer reaches the caller, and a failed chooser hands the request on to
// the program's own dialog instead of dropping it.
TEST(NativeFilePick, PickerOutcomes)
{
    // The optional keeps three outcomes apart: a path was picked, the user cancelled (an empty
    // string was delivered), or the continuation has not run at all.
    const struct {
        const char* name;
        QUrl file;
        QString error;
        std::optional<QString> delivered; // none: still pending, re-posted
    } cases[] = {
        { "picked", localUrl(u"/song/new.txt"_s), {}, u"/song/new.txt"_s },
        { "cancelled", {}, {}, QString() },
        { "failed", {}, u"portal: gone"_s, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiRequestService service;
        // Availability follows the installed picker: false on a new service, true once
        // setNativeFilePicker has been called.
        EXPECT_FALSE(service.nativeFilePickerAvailable());
        int calls = 0;
        QVariantMap seen;
        service.setNativeFilePicker(
            [&](QObject* context, QObject* window, const QVariantMap& request, UiRequestService::FilePickCompletion done) {
                ++calls;
                EXPECT_NE(context, nullptr);
                EXPECT_EQ(window, &service);
                // Copied out so that the map can be checked after the picker has returned.
                seen = request;
                done(c.file, c.error);
            });
        EXPECT_TRUE(service.nativeFilePickerAvailable());
        QSignalSpy posted(&service, &UiRequestService::fileRequested);
        const vorlane::test::LogTail log(vorlane::logging::LogChannel::Runtime);
        std::optional<QString> answer;
        FileRequest request;
        request.title = u"Save Simai file"_s;
        request.saveMode = true;
        request.startPath = u"/song/maidata.txt"_s;
        request.nameFilters = { u"Simai files (*.txt *.simai)"_s };
        const QString id = service.requestFile(request, [&](const QString& path) { answer = path; });
        service.openNativeFile(id, &service);
        // As with folders, a second open before the event loop turns must not start another
        // picker.
        service.openNativeFile(id, &service); // already running for this id
        turnEventLoop();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(seen.value(u"title"_s).toString(), u"Save Simai file"_s);
        EXPECT_TRUE(seen.value(u"saveMode"_s).toBool());
        // The test creates neither /song nor the file. In save mode the named file is still
        // offered, and its parent becomes the start folder.
        EXPECT_EQ(seen.value(u"startFolder"_s).toUrl(), localUrl(u"/song"_s));
        EXPECT_EQ(seen.value(u"startFile"_s).toUrl(), localUrl(u"/song/maidata.txt"_s));
        EXPECT_EQ(seen.value(u"nameFilters"_s).toStringList(), QStringList { u"Simai files (*.txt *.simai)"_s });
        // Comparing the optionals means a cancel must really deliver an empty string; a
        // continuation that never ran would not match.
        EXPECT_EQ(answer, c.delivered);
        const QStringList failures = log.lines(u"native_failed kind=file"_s);
        EXPECT_EQ(failures.size(), c.error.isEmpty() ? 0 : 1);
        if (!failures.isEmpty()) {
            EXPECT_TRUE(failures[0].contains(c.error)) << failures[0].toStdString();
        }
        // Only the failed pick leaves the request open. It is posted a second time with the mark,
        // and an ordinary result under the same id then completes it.
        if (!c.delivered) {
            ASSERT_EQ(posted.count(), 2);
            EXPECT_TRUE(posted.at(1).at(1).toMap().value(u"nativeFailed"_s).toBool());
            service.submitFileResult(id, localUrl(u"/song/own.txt"_s));
            EXPECT_EQ(answer, std::optional<QString>(u"/song/own.txt"_s)) << "the own dialog answers it";
        }
    }
}

// The counterpart of the folder rule: a native file pick needs a pending request for exactly one
// file.
TEST(NativeFilePick, OnlyForOnePendingFile)
{
    UiRequestService service;
    int calls = 0;
    service.setNativeFilePicker(
        [&](QObject*, QObject*, const QVariantMap&, UiRequestService::FilePickCompletion) { ++calls; });
    // Each id fails for a different reason: several files, folders, a request already cancelled,
    // and an id that was never issued.
    const QString several = service.requestFiles(FileRequest {}, [](const QStringList&) {});
    const QString folders = service.requestFiles(folderRequest(), [](const QStringList&) {});
    const QString cancelled = service.requestFile(FileRequest {}, [](const QString&) {});
    // Cancelled before openNativeFile is called, so the id is already unknown at that point. The
    // folder test covers a cancel that comes after the call.
    service.cancelFileRequest(cancelled);
    for (const QString& id : { several, folders, cancelled, u"file-99"_s })
        service.openNativeFile(id, nullptr);
    turnEventLoop();
    EXPECT_EQ(calls, 0);
}
