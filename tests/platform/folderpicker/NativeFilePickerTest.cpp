// The portal file chooser against a portal of ours on a private session bus.
#include "platform/folderpicker/NativeFolderPicker.h"

#include "app/services/requests/NativeRequestPickers.h"
#include "app/services/requests/UiRequestService.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

using namespace Qt::StringLiterals;
using namespace vorlane::platform;

namespace {

// The portal's request object: a chooser that never answers is closed through it.
class FakeRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")

public:
    // Atomic because the bus thread counts while the test thread polls.
    std::atomic<int> closes { 0 };

public slots:
    // Qt exports a slot under its own name, so the capital letter is part of the D-Bus method
    // name.
    void Close() { ++closes; }
};

// Answers OpenFile and SaveFile like the desktop portal: the request path at
// once, then the Response signal with the prepared answer.
class FakeChooser : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")

public:
    // These three record the last request, for the test to read once the picker has returned.
    QString method;
    QString title;
    QVariantMap options;
    // The response code and the files sent back with it; a test sets them before it opens the
    // picker. In the cases below 0 is a choice, 1 a cancel and 2 a failure.
    uint code = 0;
    QStringList uris;
    // Leaves the dialog open: no Response, only the request object to close.
    bool silent = false;
    FakeRequest request;

public slots:
    // Qt fills in the trailing QDBusMessage itself; it is not part of the D-Bus signature. It is
    // needed here for the caller's bus name.
    QDBusObjectPath OpenFile(const QString&, const QString& t, const QVariantMap& o, const QDBusMessage& m)
    {
        return answer(u"OpenFile"_s, t, o, m);
    }
    QDBusObjectPath SaveFile(const QString&, const QString& t, const QVariantMap& o, const QDBusMessage& m)
    {
        return answer(u"SaveFile"_s, t, o, m);
    }

private:
    QDBusObjectPath answer(const QString& name, const QString& t, const QVariantMap& o, const QDBusMessage& message)
    {
        method = name;
        title = t;
        options = o;
        QString sender = message.service();
        // The bus name ":1.42" becomes "1_42", so with the token "t" the path ends in
        // "request/1_42/t". A caller can work out this path in advance and listen on it before it
        // sends the request.
        sender.remove(0, 1).replace(u'.', u'_');
        const QString path
            = u"/org/freedesktop/portal/desktop/request/"_s + sender + u'/' + o.value(u"handle_token"_s).toString();
        // The request object is put on the bus only in this case, since it is needed only when the
        // caller closes the dialog itself.
        if (silent) {
            QDBusConnection(u"fake-portal"_s).registerObject(path, &request, QDBusConnection::ExportAllSlots);
            return QDBusObjectPath(path);
        }
        // The delay lets this method return first, so the reply with the path goes out before the
        // Response signal. The path is captured by value because the lambda runs after this call
        // has ended.
        QTimer::singleShot(20, this, [this, path] {
            QDBusMessage response
                = QDBusMessage::createSignal(path, u"org.freedesktop.portal.Request"_s, u"Response"_s);
            // The signal carries the code and then a map of results, with the chosen files as a
            // string list under "uris".
            response << code << QVariantMap { { u"uris"_s, uris } };
            QDBusConnection(u"fake-portal"_s).send(response);
        });
        return QDBusObjectPath(path);
    }
};

