// glib's headers use the name `signals`, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include "support/PrivateKeyring.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>
#include <sys/types.h>

using namespace Qt::StringLiterals;

namespace vorlane::test {

namespace {

// Each wait below gets this limit for itself, so a start that hangs at several steps takes a
// multiple of it.
constexpr int startTimeoutMs = 15000;

// The bus daemon's answer about `name`, or null; the caller unrefs it.
GVariant* askBus(GDBusConnection* connection, const char* method, const char* name, const char* replyType)
{
    GError* error = nullptr;
    // The one-second limit keeps a silent bus from blocking a polling caller. A failed call leaves
    // null and fills `error`, which is freed unread, so callers see one kind of failure whatever
    // the cause.
    GVariant* reply = g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
        "org.freedesktop.DBus", method, g_variant_new("(s)", name), G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE,
        1000, nullptr, &error);
    if (!reply)
        g_error_free(error);
    return reply;
}

// False means either that nobody owns the name or that the call failed; the polling loop in
// startDaemon() treats both as "not yet".
bool nameHasOwner(GDBusConnection* connection, const char* name)
{
    GVariant* reply = askBus(connection, "NameHasOwner", name, "(b)");
    gboolean owned = FALSE;
    if (reply) {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    return owned;
}

// The process id of the bus connection that owns `name`, or 0.
quint32 ownerProcessId(GDBusConnection* connection, const char* name)
{
    // The bus answers with an error when the name has no owner, so that case arrives as a null
    // reply and leaves 0, which is no running process's id.
    GVariant* reply = askBus(connection, "GetConnectionUnixProcessID", name, "(u)");
    guint32 pid = 0;
    if (reply) {
        g_variant_get(reply, "(u)", &pid);
        g_variant_unref(reply);
    }
    return pid;
}

} // namespace

QByteArray PrivateKeyring::keyringPassword()
{
    return "throw-away-keyring-password";
}

// The old address is saved before startBus() overwrites it. Whether it was set is kept apart,
// because qgetenv() gives an empty array both for an unset and for an empty variable.
PrivateKeyring::PrivateKeyring()
    : m_oldAddress(qgetenv("DBUS_SESSION_BUS_ADDRESS"))
    , m_hadAddress(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
{
    if (!m_runtime.isValid()) {
        m_error = u"cannot make a runtime folder for the daemon"_s;
        return;
    }
    // The daemon needs the bus address that startBus() puts in the environment, so it is tried
    // only after success. Either step leaves its reason in m_error.
    if (startBus())
        startDaemon();
}

PrivateKeyring::~PrivateKeyring()
{
    // The daemon goes before the bus it is connected to. A daemon still stopped by pauseDaemon()
    // does not act on the polite signal, so the wait runs out and kill(), which also ends a
    // stopped process, finishes it. m_runtime is declared before both processes and is thus
    // removed after them.
    for (QProcess* process : { &m_daemon, &m_bus }) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(3000);
        }
    }
    if (m_hadAddress)
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_oldAddress);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

bool PrivateKeyring::startBus()
{
    // A bus of its own configuration, without service folders: nothing is started
    // on demand, so the only keyring on it is the daemon started below.
    const QString config = m_runtime.filePath(u"private-bus.conf"_s);
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(
               QByteArrayLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig>\n"
                                 "  <type>session</type>\n"
                                 "  <listen>unix:tmpdir=/tmp</listen>\n"
                                 "  <auth>EXTERNAL</auth>\n"
                                 "  <policy context=\"default\">\n"
                                 "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                 "    <allow eavesdrop=\"true\"/>\n"
                                 "    <allow own=\"*\"/>\n"
                                 "  </policy>\n"
                                 "</busconfig>\n"))
            < 0) {
        m_error = u"cannot write the bus configuration "_s + config;
        return false;
    }
    // Closing flushes the text to disk; the bus reads the file as soon as it starts.
    file.close();
    m_bus.setProgram(u"dbus-daemon"_s);
    // Without forking, the child that QProcess watches stays the bus itself. The address goes to
    // descriptor 1, the standard output read below, and separate channels keep error messages out
    // of it.
    m_bus.setArguments({ u"--config-file="_s + config, u"--nofork"_s, u"--nopidfile"_s, u"--print-address=1"_s });
    m_bus.setProcessChannelMode(QProcess::SeparateChannels);
    m_bus.start();
    if (!m_bus.waitForStarted(startTimeoutMs)) {
        m_error = u"dbus-daemon did not start: "_s + m_bus.errorString();
        return false;
    }
    QByteArray address;
    const QDeadlineTimer deadline(startTimeoutMs);
    // The pipe may deliver the address in pieces, so reading goes on until its line end arrives.
    // The short waits let the loop notice a bus that exited, or the deadline.
    while (!address.contains('\n') && !deadline.hasExpired() && m_bus.state() == QProcess::Running) {
        m_bus.waitForReadyRead(100);
        address += m_bus.readAllStandardOutput();
    }
    address = address.trimmed();
    if (address.isEmpty()) {
        m_error = u"dbus-daemon printed no address"_s;
        return false;
    }
    // This has to come before the connection below and before startDaemon() copies the
    // environment, since both take the bus address from here.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    // The process's shared connection to the session bus is the one libsecret
    // uses; it must not end the process when the private bus goes away.
    GError* error = nullptr;
    GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!connection) {
        m_error = u"cannot connect to the private bus: "_s + QString::fromUtf8(error->message);
        g_error_free(error);
        return false;
    }
    g_dbus_connection_set_exit_on_close(connection, FALSE);
    g_object_unref(connection);
    return true;
}

