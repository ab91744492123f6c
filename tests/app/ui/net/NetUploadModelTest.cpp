// The upload view model over the real net stack and our local chart service:
// the account (with a real keyring on a private bus), the queue from real
// chart folders, and uploads, real ones and ones whose items the test drives.
#include "app/services/jobs/ErrorObject.h"
#include "app/services/jobs/JobRegistry.h"
#include "app/services/jobs/JobStates.h"
#include "app/services/json/JsonObjectFile.h"
#include "app/services/json/NetConfigFile.h"
#include "app/services/net/NetConfig.h"
#include "app/services/net/NetCredentials.h"
#include "app/services/net/NetService.h"
#include "app/services/requests/UiRequestService.h"
#include "app/ui/net/NetErrorText.h"
#include "app/ui/net/NetUploadModel.h"
#include "common/Logging.h"
#include "net/NetHttpTransport.h"
#include "net/NetProvider.h"

#include "../../../net/NetTestSupport.h"
#include "services/net/ForwardingNetEngine.h"
#include "services/net/ScriptedNetEngine.h"
#include "support/LocalChartService.h"
#include "support/PrivateKeyring.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vorlane;
using namespace vorlane::test;
using namespace Qt::StringLiterals;

namespace {

using ui::NetUploadModel;

const QString kPassword = u"pässwörd"_s;

bool waitUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The upload switch of "config.json", read once per process: set before the
// first model or page host of a case.
void setUploadSwitch(bool on)
{
    const QString path = configFileBesidePreferences(u"config.json"_s);
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(writeJsonObjectFile(path, QJsonObject { { u"net_config"_s, on } }));
}

// A folder the scan accepts: a chart, a track and a background image.
void chartFolder(const QString& folder)
{
    writeFileBytes(folder + u"/maidata.txt"_s, "&title=" + QFileInfo(folder).fileName().toUtf8() + "\n");
    writeFileBytes(folder + u"/track.mp3"_s, QByteArray(4000, 't'));
    writeFileBytes(folder + u"/bg.jpg"_s, QByteArray(700, 'i'));
}

// The real provider, whose sign-ins can be held back and whose uploads the
// test can drive item by item instead of sending them.
class SteeredEngine : public ForwardingNetEngine {
public:
    using ForwardingNetEngine::ForwardingNetEngine;

    bool holdLogins = false;
    bool holdScans = false;
    bool scriptUploads = false;
    std::vector<ScriptedNetEngine::TaskPtr> uploads;
    std::vector<ScriptedNetEngine::TaskPtr> scans;
    std::vector<net::NetTaskRequest> uploadRequests;
    // Sees each item event of a real upload before the model does.
    std::function<void(const net::NetTaskEvent&)> onUploadEvent;

    net::NetTaskCancelFunction execute(
        net::NetTaskRequest request, net::NetTaskEventCallback onEvent, net::NetTaskResultCallback onResult) override
    {
        if (request.operation == u"net.uploads.create") {
            uploadRequests.push_back(request);
            if (onUploadEvent && !scriptUploads)
                onEvent = [this, forward = std::move(onEvent)](net::NetTaskEvent event) {
                    onUploadEvent(event);
                    forward(std::move(event));
                };
        }
        const bool held = (holdLogins && request.operation == u"net.accounts.login")
            || (holdScans && request.operation == u"net.uploads.scan")
            || (scriptUploads && request.operation == u"net.uploads.create");
        if (!held)
            return m_inner.execute(std::move(request), std::move(onEvent), std::move(onResult));
        const QString operation = request.operation;
        auto task = std::make_shared<ScriptedNetEngine::Task>(
            ScriptedNetEngine::Task { std::move(request), std::move(onEvent), std::move(onResult) });
        if (operation == u"net.uploads.create")
            uploads.push_back(task);
        else if (operation == u"net.uploads.scan")
            scans.push_back(task);
        else
            logins.push_back(task);
        const std::weak_ptr<ScriptedNetEngine::Task> weak = task;
        return [weak] {
            if (const auto t = weak.lock())
                ScriptedNetEngine::finish(t, { QJsonValue(), makeErrorObject(u"job.cancelled"_s, {}, false), false });
        };
    }
    size_t heldLogins() const { return logins.size(); }

private:
    std::vector<ScriptedNetEngine::TaskPtr> logins;
};

// The whole stack the program runs, against our local chart service.
struct UploadStack {
    const ScopedCatalogue english;
    LocalChartService service;
    net::NetHttpTransport transport;
    std::unique_ptr<net::NetProvider> provider;
    std::unique_ptr<SteeredEngine> engine;
    JobRegistry registry;
    std::unique_ptr<NetService> netService;
    UiRequestService requests;
    std::unique_ptr<NetUploadModel> model;
    QTemporaryDir top;
    QString root;

    explicit UploadStack(const QStringList& folders = {})
    {
        EXPECT_TRUE(proxiesCleared);
        EXPECT_TRUE(service.start());
        service.addAccount(u"bob"_s, kPassword);
        provider = std::make_unique<net::NetProvider>(transport, nullptr, service.baseUrl());
        engine = std::make_unique<SteeredEngine>(*provider);
        netService = std::make_unique<NetService>(registry, *engine);
        model = std::make_unique<NetUploadModel>(netService.get(), requests);
        root = QDir::cleanPath(top.filePath(u"charts"_s));
        QDir().mkpath(root);
        for (const QString& name : folders)
            chartFolder(root + u'/' + name);
    }
    ~UploadStack()
    {
        registry.cancelAll();
        model.reset();
        registry.cancelAll();
    }

    bool signIn(const QString& username = u"bob"_s, const QString& password = kPassword)
    {
        model->setUsername(username);
        model->setPassword(password);
        model->login();
        return waitUntil([this] { return !model->busy(); }) && model->loggedIn();
    }
    bool scan()
    {
        model->setRootDirectory(root);
        model->addDirectory();
        return model->busy() && waitUntil([this] { return !model->busy(); });
    }
    QStringList column(int role) const
    {
        QStringList values;
        for (int row = 0; row < model->rowCount(); ++row)
            values << model->data(model->index(row), role).toString();
        return values;
    }
    QStringList names() const { return column(NetUploadModel::DisplayNameRole); }
    void select(const QStringList& folders)
    {
        for (const QString& name : folders)
            model->selectRow(int(names().indexOf(name)));
    }
    int loginPosts() const { return int(service.requestsTo("/account/Login").size()); }
    int uploadPosts() const { return int(service.requestsTo("/maichart/upload").size()); }
    // The log lines without their time prefix.
    QStringList lines() const
    {
        QStringList texts;
        static const QRegularExpression stamp(u"^\\d\\d:\\d\\d:\\d\\d  "_s);
        for (QString line : model->logLines())
            texts << line.remove(stamp);
        return texts;
    }
    QJsonObject newestJob() const { return registry.listJobs(u"desktop"_s).first().toObject(); }
};

} // namespace

