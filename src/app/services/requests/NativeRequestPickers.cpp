#include "app/services/requests/NativeRequestPickers.h"

#include "app/services/requests/UiRequestService.h"
#include "platform/folderpicker/NativeFolderPicker.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

namespace {

// One file to open or save as, in the portal's chooser.
void pickFileNative(QObject* owner, QObject* parentWindow, const QVariantMap& request,
    UiRequestService::FilePickCompletion completion)
{
    platform::NativeFileChoice choice;
    choice.title = request.value(u"title"_s).toString();
    choice.saveMode = request.value(u"saveMode"_s).toBool();
    choice.startFolder = request.value(u"startFolder"_s).toUrl();
    choice.currentName = QFileInfo(request.value(u"startFile"_s).toUrl().toLocalFile()).fileName();
    for (const QVariant& filter : request.value(u"nameFilters"_s).toList())
        choice.nameFilters.append(filter.toString());
    platform::pickNativeFile(owner, parentWindow, choice, std::move(completion));
}

} // namespace

void pickFoldersNative(QObject* owner, QObject* parentWindow, const QString& title, const QUrl& initialFolder,
    std::function<void(const QList<QUrl>& folders, const QString& error)> completion)
{
    platform::pickNativeFolders(owner, parentWindow, title, initialFolder, std::move(completion));
}

void installNativeFolderPicker(UiRequestService& requests)
{
    requests.setNativeFolderPicker({});
    requests.setNativeFilePicker({});
    // The desktop portal is asked for off this thread: the session bus can be
    // slow to answer, and the start-up does not wait for it. The windows' own
    // dialogs serve until the answer is in.
    const QPointer<UiRequestService> target(&requests);
    QThreadPool::globalInstance()->start([target] {
        if (!platform::nativeFolderPickerAvailable())
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [target] {
                if (!target)
                    return;
                target->setNativeFolderPicker(&pickFoldersNative);
                target->setNativeFilePicker(&pickFileNative);
            },
            Qt::QueuedConnection);
    });
}

} // namespace vorlane::ui
