#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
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
// Without a known bus address it is false at once, and the bus is not touched.
bool nativeFolderPickerAvailable();

// Whether a session bus can be reached without starting one: `environment`
// names its address, or the runtime folder it names holds the bus socket.
// Without either, connecting would ask for a bus to be launched, which may
// never answer while holding the connection lock other threads wait on.
bool sessionBusAddressKnown(const QProcessEnvironment& environment);

void pickNativeFolders(QObject* context, QObject* parentWindow, const QString& title, const QUrl& startFolder,
    FolderPickCompletion completion);

// One file to open or to save as, picked in the portal's file chooser.
struct NativeFileChoice {
    QString title;
    bool saveMode = false;
    QUrl startFolder;
    QString currentName; // the name a save dialog suggests
    QStringList nameFilters; // labels such as "Simai files (*.txt *.simai)"; the first is selected
};
using FilePickCompletion = std::function<void(const QUrl& file, const QString& errorText)>;

// As pickNativeFolders, for one file: the file (an empty URL when cancelled)
// or a description of the failure. The portal asks before a file is replaced.
void pickNativeFile(QObject* context, QObject* parentWindow, const NativeFileChoice& choice,
    FilePickCompletion completion);

// A filter as the portal's file chooser takes it; "*.*" is sent as "*".
struct PortalFilterPattern {
    uint kind = 0; // 0: a glob pattern
    QString pattern;
};
struct PortalFileFilter {
    QString name;
    QStringList patterns;
};
QList<PortalFileFilter> portalFileFilters(const QStringList& labels);
void registerPortalFilterTypes();
QDBusArgument& operator<<(QDBusArgument& argument, const PortalFileFilter& filter);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalFileFilter& filter);
QDBusArgument& operator<<(QDBusArgument& argument, const PortalFilterPattern& pattern);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalFilterPattern& pattern);

} // namespace vorlane::platform

Q_DECLARE_METATYPE(vorlane::platform::PortalFilterPattern)
Q_DECLARE_METATYPE(vorlane::platform::PortalFileFilter)