TEST(NetUploadModel, WithoutAServiceEveryCallIsUnavailable)
{
    const ScopedCatalogue english;
    UiRequestService requests;
    NetUploadModel model(nullptr, requests);
    const QHash<int, QByteArray> roles = model.roleNames();
    EXPECT_EQ(roles.size(), 5);
    EXPECT_EQ(roles.value(257), "displayName");
    EXPECT_EQ(roles.value(258), "fileNames");
    EXPECT_EQ(roles.value(259), "path");
    EXPECT_EQ(roles.value(260), "itemState");
    EXPECT_EQ(roles.value(261), "selected");
    // The log text names the upload log file even while the log is empty.
    EXPECT_EQ(model.logText(),
        u"Upload log: %1\n"_s.arg(logging::channelLogPath(logging::LogChannel::NetUpload)));

    model.setUsername(u"bob"_s);
    model.setPassword(u"pw"_s);
    model.login();
    EXPECT_FALSE(model.busy());
    ASSERT_EQ(model.logLines().size(), 1);
    EXPECT_TRUE(model.logLines()[0].endsWith(u"  %1"_s.arg(u"The chart-sharing service is not available in this session. Restart Vorlane, then try again."_s))) << model.logLines()[0].toStdString();
    EXPECT_EQ(model.statusText(), u"The chart-sharing service is not available in this session. Restart Vorlane, then try again."_s);
    EXPECT_TRUE(model.statusIsError());
    EXPECT_FALSE(model.failureRetryable()) << "trying again changes nothing";
    const QStringList lines = model.logText().split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(u"Upload log: "_s));
    EXPECT_TRUE(QRegularExpression(u"^\\d\\d:\\d\\d:\\d\\d  The chart-sharing service is not available"_s).match(lines[1]).hasMatch());
}

// Remembered on a real keyring: a new model shows the account signed out and
// sends nothing; remember switched off keeps the sign-in and forgets the entry.
TEST(NetUploadModel, ARememberedAccountComesBackSignedOut)
{
    const PrivateKeyring keyring;
    VORLANE_ASSERT_KEYRING(keyring);
    setUploadSwitch(true);
    UploadStack s;
    ASSERT_TRUE(s.model->secureStorageAvailable());
    s.model->setRemember(true);
    EXPECT_TRUE(s.model->remember());
    EXPECT_EQ(netConfigValue(u"net_upload_remember_credentials"_s), QJsonValue(true));
    ASSERT_TRUE(s.signIn());
    EXPECT_EQ(s.model->password(), kPassword); // kept while remembering
    EXPECT_EQ(loadNetCredentials(u"desktop"_s).password, kPassword);
    for (const QString& line : s.model->logLines())
        EXPECT_FALSE(line.contains(kPassword)) << line.toStdString();

    const qsizetype requestsBefore = s.service.requests().size();
    {
        NetUploadModel again(s.netService.get(), s.requests);
        EXPECT_EQ(again.username(), u"bob"_s);
        EXPECT_EQ(again.password(), kPassword);
        EXPECT_TRUE(again.remember());
        EXPECT_FALSE(again.loggedIn());
        EXPECT_FALSE(again.busy());
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(s.service.requests().size(), requestsBefore);

    s.model->setRemember(false);
    EXPECT_TRUE(s.model->loggedIn());
    EXPECT_FALSE(s.model->remember());
    EXPECT_TRUE(loadNetCredentials(u"desktop"_s).username.isEmpty());
    EXPECT_EQ(netConfigValue(u"net_upload_remember_credentials"_s), QJsonValue(false));
}

TEST(NetUploadModel, WithTheSwitchOffNothingIsLoaded)
{
    const PrivateKeyring keyring;
    VORLANE_ASSERT_KEYRING(keyring);
    setUploadSwitch(false);
    ASSERT_TRUE(saveNetCredentials(u"desktop"_s, u"bob"_s, kPassword));
    ASSERT_TRUE(updateNetConfig({ { u"net_upload_remember_credentials"_s, true } }));
    UiRequestService requests;
    NetUploadModel model(nullptr, requests);
    EXPECT_TRUE(model.remember());
    EXPECT_TRUE(model.username().isEmpty());
    EXPECT_TRUE(model.password().isEmpty());
}

// No keyring on the bus: remembering cannot be switched on, and a login that
// asks for it still succeeds, says why nothing was stored and stores nothing.
TEST(NetUploadModel, WithoutAKeyringTheLoginSucceedsAndNothingIsStored)
{
    const ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=/nonexistent/vorlane-bus"));
    setUploadSwitch(true);
    ASSERT_TRUE(updateNetConfig({ { u"net_upload_remember_credentials"_s, true } }));
    UploadStack s;
    EXPECT_FALSE(s.model->secureStorageAvailable());
    EXPECT_TRUE(s.model->remember());
    ASSERT_TRUE(s.signIn());
    const QStringList lines = s.lines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList { u"Logged in as bob"_s,
        u"Your password could not be stored on this computer; enter it again next time."_s }));
    EXPECT_EQ(netConfigValue(u"net_upload_remember_credentials"_s), QJsonValue(false));
    EXPECT_TRUE(netConfigValue(u"net_upload_credentials"_s).isNull());

    // Switching remember on is refused; off is the only state.
    s.model->setRemember(false);
    EXPECT_FALSE(s.model->remember());
    s.model->setRemember(true);
    EXPECT_FALSE(s.model->remember());
}

