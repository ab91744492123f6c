#include "app/services/requests/NativeRequestPickers.h"

#include "app/services/requests/UiRequestService.h"
#include "platform/folderpicker/NativeFolderPicker.h"

#include <QFileInfo>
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
    if (!platform::nativeFolderPickerAvailable()) {
        requests.setNativeFolderPicker({});
        requests.setNativeFilePicker({});
        return;
    }
    requests.setNativeFolderPicker(&pickFoldersNative);
    requests.setNativeFilePicker(&pickFileNative);
}

} // namespace vorlane::ui
