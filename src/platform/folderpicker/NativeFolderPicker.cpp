/*
 * Shows the desktop's own file and folder dialogs through the xdg-desktop-portal service on the
 * D-Bus session bus. The pick functions turn their arguments into portal options and pass them to
 * runChooser, which sends the request, waits for the Response signal in a nested event loop and
 * then calls the completion. The completion therefore runs before the pick function returns, and
 * other events are handled while the dialog is open. The context object may be destroyed during
 * that wait; the completion is then not called.
 */
#include "platform/folderpicker/NativeFolderPicker.h"

#include "common/NameFilterLabel.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDBusMetaType>
#include <QFile>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QUuid>
#include <QWindow>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace vorlane::platform {

namespace {

const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString chooserInterface = u"org.freedesktop.portal.FileChooser"_s;
const QString requestInterface = u"org.freedesktop.portal.Request"_s;

// The portal takes an X11 parent as "x11:" and the window id in hexadecimal, so id 255 gives
// "x11:ff". On other platforms the handle is empty and the dialog has no parent.
QString parentWindowHandle(QObject* parentWindow)
{
    auto* window = qobject_cast<QWindow*>(parentWindow);
    if (!window || QGuiApplication::platformName() != u"xcb"_s)
        return {};
    return u"x11:"_s + QString::number(window->winId(), 16);
}

// Receives the portal's Response signal for one request.
class PortalResponse : public QObject {
    Q_OBJECT

public:
    bool received = false;
    // Starts as neither success (0) nor cancel (1), so a wait that ends without an answer is
    // reported as an error.
    uint code = 2;
    QList<QUrl> folders;
    QEventLoop loop;

public slots:
    void onResponse(uint response, const QVariantMap& results)
    {
        received = true;
        code = response;
        for (const QString& uri : results.value(u"uris"_s).toStringList())
            folders.append(QUrl(uri));
        loop.quit();
    }
};

} // namespace

// The portal's filter: (name, [(0 for a glob, pattern)]).
QDBusArgument& operator<<(QDBusArgument& argument, const PortalFileFilter& filter)
{
    argument.beginStructure();
    argument << filter.name;
    // The element type is named so that the array has a signature even when there are no patterns.
    argument.beginArray(qMetaTypeId<PortalFilterPattern>());
    for (const QString& pattern : filter.patterns)
        argument << PortalFilterPattern { 0, pattern };
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalFileFilter& filter)
{
    argument.beginStructure();
    argument >> filter.name;
    filter.patterns.clear();
    argument.beginArray();
    while (!argument.atEnd()) {
        PortalFilterPattern pattern;
        argument >> pattern;
        // The kind is dropped here, so a filter that is read and written again has all its
        // patterns marked as globs.
        filter.patterns.append(pattern.pattern);
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const PortalFilterPattern& pattern)
{
    argument.beginStructure();
    argument << pattern.kind << pattern.pattern;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalFilterPattern& pattern)
{
    argument.beginStructure();
    argument >> pattern.kind >> pattern.pattern;
    argument.endStructure();
    return argument;
}

void registerPortalFilterTypes()
{
    // The static initialiser runs once, however often this is called. Without the registration
    // QtDBus cannot marshal the filters placed in the options.
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalFilterPattern>();
        qDBusRegisterMetaType<PortalFileFilter>();
        qDBusRegisterMetaType<QList<PortalFileFilter>>();
        return true;
    }();
    Q_UNUSED(registered);
}