TEST(NetUploadModel, SigningInAndOut)
{
    UploadStack s;
    // An empty user name asks for it, with the focus on its field; no job.
    QSignalSpy asked(s.model.get(), &NetUploadModel::signInRequested);
    s.model->setPassword(kPassword);
    s.model->login();
    EXPECT_FALSE(s.model->busy());
    EXPECT_EQ(s.model->statusText(), u"Enter your user name and password, then choose Log in."_s);
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked[0][0].toString(), u"username"_s);
    EXPECT_EQ(s.loginPosts(), 0);

    // A failed sign-in with remember off empties the password.
    EXPECT_FALSE(s.signIn(u"bob"_s, u"wrong"_s));
    EXPECT_TRUE(s.model->password().isEmpty());
    EXPECT_EQ(s.model->statusText(), u"The chart-sharing service did not accept the sign-in, or it has expired. Check your user name and password, then sign in again."_s);
    EXPECT_FALSE(s.model->failureRetryable()) << "the same password fails again";
    EXPECT_EQ(s.loginPosts(), 1);

    // A reply over the limit is the sign-in's own, not a chart too large to upload.
    LocalHttpServer::Response huge = reply(200, {});
    huge.generatedBytes = 16777217;
    s.service.scriptPathOnce("/account/Login", huge);
    EXPECT_FALSE(s.signIn());
    EXPECT_EQ(s.model->statusText(),
        u"The chart-sharing service sent a larger answer to the sign-in than Vorlane "
        u"accepts (16 MiB), so you are not signed in. Try again later."_s);
    EXPECT_EQ(s.loginPosts(), 2);

    // The same password written twice notifies once.
    QSignalSpy changed(s.model.get(), &NetUploadModel::changed);
    s.model->setPassword(kPassword);
    s.model->setPassword(kPassword);
    EXPECT_EQ(changed.count(), 1);

    s.model->login();
    EXPECT_EQ(s.model->statusText(), u"Signing in to Taviro Net..."_s);
    ASSERT_TRUE(waitUntil([&] { return !s.model->busy(); }));
    ASSERT_TRUE(s.model->loggedIn());
    EXPECT_EQ(s.model->statusText(), u"Logged in as bob"_s);
    EXPECT_TRUE(s.model->password().isEmpty()); // not remembered: gone after the sign-in

    // Signing in again signs out first.
    s.model->setPassword(kPassword); // also signs out
    EXPECT_FALSE(s.model->loggedIn());
    EXPECT_EQ(s.lines().last(), u"Logged out"_s);
    ASSERT_TRUE(s.signIn());
    const qsizetype before = s.model->logLines().size();
    s.model->setPassword(kPassword);
    s.model->login();
    ASSERT_TRUE(waitUntil([&] { return !s.model->busy(); }));
    EXPECT_EQ(s.lines().mid(before),
        (QStringList { u"Logged out"_s, u"Signing in to Taviro Net..."_s, u"Logged in as bob"_s }));
    EXPECT_TRUE(s.model->loggedIn());

    s.model->logout();
    EXPECT_FALSE(s.model->loggedIn());
    EXPECT_EQ(s.model->statusText(), u"Logged out"_s);
    s.model->setUsername(u"alice"_s);
    EXPECT_EQ(s.model->username(), u"alice"_s);
    for (const QString& line : s.model->logLines())
        EXPECT_FALSE(line.contains(kPassword)) << line.toStdString();
}

// While a job runs every write and command but `cancel` is ignored without a signal.
TEST(NetUploadModel, EveryWriteIsIgnoredWhileBusy)
{
    UploadStack s({ u"A"_s, u"B"_s });
    ASSERT_TRUE(s.scan());
    ASSERT_EQ(s.names(), (QStringList { u"A"_s, u"B"_s }));
    s.model->setUsername(u"bob"_s);
    s.model->setPassword(kPassword);
    s.engine->holdLogins = true;
    s.model->login();
    ASSERT_TRUE(s.model->busy());
    ASSERT_TRUE(waitUntil([&] { return s.engine->heldLogins() == 1; }));

    QSignalSpy changed(s.model.get(), &NetUploadModel::changed);
    QSignalSpy reset(s.model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy data(s.model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy files(&s.requests, &UiRequestService::fileRequested);
    const QString rootBefore = s.model->rootDirectory();
    s.model->setUsername(u"alice"_s);
    s.model->setPassword(u"other"_s);
    s.model->setRemember(true);
    s.model->setRootDirectory(u"/elsewhere"_s);
    s.model->browse();
    s.model->addDirectory();
    s.model->selectRow(0);
    s.model->startRowDrag(1);
    s.model->moveSelected(1);
    s.model->moveSelectedTo(2);
    s.model->removeSelected();
    s.model->clearQueue();
    s.model->login();
    s.model->logout();
    s.model->upload();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(data.count(), 0);
    EXPECT_EQ(files.count(), 0);
    EXPECT_EQ(s.model->username(), u"bob"_s);
    EXPECT_EQ(s.model->password(), kPassword);
    EXPECT_FALSE(s.model->remember());
    EXPECT_EQ(s.model->rootDirectory(), rootBefore);
    EXPECT_EQ(s.model->resultCount(), 2);
    EXPECT_EQ(s.engine->uploadRequests.size(), 0u);

    // Cancel is not held back: with remember off it drops the password at once.
    s.model->cancel();
    EXPECT_TRUE(s.model->password().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !s.model->busy(); }));
    EXPECT_FALSE(s.model->loggedIn());
    EXPECT_EQ(s.model->statusText(), u"The task was canceled."_s);
    EXPECT_EQ(s.loginPosts(), 0);
}

// Uploading without an account asks for the sign-in first, with the focus on
// Log in, and sends nothing; with the service out of reach the sign-in says so
// and may be retried, but the password went with it: Retry asks for it, and
// once it is typed again the upload signs in and goes on.
TEST(NetUploadModel, UploadingSignedOutAsksForTheSignInAndOfflineItCanBeRetried)
{
    UploadStack s({ u"A"_s });
    ASSERT_TRUE(s.scan());
    QSignalSpy asked(s.model.get(), &NetUploadModel::signInRequested);
    s.model->upload();
    EXPECT_FALSE(s.model->busy());
    const QString signInFirst
        = u"Sign in first: enter your user name and password, then choose Log in. The queue is uploaded after the sign-in."_s;
    EXPECT_EQ(s.model->statusText(), signInFirst);
    EXPECT_TRUE(s.model->statusIsError());
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked[0][0].toString(), u"login"_s);
    EXPECT_EQ(s.loginPosts(), 0);
    EXPECT_EQ(s.engine->uploadRequests.size(), 0u);

    const quint16 port = s.service.server().port();
    s.service.server().close();
    s.model->setUsername(u"bob"_s);
    s.model->setPassword(kPassword);
    s.model->upload();
    ASSERT_TRUE(waitUntil([&] { return !s.model->busy(); }));
    EXPECT_FALSE(s.model->loggedIn());
    EXPECT_EQ(s.model->statusText(),
        u"Could not reach the chart-sharing service. Check your network connection, then try again."_s);
    EXPECT_TRUE(s.model->statusIsError());
    EXPECT_TRUE(s.model->failureRetryable());
    EXPECT_TRUE(s.model->password().isEmpty()) << "not remembered: gone with the failed sign-in";

    ASSERT_TRUE(s.service.server().listen(QHostAddress::LocalHost, port));
    s.model->retryFailed();
    EXPECT_FALSE(s.model->busy());
    EXPECT_EQ(s.loginPosts(), 0);
    EXPECT_EQ(s.model->statusText(), signInFirst);
    ASSERT_EQ(asked.count(), 2);
    EXPECT_EQ(asked[1][0].toString(), u"password"_s);
    EXPECT_FALSE(s.model->failureRetryable());

    s.model->setPassword(kPassword);
    s.model->upload();
    ASSERT_TRUE(waitUntil([&] { return s.model->loggedIn() && !s.engine->uploadRequests.empty(); }))
        << s.model->statusText().toStdString();
    EXPECT_EQ(s.loginPosts(), 1);
    EXPECT_FALSE(s.model->statusIsError());
    EXPECT_TRUE(s.model->password().isEmpty()) << "gone again after the sign-in";
    EXPECT_EQ(loadNetCredentials(u"desktop"_s).password, QString()) << "nothing stored with remember off";
    for (const QString& line : s.model->logLines())
        EXPECT_FALSE(line.contains(kPassword)) << line.toStdString();
    EXPECT_FALSE(readFileBytes(logging::channelLogPath(logging::LogChannel::NetUpload)).contains(kPassword.toUtf8()));
}

