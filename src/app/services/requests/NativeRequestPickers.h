#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace vorlane {
class UiRequestService;
}

namespace vorlane::ui {

// Gives the UI request service the desktop's several-folder picker when the
// session bus offers the desktop portal; otherwise the service has none and
// reports the picker as unavailable. The bus is asked on a pool thread: the
// service has no picker until the answer is in (on the event loop).
void installNativeFolderPicker(UiRequestService& requests);

// The portal's folder dialog (several folders), modal to `parentWindow`; the
// completion is called once unless `owner` was destroyed meanwhile.
void pickFoldersNative(QObject* owner, QObject* parentWindow, const QString& title, const QUrl& initialFolder,
    std::function<void(const QList<QUrl>& folders, const QString& error)> completion);

} // namespace vorlane::ui