bool sessionBusAddressKnown(const QProcessEnvironment& environment)
{
    if (!environment.value(u"DBUS_SESSION_BUS_ADDRESS"_s).trimmed().isEmpty())
        return true;
    // With XDG_RUNTIME_DIR=/run/user/1000 this looks for a socket at /run/user/1000/bus. It only
    // checks that the socket exists and does not connect to it.
    const QString runtime = environment.value(u"XDG_RUNTIME_DIR"_s);
    if (runtime.isEmpty())
        return false;
    struct stat info {};
    return ::stat(QFile::encodeName(runtime + u"/bus"_s).constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

bool nativeFolderPickerAvailable()
{
    // Asked first, so that without a known address no connection is attempted.
    if (!sessionBusAddressKnown(QProcessEnvironment::systemEnvironment()))
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    QDBusConnectionInterface* names = bus.interface();
    if (names->isServiceRegistered(portalService).value())
        return true;
    // A portal that is not running yet still counts when the bus can start it on the first call.
    const QDBusReply<QStringList> activatable = names->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(portalService);
}

namespace {

// One request to the portal's file chooser: `method` ("OpenFile" or
// "SaveFile") with `options`, answered through its Request object.
void runChooser(QObject* context, QObject* parentWindow, const QString& method, const QString& title,
    QVariantMap options, const FolderPickCompletion& completion)
{
    // The context can be destroyed inside the nested loop, and the guard then turns null. A null
    // context counts as gone from the start, so its completion is never called.
    const QPointer<QObject> guard(context);
    auto finish = [&](const QList<QUrl>& urls, const QString& error) {
        if (guard && completion)
            completion(urls, error);
    };

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        finish({}, u"xdg-desktop-portal: no session bus"_s);
        return;
    }

    // Subscribe before calling, at the request path the portal will use, so a
    // fast answer is not lost.
    const QString token = u"vorlane_"_s + QUuid::createUuid().toString(QUuid::Id128);
    QString sender = bus.baseService();
    // The portal builds the request path from the caller's bus name without the colon and with
    // dots as underscores: ":1.42" becomes "1_42". The path then ends in "/request/1_42/" and the
    // token, whose 32 hex digits need no escaping.
    sender.remove(0, 1).replace(u'.', u'_');
    const QString requestPath = portalPath + u"/request/"_s + sender + u'/' + token;

    PortalResponse response;
    bus.connect(
        portalService, requestPath, requestInterface, u"Response"_s, &response, SLOT(onResponse(uint, QVariantMap)));

    options.insert(u"handle_token"_s, token);
    options.insert(u"modal"_s, true);
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, chooserInterface, method);
    call << parentWindowHandle(parentWindow) << title << options;
    // The 10 seconds cover only the portal's acceptance of the request. The user's choice comes
    // later as the Response signal and has no time limit.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        bus.disconnect(portalService, requestPath, requestInterface, u"Response"_s, &response,
            SLOT(onResponse(uint, QVariantMap)));
        finish({}, u"xdg-desktop-portal: %1: %2"_s.arg(reply.errorName(), reply.errorMessage()));
        return;
    }
    QString handle = requestPath;
    if (!reply.arguments().isEmpty())
        handle = reply.arguments().constFirst().value<QDBusObjectPath>().path();
    if (handle != requestPath) {
        // Older portals choose their own path.
        bus.disconnect(portalService, requestPath, requestInterface, u"Response"_s, &response,
            SLOT(onResponse(uint, QVariantMap)));
        bus.connect(
            portalService, handle, requestInterface, u"Response"_s, &response, SLOT(onResponse(uint, QVariantMap)));
    }

    QMetaObject::Connection closeOnDestroy;
    if (context) {
        // Closes the dialog when its owner goes away and ends the wait. The lambda holds
        // references to locals of this function, which stay valid because the function is still
        // inside the loop at that time.
        closeOnDestroy = QObject::connect(context, &QObject::destroyed, &response, [&] {
            bus.asyncCall(QDBusMessage::createMethodCall(portalService, handle, requestInterface, u"Close"_s));
            response.loop.quit();
        });
    }
    // If the answer has already been handled, its quit came before the loop ran and would have no
    // effect, so entering the loop now would wait forever.
    if (!response.received && guard)
        response.loop.exec(QEventLoop::DialogExec);
    // Removed before the completion runs: it may destroy the context, and a Close must not be sent
    // for a request that is already finished.
    QObject::disconnect(closeOnDestroy);
    bus.disconnect(
        portalService, handle, requestInterface, u"Response"_s, &response, SLOT(onResponse(uint, QVariantMap)));

    if (!guard)
        return; // closed because the request went away
    // A cancelled dialog gives no URLs and an empty error, so callers tell it from a failure by
    // the error text alone.
    if (response.code == 0)
        finish(response.folders, {});
    else if (response.code == 1)
        finish({}, {});
    else
        finish({}, u"xdg-desktop-portal: response %1"_s.arg(response.code));
}

// A folder as the portal takes it: the path's bytes with a closing zero.
QByteArray portalFolder(const QUrl& folder)
{
    // Kept as bytes, since a file name need not be valid text in any encoding and the portal
    // expects a byte array here.
    return QByteArray(QFile::encodeName(folder.toLocalFile()) + '\0');
}

} // namespace

void pickNativeFolders(QObject* context, QObject* parentWindow, const QString& title, const QUrl& startFolder,
    FolderPickCompletion completion)
{
    QVariantMap options {
        { u"multiple"_s, true },
        { u"directory"_s, true },
    };
    // Any other URL, an empty one included, leaves the choice of the first folder to the portal.
    if (startFolder.isLocalFile())
        options.insert(u"current_folder"_s, portalFolder(startFolder));
    runChooser(context, parentWindow, u"OpenFile"_s, title, options, completion);
}

QList<PortalFileFilter> portalFileFilters(const QStringList& labels)
{
    QList<PortalFileFilter> filters;
    for (const QString& label : labels) {
        PortalFileFilter filter { label, {} };
        // As a glob, "*.*" would hide names without a dot, such as "README", so it is widened to
        // "*". A label that yields no pattern is left out of the list.
        for (const QString& pattern : nameFilterLabelPatterns(label))
            filter.patterns.append(pattern == u"*.*"_s ? u"*"_s : pattern);
        if (!filter.patterns.isEmpty())
            filters.append(filter);
    }
    return filters;
}

void pickNativeFile(QObject* context, QObject* parentWindow, const NativeFileChoice& choice,
    FilePickCompletion completion)
{
    // Must come before the filters are sent, as they travel inside the options as custom types.
    registerPortalFilterTypes();
    QVariantMap options;
    if (choice.startFolder.isLocalFile())
        options.insert(u"current_folder"_s, portalFolder(choice.startFolder));
    // A suggested name only has a meaning when saving; opening a file ignores it.
    if (choice.saveMode && !choice.currentName.isEmpty())
        options.insert(u"current_name"_s, choice.currentName);
    const QList<PortalFileFilter> filters = portalFileFilters(choice.nameFilters);
    if (!filters.isEmpty()) {
        options.insert(u"filters"_s, QVariant::fromValue(filters));
        // The preselected filter has to be one of those offered, so the first is used.
        options.insert(u"current_filter"_s, QVariant::fromValue(filters.constFirst()));
    }
    // Adapts the list answer to a single file. Cancel and failure both give an empty URL and
    // differ only in the error text.
    runChooser(context, parentWindow, choice.saveMode ? u"SaveFile"_s : u"OpenFile"_s, choice.title, options,
        [completion](const QList<QUrl>& files, const QString& error) {
            if (completion)
                completion(files.isEmpty() ? QUrl() : files.constFirst(), error);
        });
}

} // namespace vorlane::platform

#include "NativeFolderPicker.moc"