// With remember off, a sign-in that failed offline keeps no password for Retry,
// whatever follows it: Retry posts nothing and asks for the password, with the
// focus on its field. A wrong password offers no Retry at all.
TEST(NetUploadModel, RetryingASignInThatFailedOfflineAsksForThePassword)
{
    UploadStack s;
    const quint16 port = s.service.server().port();
    const auto failOffline = [&] {
        s.service.server().close();
        s.model->setUsername(u"bob"_s);
        s.model->setPassword(kPassword);
        s.model->login();
        ASSERT_TRUE(waitUntil([&] { return !s.model->busy(); }));
        ASSERT_TRUE(s.model->failureRetryable());
        EXPECT_TRUE(s.model->password().isEmpty());
        ASSERT_TRUE(s.service.server().listen(QHostAddress::LocalHost, port));
    };
    QSignalSpy asked(s.model.get(), &NetUploadModel::signInRequested);
    const struct {
        const char* what;
        std::function<void()> between;
    } cases[] = {
        { "nothing", [] {} },
        { "another user name",
            [&] {
                s.model->setUsername(u"alice"_s);
                s.model->setUsername(u"bob"_s);
            } },
        { "a cancel", [&] { s.model->cancel(); } },
    };
    for (const auto& c : cases) {
        failOffline();
        c.between();
        const int before = int(asked.count());
        const int posts = s.loginPosts();
        s.model->retryFailed();
        EXPECT_FALSE(s.model->busy()) << c.what;
        EXPECT_EQ(s.loginPosts(), posts) << c.what;
        EXPECT_EQ(s.model->statusText(), u"Enter your user name and password, then choose Log in."_s) << c.what;
        ASSERT_EQ(asked.count(), before + 1) << c.what;
        EXPECT_EQ(asked.last()[0].toString(), u"password"_s) << c.what;
        EXPECT_TRUE(s.model->password().isEmpty()) << c.what;
    }

    // A wrong password is not worth a retry.
    EXPECT_FALSE(s.signIn(u"bob"_s, u"wrong"_s));
    EXPECT_FALSE(s.model->failureRetryable());
}

TEST(NetUploadModel, ScansAppendOnlyNewFoldersAndRejectionsOnlyLog)
{
    UploadStack s({ u"A"_s, u"B"_s });
    QSignalSpy changed(s.model.get(), &NetUploadModel::changed);
    s.model->setRootDirectory(u"  "_s + QDir::toNativeSeparators(s.root) + u"/./  "_s);
    s.model->setRootDirectory(s.root);
    EXPECT_EQ(changed.count(), 2); // the same value writes and notifies again
    EXPECT_EQ(s.model->rootDirectory(), s.root);
    EXPECT_EQ(netConfigValue(u"last_net_batch_upload_dir"_s).toString(), s.root);

    // The folder picker is asked for a folder, titled and started at the root.
    QSignalSpy files(&s.requests, &UiRequestService::fileRequested);
    s.model->browse();
    ASSERT_EQ(files.count(), 1);
    const QVariantMap picker = files[0][1].toMap();
    EXPECT_EQ(picker.value(u"title"_s).toString(), u"Chart root directory"_s);
    EXPECT_EQ(picker.value(u"selectFolder"_s).toBool(), true);
    s.requests.submitFileResult(files[0][0].toString(), QUrl::fromLocalFile(s.root + u"/A"_s));
    EXPECT_EQ(s.model->rootDirectory(), s.root + u"/A"_s);

    writeFileBytes(s.root + u"/Broken/maidata.txt"_s, "&title=x\n");
    ASSERT_TRUE(s.scan());
    EXPECT_EQ(s.names(), (QStringList { u"A"_s, u"B"_s }));
    EXPECT_EQ(s.column(NetUploadModel::PathRole), (QStringList { s.root + u"/A"_s, s.root + u"/B"_s }));
    EXPECT_EQ(s.column(NetUploadModel::FileNamesRole)[0], u"maidata.txt\nbg.jpg\ntrack.mp3"_s);
    EXPECT_EQ(s.column(NetUploadModel::ItemStateRole), (QStringList { u"Pending upload"_s, u"Pending upload"_s }));
    // The status counts what was added and what was skipped, and why.
    const QString skipped = u"Added 2 chart folder(s) and skipped 1: 1 with no background image (bg.jpg, bg.jpeg or "
                            u"bg.png); 1 with no track.mp3. 2 charts in queue."_s;
    EXPECT_EQ(s.model->statusText(), skipped);
    // The skipped folder is a line with no time, after the count.
    const QString broken = u"Broken  Skipped: no background image (bg.jpg, bg.jpeg or bg.png), no track.mp3"_s;
    EXPECT_EQ(s.model->logLines().last(), broken);
    EXPECT_EQ(s.lines().mid(s.lines().size() - 3), (QStringList { u"Scanning chart folders…"_s, skipped, broken }));

    // Selection follows the rows; a second click deselects.
    s.model->selectRow(1);
    s.model->selectRow(0);
    s.model->selectRow(0);
    EXPECT_EQ(s.column(NetUploadModel::SelectedRole), (QStringList { u"false"_s, u"true"_s }));

    // A second scan keeps the rows and appends only the new folder.
    chartFolder(s.root + u"/C"_s);
    ASSERT_TRUE(s.scan());
    EXPECT_EQ(s.names(), (QStringList { u"A"_s, u"B"_s, u"C"_s }));
    EXPECT_EQ(s.column(NetUploadModel::SelectedRole), (QStringList { u"false"_s, u"true"_s, u"false"_s }));
    EXPECT_TRUE(s.model->statusText().startsWith(u"Added 1 chart folder(s) and skipped 1: "_s));
    EXPECT_TRUE(s.model->statusText().endsWith(u" 3 charts in queue."_s));

    QSignalSpy reset(s.model.get(), &QAbstractItemModel::modelReset);
    changed.clear();
    s.model->clearQueue();
    EXPECT_EQ(s.model->resultCount(), 0);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    // No plan is left: the next scan starts afresh.
    ASSERT_TRUE(s.scan());
    EXPECT_EQ(s.names(), (QStringList { u"A"_s, u"B"_s, u"C"_s }));
    EXPECT_EQ(s.column(NetUploadModel::SelectedRole), (QStringList { u"false"_s, u"false"_s, u"false"_s }));

    // An empty root folder or one that is not there asks for one.
    for (const QString& root : { QString(), s.root + u"/missing"_s }) {
        s.model->setRootDirectory(root);
        s.model->addDirectory();
        EXPECT_FALSE(s.model->busy());
        EXPECT_EQ(s.model->statusText(),
            u"Choose an existing chart root folder first: type its path or use the folder button."_s);
        EXPECT_TRUE(s.model->statusIsError());
    }
}

