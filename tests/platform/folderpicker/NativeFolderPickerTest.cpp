#include "platform/folderpicker/NativeFolderPicker.h"

#include "app/services/requests/UiRequestService.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The start-up installs this picker on the UI request service as it is.
static_assert(std::is_convertible_v<decltype(&vorlane::platform::pickNativeFolders),
    vorlane::UiRequestService::NativeFolderPicker>);

TEST(NativeFolderPicker, ReportsMissingPortalOnceAsFailure)
{
    if (QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "a session bus is present; the portal dialog would open";
    QObject context;
    int calls = 0;
    QList<QUrl> folders { QUrl(u"file:///x"_s) };
    QString error;
    vorlane::platform::pickNativeFolders(
        &context, nullptr, u"Pick"_s, QUrl::fromLocalFile(u"/"_s), [&](const QList<QUrl>& f, const QString& e) {
            ++calls;
            folders = f;
            error = e;
        });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(folders.isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(NativeFolderPicker, UnavailableWithoutASessionBus)
{
    if (QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "a session bus is present";
    EXPECT_FALSE(vorlane::platform::nativeFolderPickerAvailable());
}

// A bus is known by its address or by its socket in the runtime folder; with
// neither, nothing may connect (that would ask for a bus to be launched).
TEST(NativeFolderPicker, ABusIsKnownByItsAddressOrItsSocket)
{
    // A socket path must be short: this one lies in the system's /tmp.
    QTemporaryDir withSocket(u"/tmp/vorlane-bus-XXXXXX"_s);
    QTemporaryDir withFile;
    QTemporaryDir empty;
    ASSERT_TRUE(withSocket.isValid() && withFile.isValid() && empty.isValid());
    QLocalServer socket;
    ASSERT_TRUE(socket.listen(withSocket.filePath(u"bus"_s))) << socket.errorString().toStdString();
    QFile plain(withFile.filePath(u"bus"_s));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    const struct {
        const char* name;
        QString address;
        QString runtime;
        bool known;
    } cases[] = {
        { "address given", u"unix:path=/nowhere/bus"_s, QString(), true },
        { "blank address, no runtime folder", u"  "_s, QString(), false },
        { "socket in the runtime folder", QString(), withSocket.path(), true },
        { "a plain file named bus", QString(), withFile.path(), false },
        { "runtime folder without a bus", QString(), empty.path(), false },
        { "nothing at all", QString(), QString(), false },
    };
    for (const auto& c : cases) {
        QProcessEnvironment environment;
        if (!c.address.isNull())
            environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, c.address);
        if (!c.runtime.isEmpty())
            environment.insert(u"XDG_RUNTIME_DIR"_s, c.runtime);
        EXPECT_EQ(vorlane::platform::sessionBusAddressKnown(environment), c.known) << c.name;
    }
}