// Each test gets its own bus daemon and a chooser living on a second thread. The picker blocks the
// test thread while it waits, so the chooser must answer from another one.
class NativeFilePicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without forking, the daemon stays this QProcess's child, so TearDown can kill it. It
        // prints its address as a line on standard output, which is read below.
        daemon.start(u"dbus-daemon"_s, { u"--session"_s, u"--nofork"_s, u"--print-address"_s });
        // A skip here still leads to TearDown, with fake left null.
        if (!daemon.waitForStarted(3000))
            GTEST_SKIP() << "no dbus-daemon";
        ASSERT_TRUE(daemon.waitForReadyRead(5000));
        const QByteArray address = daemon.readLine().trimmed();
        // The picker uses the session bus: this process's first use of it.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        // The thread's event loop must be running before the blocking call below, which would
        // otherwise wait forever.
        thread.start();
        // Created without a parent, as moveToThread requires, and therefore deleted by hand in
        // TearDown.
        fake = new FakeChooser;
        fake->moveToThread(&thread);
        bool registered = false;
        // Blocking keeps the captured locals alive until the lambda has run, and gives registered
        // its value before it is checked.
        QMetaObject::invokeMethod(
            fake,
            [&] {
                // A connection of its own name makes the chooser a separate peer from the picker,
                // which uses the session bus connection.
                QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(address), u"fake-portal"_s);
                // The object goes up before the service name, so whoever sees the name also finds
                // the object.
                registered = bus.registerObject(u"/org/freedesktop/portal/desktop"_s, fake,
                                 QDBusConnection::ExportAllSlots)
                    && bus.registerService(u"org.freedesktop.portal.Desktop"_s);
            },
            Qt::BlockingQueuedConnection);
        ASSERT_TRUE(registered);
    }

    void TearDown() override
    {
        if (fake) {
            QMetaObject::invokeMethod(
                fake,
                [this] {
                    // Leaving the bus first means no further call is delivered to the object being
                    // deleted; both steps run on the thread the object belongs to.
                    QDBusConnection::disconnectFromBus(u"fake-portal"_s);
                    delete fake;
                },
                Qt::BlockingQueuedConnection);
        }
        // The thread must have finished before its QThread is destroyed, and the daemon goes last
        // because the connections depend on it.
        thread.quit();
        thread.wait();
        daemon.kill();
        daemon.waitForFinished();
    }

    // Relies on pickNativeFile reporting before it returns: the callback writes to locals of this
    // function, and the count is checked straight after the call. One report is expected for a
    // cancel or a failure too.
    std::pair<QUrl, QString> pick(const NativeFileChoice& choice)
    {
        QObject context;
        int calls = 0;
        std::pair<QUrl, QString> result;
        pickNativeFile(&context, nullptr, choice, [&](const QUrl& file, const QString& error) {
            ++calls;
            result = { file, error };
        });
        EXPECT_EQ(calls, 1);
        return result;
    }

    QProcess daemon;
    QThread thread;
    FakeChooser* fake = nullptr;
};

