#include "platform/folderpicker/NativeFolderPicker.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QUuid>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace vorlane::platform {

namespace {

const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString chooserInterface = u"org.freedesktop.portal.FileChooser"_s;
const QString requestInterface = u"org.freedesktop.portal.Request"_s;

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

bool nativeFolderPickerAvailable()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    QDBusConnectionInterface* names = bus.interface();
    if (names->isServiceRegistered(portalService).value())
        return true;
    const QDBusReply<QStringList> activatable = names->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(portalService);
}

void pickNativeFolders(QObject* context, QObject* parentWindow, const QString& title, const QUrl& startFolder,
    FolderPickCompletion completion)
{
    const QPointer<QObject> guard(context);
    auto finish = [&](const QList<QUrl>& folders, const QString& error) {
        if (guard && completion)
            completion(folders, error);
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
    sender.remove(0, 1).replace(u'.', u'_');
    const QString requestPath = portalPath + u"/request/"_s + sender + u'/' + token;

    PortalResponse response;
    bus.connect(
        portalService, requestPath, requestInterface, u"Response"_s, &response, SLOT(onResponse(uint, QVariantMap)));

    QVariantMap options {
        { u"handle_token"_s, token },
        { u"modal"_s, true },
        { u"multiple"_s, true },
        { u"directory"_s, true },
    };
    if (startFolder.isLocalFile())
        options.insert(u"current_folder"_s, QByteArray(startFolder.toLocalFile().toUtf8() + '\0'));

    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, chooserInterface, u"OpenFile"_s);
    call << parentWindowHandle(parentWindow) << title << options;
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
        closeOnDestroy = QObject::connect(context, &QObject::destroyed, &response, [&] {
            bus.asyncCall(QDBusMessage::createMethodCall(portalService, handle, requestInterface, u"Close"_s));
            response.loop.quit();
        });
    }
    if (!response.received && guard)
        response.loop.exec(QEventLoop::DialogExec);
    QObject::disconnect(closeOnDestroy);
    bus.disconnect(
        portalService, handle, requestInterface, u"Response"_s, &response, SLOT(onResponse(uint, QVariantMap)));

    if (!guard)
        return; // closed because the request went away
    if (response.code == 0)
        finish(response.folders, {});
    else if (response.code == 1)
        finish({}, {});
    else
        finish({}, u"xdg-desktop-portal: response %1"_s.arg(response.code));
}

} // namespace vorlane::platform

#include "NativeFolderPicker.moc"
