#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace vorlane::test {

// A private D-Bus session bus with a real keyring daemon (gnome-keyring's secrets
// component) on it, its login keyring made and unlocked with a throw-away
// password. The process's session bus address points at it while this lives, so
// libsecret in this process talks to it; the keyring files go below the test's
// private HOME and XDG_DATA_HOME.
class PrivateKeyring {
public:
    PrivateKeyring();
    ~PrivateKeyring();
    PrivateKeyring(const PrivateKeyring&) = delete;
    PrivateKeyring& operator=(const PrivateKeyring&) = delete;

    // Empty when the bus and the daemon are up; else why not.
    QString error() const { return m_error; }

    // Locks the default collection through libsecret's own lock call.
    bool lockDefaultCollection() const;
    // Stops (or lets go on) the daemon, which then answers nothing until let go.
    bool pauseDaemon(bool paused);

    // The throw-away password of the login keyring.
    static QByteArray keyringPassword();

private:
    bool startBus();
    bool startDaemon();

    // Short and outside the test's folders: the daemon's control socket lies
    // below it, and a socket path is cut at 108 bytes.
    QTemporaryDir m_runtime { QStringLiteral("/tmp/vorlane-keyring-XXXXXX") };
    QProcess m_bus;
    QProcess m_daemon;
    QByteArray m_oldAddress;
    bool m_hadAddress = false;
    QString m_error;
};

} // namespace vorlane::test

// Fails the current test when the private keyring did not start (setup.sh
// installs the daemon, so a missing one is a fault of the machine).
#define VORLANE_ASSERT_KEYRING(keyring) ASSERT_TRUE((keyring).error().isEmpty()) << (keyring).error().toStdString()