// What the chooser is asked and what the picker makes of each answer.
TEST_F(NativeFilePicker, AsksTheChooserAndPassesItsAnswerOn)
{
    ASSERT_TRUE(nativeFolderPickerAvailable());
    // A cancel gives an empty file and no error, while a failure gives an empty file with an
    // error; the caller tells them apart by the text.
    const struct {
        const char* name;
        bool save;
        uint code;
        QStringList uris;
        QUrl file;
        bool error;
    } cases[] = {
        { "saved", true, 0, { u"file:///tmp/song/new.txt"_s }, QUrl(u"file:///tmp/song/new.txt"_s), false },
        { "opened", false, 0, { u"file:///tmp/song/maidata.txt"_s }, QUrl(u"file:///tmp/song/maidata.txt"_s), false },
        { "cancelled", true, 1, {}, QUrl(), false },
        { "failed", false, 2, {}, QUrl(), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake->code = c.code;
        fake->uris = c.uris;
        NativeFileChoice choice;
        choice.title = u"Save Simai file"_s;
        choice.saveMode = c.save;
        choice.startFolder = QUrl::fromLocalFile(u"/tmp/song"_s);
        choice.currentName = u"maidata.txt"_s;
        choice.nameFilters = { u"Simai files (*.txt *.simai)"_s, u"All files (*.*)"_s };
        const auto [file, error] = pick(choice);
        EXPECT_EQ(file, c.file);
        EXPECT_EQ(!error.isEmpty(), c.error) << error.toStdString();
        EXPECT_EQ(fake->method, c.save ? u"SaveFile"_s : u"OpenFile"_s);
        EXPECT_EQ(fake->title, u"Save Simai file"_s);
        // The folder travels as bytes with a closing zero: nine characters and the zero make ten.
        // The length is given because the constructor would otherwise stop at the zero.
        EXPECT_EQ(fake->options.value(u"current_folder"_s).toByteArray(), QByteArray("/tmp/song\0", 10));
        // A suggested name is sent only when saving, though the choice carries one in both modes.
        EXPECT_EQ(fake->options.value(u"current_name"_s).toString(), c.save ? u"maidata.txt"_s : QString());
        EXPECT_TRUE(fake->options.value(u"modal"_s).toBool());
        EXPECT_FALSE(fake->options.contains(u"multiple"_s));
        // The nested list arrives as a raw D-Bus argument, so it has to be unpacked with
        // qdbus_cast.
        const QList<PortalFileFilter> filters = qdbus_cast<QList<PortalFileFilter>>(fake->options.value(u"filters"_s));
        ASSERT_EQ(filters.size(), 2);
        EXPECT_EQ(filters[0].name, u"Simai files (*.txt *.simai)"_s);
        // The patterns are taken from the parentheses, while the name keeps the whole text.
        EXPECT_EQ(filters[0].patterns, (QStringList { u"*.txt"_s, u"*.simai"_s }));
        // "*.*" is turned into "*", since as a glob it would leave out names without a dot.
        EXPECT_EQ(filters[1].patterns, QStringList { u"*"_s });
    }
}

// Several folders go through the same chooser, in directory mode.
TEST_F(NativeFilePicker, SeveralFoldersComeBackInTheirOrder)
{
    // Deliberately not in alphabetical order, so a picker that sorted them would be noticed.
    fake->uris = { u"file:///tmp/b"_s, u"file:///tmp/a"_s };
    QObject context;
    QList<QUrl> folders;
    // The starting text shows that the callback ran: only a report without an error empties it.
    QString error = u"unset"_s;
    pickNativeFolders(&context, nullptr, u"Pick"_s, QUrl::fromLocalFile(u"/tmp"_s),
        [&](const QList<QUrl>& f, const QString& e) {
            folders = f;
            error = e;
        });
    EXPECT_EQ(folders, (QList<QUrl> { QUrl(u"file:///tmp/b"_s), QUrl(u"file:///tmp/a"_s) }));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(fake->method, u"OpenFile"_s);
    EXPECT_TRUE(fake->options.value(u"directory"_s).toBool());
    EXPECT_TRUE(fake->options.value(u"multiple"_s).toBool());
    EXPECT_EQ(fake->options.value(u"current_folder"_s).toByteArray(), QByteArray("/tmp\0", 5));
}

// At start-up the request service gets the desktop's pickers once the bus has
// answered that the portal is there, and none without a bus; a request of
// several folders then goes to the portal and its answer to the requester.
TEST_F(NativeFilePicker, TheStartUpGivesTheRequestServiceThePortalsPickersOnlyWhenThereIsOne)
{
    const struct {
        const char* name;
        bool bus;
    } cases[] = { { "the portal on the session bus", true }, { "no session bus", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are cleared for the case without a bus, because with no address set the
        // bus library can still look for a socket in the runtime directory.
        const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (!c.bus) {
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
            qunsetenv("XDG_RUNTIME_DIR");
        }
        vorlane::UiRequestService requests;
        vorlane::ui::installNativeFolderPicker(requests);
        EXPECT_FALSE(requests.nativeFolderPickerAvailable()) << "not before the bus has answered";
        // The pool's answer, once in, is a call queued to this thread.
        QThreadPool::globalInstance()->waitForDone();
        // The pool has finished by now, so its call is already queued here and one delivery is
        // enough.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(requests.nativeFolderPickerAvailable(), c.bus);
        EXPECT_EQ(requests.nativeFilePickerAvailable(), c.bus);
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        // Restored only if it was set before; putting back a null value would leave an empty
        // variable where there was none.
        if (!runtime.isNull())
            qputenv("XDG_RUNTIME_DIR", runtime);
        if (!c.bus)
            continue;

        fake->method.clear();
        fake->uris = { u"file:///tmp/b"_s, u"file:///tmp/a"_s };
        QStringList chosen { u"unset"_s };
        vorlane::FileRequest request;
        request.title = vorlane::LocalizedText(u"Pick charts"_s);
        request.startPath = u"/tmp"_s;
        request.selectFolder = true;
        const QString id = requests.requestFiles(request, [&](const QStringList& paths) { chosen = paths; });
        requests.openNativeFolders(id, nullptr);
        // Waits at most 500 times 10 ms, about five seconds, and stops as soon as the callback
        // replaces the starting value. Events must be processed here for the answer to arrive.
        for (int i = 0; i < 500 && chosen == QStringList { u"unset"_s }; ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        EXPECT_EQ(fake->method, u"OpenFile"_s);
        EXPECT_EQ(fake->title, u"Pick charts"_s);
        EXPECT_TRUE(fake->options.value(u"directory"_s).toBool());
        EXPECT_TRUE(fake->options.value(u"multiple"_s).toBool());
        // The requester gets local paths, not the file URLs the portal sent, in the same order.
        EXPECT_EQ(chosen, (QStringList { u"/tmp/b"_s, u"/tmp/a"_s }));
    }
}

// An owner that goes away while the dialog is open closes the dialog, and the
// picker returns without reporting anything.
TEST_F(NativeFilePicker, AnOwnerGoneDuringTheDialogClosesItAndHearsNothing)
{
    fake->silent = true;
    auto* owner = new QObject;
    // The picker call below blocks this function, so the timer can fire only because the picker
    // runs an event loop while it waits.
    QTimer::singleShot(100, [owner] { delete owner; });
    int calls = 0;
    pickNativeFolders(owner, nullptr, u"Pick"_s, QUrl::fromLocalFile(u"/tmp"_s),
        [&](const QList<QUrl>&, const QString&) { ++calls; });
    EXPECT_EQ(calls, 0);
    // Close travels over the bus to another thread and may arrive after the picker has returned,
    // hence the wait of up to about five seconds.
    for (int i = 0; i < 500 && fake->request.closes == 0; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_EQ(fake->request.closes, 1);
}

} // namespace

#include "NativeFilePickerTest.moc"