bool PrivateKeyring::startDaemon()
{
    // A runtime folder of its own, fresh and owner-only, for the daemon's control socket.
    QFile::setPermissions(m_runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The copy is taken after startBus(), so it already holds the private bus address. Only the
    // child gets the changed runtime folder; this process keeps its own.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
    m_daemon.setProcessEnvironment(environment);
    m_daemon.setProgram(u"gnome-keyring-daemon"_s);
    // In the foreground the daemon keeps the process id that QProcess knows, which the owner check
    // below and the signals in pauseDaemon() rely on.
    m_daemon.setArguments({ u"--foreground"_s, u"--unlock"_s, u"--components=secrets"_s });
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.start();
    if (!m_daemon.waitForStarted(startTimeoutMs)) {
        m_error = u"gnome-keyring-daemon did not start: "_s + m_daemon.errorString();
        return false;
    }
    // --unlock reads the password of the login keyring (made when missing) until end of input.
    m_daemon.write(keyringPassword());
    m_daemon.waitForBytesWritten(startTimeoutMs); // no event loop runs here to flush it
    // This is the end of input the daemon waits for. No newline is written, so the password is
    // exactly the bytes of keyringPassword().
    m_daemon.closeWriteChannel();

    GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    const QDeadlineTimer deadline(startTimeoutMs);
    bool owned = false;
    // The name is asked for before the deadline is looked at, so there is at least one try and a
    // name taken during the last sleep still counts. Without a connection `owned` stays false and
    // the error below is reported.
    while (connection && !(owned = nameHasOwner(connection, "org.freedesktop.secrets")) && !deadline.hasExpired()
        && m_daemon.state() == QProcess::Running)
        QThread::msleep(50);
    const quint32 owner = owned ? ownerProcessId(connection, "org.freedesktop.secrets") : 0;
    if (connection)
        g_object_unref(connection);
    if (!owned) {
        m_error = u"the keyring daemon did not take its name on the bus (daemon %1)"_s.arg(
            m_daemon.state() == QProcess::Running ? u"running"_s : u"exited"_s);
        return false;
    }
    // An owned name alone does not show that this daemon owns it, so the process ids are compared.
    // A failed lookup gives 0 and ends here too.
    if (owner != quint32(m_daemon.processId())) {
        m_error
            = u"the keyring name belongs to process %1, not to the daemon %2"_s.arg(owner).arg(m_daemon.processId());
        return false;
    }
    return true;
}

bool PrivateKeyring::lockDefaultCollection() const
{
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, nullptr);
    if (!service)
        return false;
    SecretCollection* collection = secret_collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, nullptr);
    bool locked = false;
    if (collection) {
        // The list only borrows `collection`, so its cells are freed without touching the element,
        // which is released once on its own. The list that comes back owns its objects and is
        // freed together with them.
        GList* objects = g_list_append(nullptr, collection);
        GList* lockedObjects = nullptr;
        // The call returns how many objects were locked, so anything above zero means the
        // collection is locked.
        locked = secret_service_lock_sync(service, objects, nullptr, &lockedObjects, nullptr) > 0;
        g_list_free_full(lockedObjects, g_object_unref);
        g_list_free(objects);
        g_object_unref(collection);
    }
    g_object_unref(service);
    return locked;
}

bool PrivateKeyring::pauseDaemon(bool paused)
{
    // The id of a process that is not running is 0, and kill() with 0 would signal the whole
    // process group of the test, stopping the test itself. A paused daemon still counts as
    // running, so letting it go on passes this check.
    if (m_daemon.state() != QProcess::Running)
        return false;
    return ::kill(pid_t(m_daemon.processId()), paused ? SIGSTOP : SIGCONT) == 0;
}

} // namespace vorlane::test
