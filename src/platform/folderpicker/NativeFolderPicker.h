#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace vorlane::platform {

using FolderPickCompletion = std::function<void(const QList<QUrl>& folders, const QString& errorText)>;

// Several-folder picker of the desktop, through the XDG desktop portal's file
// chooser (directory mode, several items). Runs modally. When it returns and
// `context` still exists it calls `completion` exactly once: the folders and an
// empty error on success, nothing and an empty error when the user cancelled,
// nothing and a description otherwise. Destroying `context` while the dialog is
// open closes the dialog and suppresses the completion.
// True when the session bus offers the desktop portal (running or activatable).
bool nativeFolderPickerAvailable();

void pickNativeFolders(QObject* context, QObject* parentWindow, const QString& title, const QUrl& startFolder,
    FolderPickCompletion completion);

} // namespace vorlane::platform