// A scan that fails for a passing reason can be tried again and then fills
// the queue; one that fails for good offers no retry.
TEST(NetUploadModel, AFailedScanIsRetriedOnlyWhenItsReasonPasses)
{
    UploadStack s({ u"A"_s, u"B"_s });
    s.engine->holdScans = true;
    s.model->setRootDirectory(s.root);
    const auto failScan = [&s](const QString& code, bool retryable) {
        const size_t started = s.engine->scans.size();
        s.model->addDirectory();
        ASSERT_TRUE(waitUntil([&s, started] { return s.engine->scans.size() > started; }));
        ScriptedNetEngine::finish(
            s.engine->scans.back(), { QJsonValue(), makeErrorObject(code, {}, retryable), false });
        ASSERT_TRUE(waitUntil([&s] { return !s.model->busy(); }));
        EXPECT_EQ(s.model->resultCount(), 0);
        EXPECT_TRUE(s.model->statusIsError());
        EXPECT_EQ(s.model->statusText(), ui::netErrorSentence(code));
    };

    failScan(u"query.expired"_s, true);
    ASSERT_EQ(s.engine->scans.size(), 1u);
    EXPECT_TRUE(s.model->failureRetryable());
    s.engine->holdScans = false;
    s.model->retryFailed();
    EXPECT_TRUE(s.model->busy());
    ASSERT_TRUE(waitUntil([&s] { return !s.model->busy(); }));
    EXPECT_EQ(s.names(), (QStringList { u"A"_s, u"B"_s }));
    EXPECT_FALSE(s.model->statusIsError());
    EXPECT_FALSE(s.model->failureRetryable());

    s.model->clearQueue();
    s.engine->holdScans = true;
    failScan(u"permission.denied"_s, false);
    ASSERT_EQ(s.engine->scans.size(), 2u);
    EXPECT_FALSE(s.model->failureRetryable());
    s.model->retryFailed();
    EXPECT_FALSE(s.model->busy());
    EXPECT_EQ(s.engine->scans.size(), 2u) << "nothing is scanned again";
}

TEST(NetUploadModel, MovingSelectedRows)
{
    UploadStack s({ u"A"_s, u"B"_s, u"C"_s, u"D"_s });
    QSignalSpy changed(s.model.get(), &NetUploadModel::changed);
    QSignalSpy reset(s.model.get(), &QAbstractItemModel::modelReset);
    const auto prepare = [&](const QStringList& rows, const QStringList& selected) {
        s.model->clearQueue();
        for (const QString& name : { u"A"_s, u"B"_s, u"C"_s, u"D"_s })
            QDir(s.root + u'/' + name).removeRecursively();
        for (const QString& name : rows)
            chartFolder(s.root + u'/' + name);
        ASSERT_TRUE(s.scan());
        ASSERT_EQ(s.names(), rows);
        s.select(selected);
        changed.clear();
        reset.clear();
    };

    const struct {
        QStringList rows;
        QStringList selected;
        int direction;
        QStringList expected;
        int resets;
    } moves[] = {
        { { u"A"_s, u"B"_s, u"C"_s, u"D"_s }, { u"B"_s, u"C"_s }, -1, { u"B"_s, u"C"_s, u"A"_s, u"D"_s }, 1 },
        { { u"A"_s, u"B"_s, u"C"_s, u"D"_s }, { u"B"_s, u"C"_s }, 1, { u"A"_s, u"D"_s, u"B"_s, u"C"_s }, 1 },
        { { u"A"_s, u"B"_s, u"C"_s }, { u"A"_s, u"B"_s }, -1, { u"A"_s, u"B"_s, u"C"_s }, 1 },
        { { u"A"_s, u"B"_s, u"C"_s, u"D"_s }, { u"A"_s, u"C"_s }, 1, { u"B"_s, u"A"_s, u"D"_s, u"C"_s }, 1 },
        { { u"A"_s, u"B"_s, u"C"_s }, { u"B"_s }, 0, { u"A"_s, u"B"_s, u"C"_s }, 0 },
        { { u"A"_s, u"B"_s, u"C"_s }, { u"B"_s }, 2, { u"A"_s, u"B"_s, u"C"_s }, 0 },
    };
    for (const auto& m : moves) {
        prepare(m.rows, m.selected);
        s.model->moveSelected(m.direction);
        EXPECT_EQ(s.names(), m.expected) << m.direction << " " << m.selected.join(u',').toStdString();
        EXPECT_EQ(reset.count(), m.resets);
        EXPECT_EQ(changed.count(), 0);
    }

    // Drops: the selection lands before the row that stood at the index.
    const struct {
        int row;
        QStringList expected;
        int resets;
    } drops[] = {
        { 3, { u"A"_s, u"C"_s, u"B"_s, u"D"_s }, 1 },
        { 4, { u"A"_s, u"C"_s, u"D"_s, u"B"_s }, 1 },
        { 0, { u"B"_s, u"A"_s, u"C"_s, u"D"_s }, 1 },
        { 1, { u"A"_s, u"B"_s, u"C"_s, u"D"_s }, 1 }, // unchanged, still reset
        { 5, { u"A"_s, u"B"_s, u"C"_s, u"D"_s }, 0 },
        { -1, { u"A"_s, u"B"_s, u"C"_s, u"D"_s }, 0 },
    };
    for (const auto& d : drops) {
        prepare({ u"A"_s, u"B"_s, u"C"_s, u"D"_s }, { u"B"_s });
        s.model->moveSelectedTo(d.row);
        EXPECT_EQ(s.names(), d.expected) << d.row;
        EXPECT_EQ(reset.count(), d.resets) << d.row;
        EXPECT_EQ(changed.count(), 0);
    }
    // Nothing selected: nothing to drop.
    prepare({ u"A"_s, u"B"_s, u"C"_s, u"D"_s }, {});
    s.model->moveSelectedTo(0);
    EXPECT_EQ(reset.count(), 0);

    // A drag from an unselected row selects only it; from a selected row it keeps the selection.
    prepare({ u"A"_s, u"B"_s, u"C"_s, u"D"_s }, { u"A"_s, u"C"_s });
    QSignalSpy data(s.model.get(), &QAbstractItemModel::dataChanged);
    s.model->startRowDrag(2);
    EXPECT_EQ(data.count(), 0);
    EXPECT_EQ(s.column(NetUploadModel::SelectedRole), (QStringList { u"true"_s, u"false"_s, u"true"_s, u"false"_s }));
    s.model->startRowDrag(1);
    EXPECT_EQ(s.column(NetUploadModel::SelectedRole), (QStringList { u"false"_s, u"true"_s, u"false"_s, u"false"_s }));
    ASSERT_EQ(data.count(), 1);
    EXPECT_EQ(data[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(data[0][1].toModelIndex().row(), 3);
    EXPECT_EQ(data[0][2].value<QList<int>>(), QList<int> { NetUploadModel::SelectedRole });

    // Removing resets and notifies, also with nothing selected.
    prepare({ u"A"_s, u"B"_s, u"C"_s, u"D"_s }, {});
    s.model->removeSelected();
    EXPECT_EQ(s.names().size(), 4);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    s.select({ u"B"_s, u"D"_s });
    s.model->removeSelected();
    EXPECT_EQ(s.names(), (QStringList { u"A"_s, u"C"_s }));
    EXPECT_EQ(s.column(NetUploadModel::SelectedRole), (QStringList { u"false"_s, u"false"_s }));
}

// Two folders, signed out: the upload signs in first, goes on by itself, waits
// the service's spacing once and uploads both. The upload log file the view
// names holds the client's own phase lines, none of the view's lines.
TEST(NetUploadModel, AQueueUploadsEndToEndAfterTheSignInItWaitedFor)
{
    UploadStack s({ u"Alpha"_s, u"Beta"_s });
    ASSERT_TRUE(s.scan());
    s.model->setUsername(u"bob"_s);
    s.model->setPassword(kPassword);
    s.model->upload();
    EXPECT_TRUE(s.model->busy());
    EXPECT_FALSE(s.model->loggedIn());
    ASSERT_TRUE(waitUntil([&] { return s.model->loggedIn(); }));
    ASSERT_TRUE(waitUntil([&] { return s.model->statusText().startsWith(u"Upload complete"_s); }, 30000))
        << s.model->statusText().toStdString();
    EXPECT_FALSE(s.model->busy());
    EXPECT_EQ(s.column(NetUploadModel::ItemStateRole), (QStringList { u"Uploaded"_s, u"Uploaded"_s }));
    EXPECT_EQ(s.model->statusText(), u"Upload complete: 2 succeeded, 0 failed, 0 awaiting confirmation"_s);
    EXPECT_EQ(s.lines().last(), u"Upload complete: 2 succeeded, 0 failed, 0 awaiting confirmation"_s);
    EXPECT_DOUBLE_EQ(s.model->progress(), 1.0);
    EXPECT_FALSE(s.model->retryAvailable());
    ASSERT_EQ(s.service.uploads().size(), 2);
    EXPECT_EQ(s.service.uploads()[0].username, u"bob"_s);
    // The spacing before the second upload counted down on one line.
    EXPECT_EQ(s.lines().filter(u"Next upload starts in"_s).size(), 1) << s.lines().join(u'\n').toStdString();
    EXPECT_EQ(s.lines().filter(u"Beta  Next upload starts in"_s).size(), 1);

    const QStringList fileLines
        = QString::fromUtf8(readFileBytes(logging::channelLogPath(logging::LogChannel::NetUpload)))
              .split(u'\n', Qt::SkipEmptyParts);
    EXPECT_FALSE(fileLines.isEmpty());
    static const QRegularExpression phaseLine(
        u"^\\S+ INFO \\[net_upload\\] phase=\\S+ item=\\S* status=-?\\d+ code=\\S*$"_s);
    for (const QString& line : fileLines)
        EXPECT_TRUE(phaseLine.match(line).hasMatch()) << line.toStdString();

    // Nothing is left to send: no request and no line.
    const qsizetype lines = s.model->logLines().size();
    s.model->upload();
    EXPECT_FALSE(s.model->busy());
    EXPECT_EQ(s.model->logLines().size(), lines);
    EXPECT_EQ(s.engine->uploadRequests.size(), 1u);
}

// Item states, countdowns, progress and the end of a job, from item events the test sends.
TEST(NetUploadModel, UploadItemTracking)
{
    UploadStack s({ u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s });
    ASSERT_TRUE(s.signIn());
    ASSERT_TRUE(s.scan());
    s.engine->scriptUploads = true;
    s.model->upload();
    ASSERT_TRUE(s.model->busy());
    EXPECT_EQ(s.model->statusText(), u"Uploading..."_s);
    ASSERT_TRUE(waitUntil([&] { return s.engine->uploads.size() == 1; }));
    const ScriptedNetEngine::TaskPtr task = s.engine->uploads[0];
    const auto send = [&](int item, const QString& state, const QString& phase, const QJsonObject& error = {},
                          const QJsonObject& details = {}) {
        ScriptedNetEngine::event(task, net::NetTaskEvent { item, state, phase, error, details, {} });
    };
    const auto retryAt = [](const QDateTime& at) {
        return QJsonObject { { u"retryAt"_s, at.toString(Qt::ISODateWithMs) } };
    };
    const auto retryIn = [&](qint64 ms) { return retryAt(QDateTime::currentDateTimeUtc().addMSecs(ms)); };
    const auto state = [&](int row) { return s.column(NetUploadModel::ItemStateRole)[row]; };
    // The seconds a countdown shows, and those left until `at` as seen at `now`, rounded up.
    const auto shownSeconds = [&](int row) {
        static const QRegularExpression seconds(u"(\\d+) s$"_s);
        const QRegularExpressionMatch match = seconds.match(state(row));
        return match.hasMatch() ? match.captured(1).toLongLong() : -1;
    };
    const auto secondsLeft = [](const QDateTime& at, const QDateTime& now) {
        return std::max<qint64>(0, (now.msecsTo(at) + 999) / 1000);
    };
    // Serves events until the row's countdown shows fewer than `below` seconds
    // and returns them. The tick that changed the text ran between the last two
    // looks, so the text must hold the seconds left at some moment between them.
    const auto nextTick = [&](int row, const QDateTime& at, qint64 below) -> qint64 {
        const QDeadlineTimer deadline(10000);
        QDateTime lookedAt = QDateTime::currentDateTimeUtc();
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const QDateTime now = QDateTime::currentDateTimeUtc();
            const qint64 shown = shownSeconds(row);
            if (shown >= 0 && shown < below) {
                EXPECT_LE(shown, secondsLeft(at, lookedAt)) << state(row).toStdString();
                EXPECT_GE(shown, secondsLeft(at, now)) << state(row).toStdString();
                return shown;
            }
            lookedAt = now;
        }
        ADD_FAILURE() << "the countdown stayed at " << state(row).toStdString();
        return -1;
    };
    QTimer* countdown = s.model->findChild<QTimer*>(u"countdownTimer"_s);
    ASSERT_NE(countdown, nullptr);

    // One finished, one at half of its bytes, three pending: (1 + 0.5) / 5.
    send(-1, u"running"_s, u"upload"_s);
    send(0, u"running"_s, u"upload"_s);
    send(0, u"succeeded"_s, u"complete"_s);
    send(1, u"running"_s, u"upload"_s, {}, { { u"bytesReceived"_s, u"2500"_s }, { u"bytesTotal"_s, u"5000"_s } });
    EXPECT_DOUBLE_EQ(s.model->progress(), 0.3);
    EXPECT_EQ(state(0), u"Uploaded"_s);
    EXPECT_EQ(state(1), u"Uploading..."_s);
    EXPECT_EQ(state(2), u"Pending upload"_s);
    EXPECT_FALSE(countdown->isActive());

    // A rate limit of 60 s counts down on a single line, each tick showing the
    // seconds then left (a loaded machine may serve a tick late and skip one).
    const qsizetype before = s.model->logLines().size();
    const QDateTime rateLimitEnds = QDateTime::currentDateTimeUtc().addMSecs(60000);
    send(1, u"retry_wait"_s, u"upload_retry"_s, makeErrorObject(u"upstream.rate_limited"_s, {}, true),
        retryAt(rateLimitEnds));
    const qint64 first = shownSeconds(1);
    EXPECT_EQ(state(1), u"Rate limited; retrying in %1 s"_s.arg(first));
    EXPECT_LE(first, 60);
    EXPECT_GE(first, secondsLeft(rateLimitEnds, QDateTime::currentDateTimeUtc())) << "60 unless the send took a second";
    EXPECT_TRUE(countdown->isActive());
    const qint64 ticked = nextTick(1, rateLimitEnds, first);
    ASSERT_GE(ticked, 0);
    const qint64 ticked2 = nextTick(1, rateLimitEnds, ticked);
    ASSERT_GE(ticked2, 0);
    EXPECT_EQ(state(1), u"Rate limited; retrying in %1 s"_s.arg(ticked2));
    EXPECT_TRUE(countdown->isActive());
    EXPECT_EQ(s.lines().mid(before), QStringList { u"B  Rate limited; retrying in %1 s"_s.arg(first) });

    // The pause between uploads has its own text; a time already past shows 0 and stops the timer.
    send(1, u"running"_s, u"upload"_s);
    const QDateTime spacingEnds = QDateTime::currentDateTimeUtc().addMSecs(5000);
    send(2, u"retry_wait"_s, u"upload_spacing"_s, {}, retryAt(spacingEnds));
    const qint64 spacing = shownSeconds(2);
    EXPECT_EQ(state(2), u"Next upload starts in %1 s"_s.arg(spacing));
    EXPECT_LE(spacing, 5);
    EXPECT_GE(spacing, secondsLeft(spacingEnds, QDateTime::currentDateTimeUtc())) << "5 unless the send took a second";
    EXPECT_TRUE(countdown->isActive());
    send(2, u"retry_wait"_s, u"upload_spacing"_s, {}, retryIn(-3000));
    EXPECT_EQ(state(2), u"Next upload starts in 0 s"_s);
    EXPECT_FALSE(countdown->isActive());

    // A refused upload names the service's status; a 4th item is never known.
    QJsonObject tooLarge = makeErrorObject(u"upstream.rejected"_s, {}, false);
    tooLarge.insert(u"upstreamStatus"_s, 413);
    send(1, u"failed"_s, u"upload"_s, tooLarge);
    const QString rejected = u"Failed: The chart-sharing service reported a problem (upstream.rejected). Try again later."_s;
    EXPECT_EQ(state(1), rejected);
    EXPECT_EQ(s.lines().last(), u"B  "_s + rejected + u" (HTTP 413)"_s);
    send(2, u"running"_s, u"upload"_s);
    send(2, u"succeeded"_s, u"complete"_s);
    send(3, u"running"_s, u"upload"_s);
    send(3, u"succeeded"_s, u"complete"_s);
    send(4, u"running"_s, u"upload"_s);
    send(4, u"outcome_unknown"_s, u"upload"_s, makeErrorObject(u"upstream.network"_s, {}, false));
    EXPECT_EQ(state(4), u"Server outcome unknown"_s);
    EXPECT_DOUBLE_EQ(s.model->progress(), 1.0);

    // The service lost the sign-in: the account is signed out at the end.
    ScriptedNetEngine::finish(task, { QJsonValue(), makeErrorObject(u"upstream.auth_required"_s, {}, false), false });
    ASSERT_TRUE(waitUntil([&] { return !s.model->busy(); }));
    EXPECT_FALSE(s.model->loggedIn());
    EXPECT_EQ(s.model->statusText(), u"Upload complete: 3 succeeded, 1 failed, 1 awaiting confirmation"_s);
    EXPECT_TRUE(s.model->retryAvailable());
    EXPECT_DOUBLE_EQ(s.model->progress(), 1.0); // kept after the end
    EXPECT_FALSE(countdown->isActive());
}

// The upload log failing at a send parks the item unsent, and the retry sends
// it; failing at a response still records what the reply said, so the retry
// sends an item that failed again and one that landed never again.
TEST(NetUploadModel, AnUploadLogThatFailsMidwayKeepsEachItemsOutcome)
{
    const QString refused = u"Failed: The chart-sharing service refused the chart's files. Check maidata.txt, the "
                            u"track and the background image, then try again."_s;
    const struct {
        const char* name;
        QString failsAfter; // the item event after which no line can be written
        int status; // of the first upload's reply
        QString itemError;
        QString jobError; // a parked job is cancelled by the view, which clears it
        QString state;
        int posts; // by the first upload, then with the retry
        int postsWithRetry;
    } cases[] = {
        { "at the send", u"running/validate"_s, 200, u"diagnostic.unavailable"_s, QString(), u"Paused"_s, 0, 1 },
        { "at a response that failed", u"running/upload"_s, 422, u"upstream.validation"_s, u"diagnostic.unavailable"_s,
            refused, 1, 2 },
        { "at a response that succeeded", u"running/upload"_s, 200, QString(), u"diagnostic.unavailable"_s,
            u"Uploaded"_s, 1, 1 },
    };
    QTemporaryDir logs;
    QTemporaryDir broken;
    logging::setProjectLogDirectory(broken.path());
    ASSERT_TRUE(QDir().mkpath(logging::channelLogPath(logging::LogChannel::NetUpload))); // a folder in its place
    logging::setProjectLogDirectory(logs.path());
    const auto unbind = qScopeGuard([] { logging::setProjectLogDirectory(QString()); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UploadStack s({ u"A"_s });
        ASSERT_TRUE(s.signIn());
        ASSERT_TRUE(s.scan());
        if (c.status != 200)
            s.service.scriptPathOnce("/maichart/upload", reply(c.status, R"({"success":false})"));
        s.engine->onUploadEvent = [&](const net::NetTaskEvent& event) {
            if (event.state + u'/' + event.phase == c.failsAfter && event.details.isEmpty())
                logging::setProjectLogDirectory(broken.path());
        };
        // Idle means the upload job has ended: a parked one has had its cancel.
        QStringList jobStatesWhenIdle;
        QObject::connect(s.model.get(), &NetUploadModel::changed, s.model.get(), [&] {
            if (!s.model->busy())
                jobStatesWhenIdle << s.newestJob().value(u"state"_s).toString();
        });
        s.model->upload();
        ASSERT_TRUE(waitUntil([&] { return !s.model->busy(); }));
        ASSERT_FALSE(jobStatesWhenIdle.isEmpty());
        for (const QString& state : std::as_const(jobStatesWhenIdle))
            EXPECT_TRUE(isTerminalJobState(state)) << state.toStdString();
        logging::setProjectLogDirectory(logs.path());
        s.engine->onUploadEvent = {};
        const QJsonObject job = s.newestJob();
        EXPECT_EQ(job.value(u"error"_s).toObject().value(u"code"_s).toString(), c.jobError);
        const QJsonArray items = s.registry.items(job.value(u"jobId"_s).toString(), u"desktop"_s);
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items[0].toObject().value(u"error"_s).toObject().value(u"code"_s).toString(), c.itemError);
        EXPECT_EQ(s.column(NetUploadModel::ItemStateRole), QStringList { c.state });
        EXPECT_EQ(s.uploadPosts(), c.posts);

        s.model->upload();
        ASSERT_TRUE(waitUntil([&] { return !s.model->busy(); }, 30000));
        EXPECT_EQ(s.uploadPosts(), c.postsWithRetry);
        EXPECT_EQ(s.column(NetUploadModel::ItemStateRole), QStringList { u"Uploaded"_s });
    }
}

// A retry sends only the rows left over, as a child of the last job while all
// of them belonged to it; a folder added later makes it a new job.
TEST(NetUploadModel, RetriesSendOnlyTheRowsLeftOver)
{
    UploadStack s({ u"A"_s, u"B"_s, u"C"_s });
    ASSERT_TRUE(s.signIn());
    s.model->setPassword(kPassword); // signs out; the upload signs in again by itself
    ASSERT_TRUE(s.scan());
    s.engine->scriptUploads = true;
    const auto runUpload = [&]() -> ScriptedNetEngine::TaskPtr {
        const size_t count = s.engine->uploads.size();
        s.model->upload();
        if (!waitUntil([&] { return s.engine->uploads.size() == count + 1; }))
            return nullptr;
        return s.engine->uploads.back();
    };
    const auto sentCount = [](const ScriptedNetEngine::TaskPtr& task) {
        return task->request.payload.value(u"orderedItemIds"_s).toArray().size();
    };

    ScriptedNetEngine::TaskPtr first = runUpload();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(s.model->loggedIn());
    EXPECT_FALSE(first->request.payload.contains(u"parentJobId"_s));
    EXPECT_EQ(sentCount(first), 3);
    const QString firstJob = s.newestJob().value(u"jobId"_s).toString();
    ScriptedNetEngine::event(first, { 0, u"succeeded"_s, u"complete"_s, {}, {}, {} });
    ScriptedNetEngine::event(first, { 1, u"failed"_s, u"upload"_s, makeErrorObject(u"upstream.network"_s, {}, false), {}, {} });
    ScriptedNetEngine::event(first, { 2, u"outcome_unknown"_s, u"upload"_s, makeErrorObject(u"upstream.network"_s, {}, false), {}, {} });
    ScriptedNetEngine::finish(first, { QJsonValue(), makeErrorObject(u"upload.incomplete"_s, {}, false), false });
    ASSERT_TRUE(waitUntil([&] { return !s.model->busy(); }));
    EXPECT_TRUE(s.model->retryAvailable());
    EXPECT_EQ(s.column(NetUploadModel::ItemStateRole),
        (QStringList { u"Uploaded"_s,
            u"Failed: Could not reach the chart-sharing service. Check your network connection, then try again."_s,
            u"Server outcome unknown"_s }));

    // Only B is sent again, as a child of the first job.
    ScriptedNetEngine::TaskPtr retry = runUpload();
    ASSERT_NE(retry, nullptr);
    const QJsonObject retryJob = s.newestJob();
    EXPECT_EQ(retryJob.value(u"parentJobId"_s).toString(), firstJob);
    ASSERT_EQ(sentCount(retry), 1);
    ScriptedNetEngine::event(retry, { 0, u"failed"_s, u"upload"_s, makeErrorObject(u"upstream.network"_s, {}, false), {}, {} });
    ScriptedNetEngine::finish(retry, { QJsonValue(), makeErrorObject(u"upload.incomplete"_s, {}, false), false });
    ASSERT_TRUE(waitUntil([&] { return !s.model->busy(); }));
    EXPECT_EQ(s.model->statusText(), u"Upload complete: 0 succeeded, 1 failed, 0 awaiting confirmation"_s);

    // A new folder from a later scan: B and D go as a new job, without a parent.
    chartFolder(s.root + u"/D"_s);
    ASSERT_TRUE(s.scan());
    ASSERT_EQ(s.names(), (QStringList { u"A"_s, u"B"_s, u"C"_s, u"D"_s }));
    ScriptedNetEngine::TaskPtr fresh = runUpload();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(s.newestJob().value(u"parentJobId"_s).toString().isEmpty());
    EXPECT_EQ(sentCount(fresh), 2);

    // A job the service stops ("blocked") shows its paused rows and is cancelled, never resumed.
    ScriptedNetEngine::event(fresh, { -1, u"running"_s, u"upload"_s, {}, {}, {} });
    ScriptedNetEngine::event(fresh, { 0, u"blocked"_s, u"upload"_s, makeErrorObject(u"upstream.blocked"_s, {}, false), {}, {} });
    const QString freshJob = s.newestJob().value(u"jobId"_s).toString();
    ScriptedNetEngine::finish(fresh, { QJsonValue(), makeErrorObject(u"upstream.blocked"_s, {}, false), true });
    ASSERT_TRUE(waitUntil([&] { return !s.model->busy(); }));
    EXPECT_EQ(s.column(NetUploadModel::ItemStateRole)[1], u"Paused"_s);
    ASSERT_TRUE(waitUntil([&] {
        return s.registry.job(freshJob, u"desktop"_s).value(u"state"_s).toString() == u"cancelled"_s;
    }));
    EXPECT_TRUE(s.model->retryAvailable());
}
