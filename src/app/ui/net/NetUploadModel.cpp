/*
 * Drives signing in, scanning folders into an upload queue and uploading that queue, each as a job
 * started through the API dispatcher. The job ids are kept, and the registry's change signal leads
 * through onJobChanged to the matching complete function. Queue rows are JSON objects whose itemId
 * ties them to the selection, the upload plan and the items of the upload job. A scan yields the
 * plan reference that an upload sends; an upload without an account signs in first and then
 * resumes. Edits of the account and the queue are refused while busy() holds, so the rows keep
 * their order during a job.
 */
#include "app/ui/net/NetUploadModel.h"

#include "app/services/api/ApiDispatcher.h"
#include "app/services/jobs/ErrorObject.h"
#include "app/services/jobs/JobRegistry.h"
#include "app/services/jobs/JobStates.h"
#include "app/services/json/NetConfigFile.h"
#include "app/services/net/NetConfig.h"
#include "app/services/net/NetCredentials.h"
#include "app/services/net/NetEnginePort.h"
#include "app/services/net/NetService.h"
#include "app/services/requests/UiRequestService.h"
#include "app/ui/net/NetErrorText.h"
#include "app/ui/net/NetModel.h"
#include "common/Logging.h"
#include "platform/secrets/SecretStore.h"
#include "task/LocalizedText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QUuid>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

namespace {

// Jobs, folder grants and stored credentials are all addressed under this one name; a lookup under
// another would not concern the same entries.
const QString kPrincipal = u"desktop"_s;
const QString kRememberKey = u"net_upload_remember_credentials"_s;
const QString kRootDirectoryKey = u"last_net_batch_upload_dir"_s;
constexpr qsizetype kMaxLogLines = 1000;

QString translatedText(const char* id)
{
    return LocalizedText::translated(id).toString();
}

QString timeStamped(const QString& text)
{
    return QDateTime::currentDateTime().toString(u"HH:mm:ss"_s) + u"  "_s + text;
}

QString itemStateText(const QString& state, const QJsonObject& error)
{
    if (state == u"succeeded")
        return translatedText("net.upload_done");
    if (state == u"running")
        return translatedText("net.upload_uploading");
    if (state == u"retry_wait")
        return translatedText("net.ui.retry_wait");
    if (state == u"pending")
        return translatedText("net.ui.pending_upload");
    if (state == u"cancelled")
        return translatedText("net.ui.cancelled");
    if (state == u"blocked")
        return translatedText("net.paused");
    if (state == u"outcome_unknown")
        return translatedText("net.ui.outcome_unknown");
    // Reached by "failed" and by any state not named above; the error code supplies the reason.
    return translatedText("net.failed_1").arg(netErrorSentence(error.value(u"code"_s).toString()));
}

// Why a scanned folder was not queued, in a few words ("no track.mp3").
QStringList skipReasons(const QJsonObject& rejected)
{
    const QString reason = rejected.value(u"reason"_s).toString();
    if (reason == u"file.missing") {
        QStringList reasons;
        const QJsonArray missing = rejected.value(u"missingFiles"_s).toArray();
        if (missing.contains(u"image"_s))
            reasons.append(translatedText("net.ui.skip_no_image"));
        if (missing.contains(u"track"_s))
            reasons.append(translatedText("net.ui.skip_no_track"));
        if (missing.contains(u"chart"_s))
            reasons.append(translatedText("net.ui.skip_no_chart"));
        // A folder can lack several files and then gives several reasons. If the list names none
        // of the three known kinds, control falls through to the general sentence for the code.
        if (!reasons.isEmpty())
            return reasons;
    }
    if (reason == u"file.unreadable")
        return { translatedText("net.ui.skip_unreadable") };
    if (reason == u"file.changed")
        return { translatedText("net.ui.skip_changed") };
    if (reason == u"permission.denied")
        return { translatedText("net.ui.skip_outside") };
    return { netErrorSentence(reason) };
}

// Accepts a number written either as a JSON number or as a string. Other kinds, and strings that
// do not parse, give 0, so callers need no check for a missing value.
double decimalNumber(const QJsonValue& value)
{
    if (value.isString())
        return value.toString().toDouble();
    return value.isDouble() ? value.toDouble() : 0.0;
}

int countOf(const QJsonObject& counts, const QString& key)
{
    return int(decimalNumber(counts.value(key)));
}

} // namespace

NetUploadModel::NetUploadModel(NetService* service, UiRequestService& uiRequests, QObject* parent)
    : QAbstractListModel(parent)
    , m_netService(service)
    , m_uiRequests(uiRequests)
{
    m_remember = netConfigValue(kRememberKey).toBool(false);
    m_rootDirectory = netConfigValue(kRootDirectoryKey).toString();
    // The remember setting has to be read before this point, as stored credentials are loaded only
    // when it is on.
    if (isNetConfigFileEnabled() && m_remember) {
        const NetCredentials stored = loadNetCredentials(kPrincipal);
        m_username = stored.username;
        m_password = stored.password;
    }
    // Without a service there is no dispatcher, and callApi answers every request with an error
    // object instead of failing on a null pointer.
    if (service) {
        QString version = QCoreApplication::applicationVersion();
        if (version.isEmpty())
            version = u"unknown"_s;
        m_api = std::make_unique<ApiDispatcher>(service, version);
        connect(&service->jobRegistry(), &JobRegistry::changed, this, &NetUploadModel::onJobChanged);
    }
    // The timer is both a member and a child. It is destroyed with the members, before the QObject
    // base deletes its children, and leaves the child list at that moment, so it is not deleted
    // twice.
    m_countdownTimer.setParent(this);
    m_countdownTimer.setObjectName(u"countdownTimer"_s);
    m_countdownTimer.setInterval(1000);
    m_countdownTimer.setSingleShot(false);
    // Handling the upload job again every second lets the shown waiting time count down even when
    // the registry reports no change.
    connect(&m_countdownTimer, &QTimer::timeout, this, [this] {
        if (!m_uploadJobId.isEmpty())
            onJobChanged(m_uploadJobId);
    });
}

NetUploadModel::~NetUploadModel() = default;

int NetUploadModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant NetUploadModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const QJsonObject row = m_rows.at(index.row()).toObject();
    switch (role) {
    case DisplayNameRole:
        return row.value(u"displayName"_s).toString();
    case FileNamesRole: {
        QStringList names;
        for (const QJsonValue& file : row.value(u"files"_s).toArray())
            names.append(file.toObject().value(u"displayName"_s).toString());
        return names.join(u'\n');
    }
    case PathRole:
        return row.value(u"path"_s).toString();
    case ItemStateRole: {
        const QJsonValue status = row.value(u"status"_s);
        // A row carries no status until trackUploadItems writes one, so a row not yet sent is
        // shown as pending.
        return status.isUndefined() ? translatedText("net.ui.pending_upload") : status.toString();
    }
    case SelectedRole:
        return m_selection.contains(row.value(u"itemId"_s).toString());
    default:
        return {};
    }
}

QHash<int, QByteArray> NetUploadModel::roleNames() const
{
    return { { DisplayNameRole, "displayName" }, { FileNamesRole, "fileNames" }, { PathRole, "path" },
        { ItemStateRole, "itemState" }, { SelectedRole, "selected" } };
}

bool NetUploadModel::secureStorageAvailable() const
{
    // The probe runs on the first call and its answer is kept for the life of the model; a change
    // of the secret storage after that goes unnoticed.
    if (!m_secureStorageAvailable)
        m_secureStorageAvailable = platform::secretServiceProbeResult();
    return *m_secureStorageAvailable;
}

QString NetUploadModel::logText() const
{
    const QString head
        = translatedText("net.upload_log_saved_1").arg(logging::channelLogPath(logging::LogChannel::NetUpload));
    return head + u'\n' + m_logLines.join(u'\n');
}

bool NetUploadModel::retryAvailable() const
{
    if (m_lastUploadJobId.isEmpty())
        return false;
    // Rows that succeeded or whose outcome is unknown do not count, matching upload(), which
    // leaves them out of a new run.
    return std::any_of(m_rows.begin(), m_rows.end(), [](const QJsonValue& row) {
        const QString state = row.toObject().value(u"state"_s).toString();
        return state == u"failed" || state == u"cancelled" || state == u"blocked";
    });
}

// Exactly one side of the answer is filled: the result with an empty error object, or a null
// result with the error. Callers test ok() before reading the job id.
ApiOperationResult NetUploadModel::callApi(const QString& operation, const QJsonObject& request)
{
    if (!m_api)
        return { QJsonValue(), makeErrorObject(u"capability.unavailable"_s, QString(), false) };
    ApiCallContext context;
    context.principal = kPrincipal;
    context.grantedScopes = { u"net.upload"_s, u"net.accounts.manage"_s, u"net.accounts.use"_s, u"files.read"_s,
        u"jobs.read"_s, u"jobs.control"_s };
    // A new key for every call marks two equal requests as separate ones, so that a deliberate
    // second attempt is not taken for a repeat of the first.
    context.idempotencyKey = QUuid::createUuid().toString(QUuid::Id128);
    const ApiResponse response = m_api->handle(context, operation, request);
    if (response.envelope.value(u"ok"_s).toBool())
        return { response.envelope.value(u"result"_s), QJsonObject() };
    return { QJsonValue(), response.envelope.value(u"error"_s).toObject() };
}

void NetUploadModel::trimLog()
{
    // Drops from the front, so the oldest lines go: with 1003 lines the first 3 are removed.
    if (m_logLines.size() > kMaxLogLines)
        m_logLines.remove(0, m_logLines.size() - kMaxLogLines);
}

void NetUploadModel::appendLogLine(const QString& text)
{
    m_logLines.append(timeStamped(text));
    trimLog();
}

void NetUploadModel::appendLog(const QString& text)
{
    appendStatus(text, false);
}

// The status shows the latest message while the log collects them. As this emits changed, callers
// set their job ids and progress before calling it.
void NetUploadModel::appendStatus(const QString& text, bool error)
{
    m_statusText = text;
    m_statusIsError = error;
    appendLogLine(text);
    emit changed();
}

void NetUploadModel::forgetFailure()
{
    m_failedAction = FailedAction::None;
}

void NetUploadModel::appendErrorLine(const QJsonObject& error, FailedAction action)
{
    const QString code = error.value(u"code"_s).toString();
    // Cleared first, so that an error not worth retrying also withdraws the retry offered for an
    // earlier one.
    forgetFailure();
    if (isRetryableNetError(code))
        m_failedAction = action;
    // The same code can need different wording when it comes from a sign-in, including one started
    // by an upload.
    const bool signIn = action == FailedAction::Login || action == FailedAction::UploadLogin;
    appendStatus(netErrorSentence(code, signIn ? NetErrorContext::SignIn : NetErrorContext::General), true);
}

bool NetUploadModel::failureRetryable() const
{
    return !busy() && m_failedAction != FailedAction::None;
}

void NetUploadModel::retryFailed()
{
    if (busy())
        return;
    // The action is taken out before it runs: the call below may fail at once and store a new
    // failed action, which clearing afterwards would erase.
    const FailedAction action = std::exchange(m_failedAction, FailedAction::None);
    // A password not remembered went with the failed sign-in: signing in
    // again asks for it.
    switch (action) {
    case FailedAction::Login:
        login();
        break;
    // Going through upload() rather than login() sets the continuation flag again, so the queue is
    // still sent after the sign-in.
    case FailedAction::UploadLogin:
        upload();
        break;
    case FailedAction::Scan:
        addDirectory();
        break;
    case FailedAction::Upload:
        upload();
        break;
    case FailedAction::None:
        break;
    }
}

// Returns true when something is missing, after dropping a pending upload and asking the view to
// focus the given field; the caller must then stop. A user name of blanks counts as missing,
// whereas the password is taken literally.
bool NetUploadModel::asksForCredentials(const char* textId, const QString& focus)
{
    if (!m_username.trimmed().isEmpty() && !m_password.isEmpty())
        return false;
    m_uploadAfterLogin = false;
    forgetFailure();
    appendStatus(translatedText(textId), true);
    emit signInRequested(focus);
    return true;
}

void NetUploadModel::onJobChanged(const QString& jobId)
{
    // The registry signals changes of any job. The check for an empty id matters because the id
    // fields of idle jobs are empty too and would otherwise match.
    if (!m_netService || jobId.isEmpty()
        || (jobId != m_loginJobId && jobId != m_scanJobId && jobId != m_uploadJobId))
        return;
    const QJsonObject job = m_netService->jobRegistry().job(jobId, kPrincipal);
    const QString state = job.value(u"state"_s).toString();
    // Items are read before completion, because completeUpload clears the job id that
    // trackUploadItems looks them up by. This way the final item states still reach the rows.
    if (jobId == m_uploadJobId)
        trackUploadItems();
    // A blocked job is not in a terminal state by itself but is treated as ended here;
    // completeUpload then cancels it.
    if (isTerminalJobState(state) || state == u"blocked") {
        if (jobId == m_loginJobId)
            completeLogin(job);
        else if (jobId == m_scanJobId)
            completeScan(job);
        else
            completeUpload(job);
    }
    emit changed();
}

// Account

void NetUploadModel::setUsername(const QString& value)
{
    if (busy() || value == m_username)
        return;
    if (loggedIn())
        logout();
    m_username = value;
    emit changed();
}

void NetUploadModel::setPassword(const QString& value)
{
    if (busy() || value == m_password)
        return;
    if (loggedIn())
        logout();
    // Assigned after logout(), which may clear the password and would otherwise wipe the new one.
    m_password = value;
    emit changed();
}

void NetUploadModel::setRemember(bool value)
{
    if (busy() || value == m_remember)
        return;
    if (value && secureStorageAvailable()) {
        m_remember = true;
    } else {
        // Switching the setting off, or on without secure storage, ends here, and what was stored
        // before is removed.
        m_remember = false;
        removeNetCredentials(kPrincipal);
    }
    updateNetConfig(QJsonObject { { kRememberKey, m_remember } });
    // Also needed when the value stayed false after a request for true, so that the view can
    // return its control to the actual setting.
    emit changed();
}

void NetUploadModel::login()
{
    if (busy())
        return;
    // Comes before the credentials check because logout() drops a password that is not to be
    // remembered; the check then sees what is really left.
    if (loggedIn())
        logout();
    if (asksForCredentials("net.ui.enter_credentials", m_username.trimmed().isEmpty() ? u"username"_s : u"password"_s))
        return;
    forgetFailure();
    const QJsonObject request { { u"providerId"_s, u"taviro"_s }, { u"username"_s, m_username },
        { u"password"_s, m_password }, { u"remember"_s, m_remember } };
    const ApiOperationResult outcome = callApi(u"net.accounts.login"_s, request);
    if (outcome.ok()) {
        m_loginJobId = outcome.result.toObject().value(u"jobId"_s).toString();
        appendLog(translatedText("net.upload_logging_in"));
    } else {
        // The flag is read before it is reset, since it decides whether a retry repeats just the
        // sign-in or the whole upload.
        const FailedAction action = m_uploadAfterLogin ? FailedAction::UploadLogin : FailedAction::Login;
        m_uploadAfterLogin = false;
        appendErrorLine(outcome.error, action);
    }
}

void NetUploadModel::completeLogin(const QJsonObject& job)
{
    // With the id gone, later changes of this job are ignored by onJobChanged.
    m_loginJobId.clear();
    // Applies to success and failure alike: from here on the account reference stands for the
    // sign-in and the password is no longer needed.
    if (!m_remember)
        m_password.clear();
    if (job.value(u"state"_s).toString() == u"succeeded") {
        const QJsonObject result = job.value(u"result"_s).toObject();
        m_accountRef = result.value(u"accountRef"_s).toString();
        // The stored setting follows what the job reports as remembered, not what was asked for; a
        // missing value counts as no.
        updateNetConfig(QJsonObject { { kRememberKey, result.value(u"remembered"_s).toBool(false) } });
        appendLog(translatedText("net.ui.logged_in").arg(m_username));
        // A storage error does not undo the sign-in. It is logged as a plain message and the
        // account stays in use.
        if (result.contains(u"storageError"_s))
            appendLog(netErrorSentence(result.value(u"storageError"_s).toString()));
        if (m_uploadAfterLogin) {
            m_uploadAfterLogin = false;
            // Started from the event loop, so that the handling of this job change has finished
            // before a new job is created.
            QTimer::singleShot(0, this, &NetUploadModel::upload);
        }
        return;
    }
    const FailedAction action = m_uploadAfterLogin ? FailedAction::UploadLogin : FailedAction::Login;
    m_uploadAfterLogin = false;
    appendErrorLine(job.value(u"error"_s).toObject(), action);
}

void NetUploadModel::logout()
{
    if (busy() || !loggedIn())
        return;
    const ApiOperationResult outcome
        = callApi(u"net.accounts.logout"_s, QJsonObject { { u"accountRef"_s, m_accountRef } });
    // On failure the account reference is kept, so the model still counts as signed in and logging
    // out can be tried again.
    if (!outcome.ok()) {
        appendErrorLine(outcome.error);
        return;
    }
    m_accountRef.clear();
    if (!m_remember)
        m_password.clear();
    appendLog(translatedText("net.ui.logged_out"));
}

// Queue

void NetUploadModel::setRootDirectory(const QString& value)
{
    if (busy())
        return;
    const QString trimmed = value.trimmed();
    // Blank input becomes an empty path; other input is normalised, so "/charts/a/../b/" is stored
    // as "/charts/b".
    m_rootDirectory = trimmed.isEmpty() ? QString() : QDir::cleanPath(QDir::fromNativeSeparators(trimmed));
    updateNetConfig(QJsonObject { { kRootDirectoryKey, m_rootDirectory } });
    emit changed();
}

void NetUploadModel::browse()
{
    if (busy())
        return;
    FileRequest request;
    request.title = LocalizedText::translated("net.ui.chart_root");
    request.startPath = m_rootDirectory;
    request.selectFolder = true;
    // The answer may arrive after the model is gone, hence the guarded pointer. An empty path
    // changes nothing, and setRootDirectory checks busy() again, as a job may have started in the
    // meantime.
    const QPointer<NetUploadModel> self(this);
    m_uiRequests.requestFile(std::move(request), [self](const QString& path) {
        if (self && !path.isEmpty())
            self->setRootDirectory(path);
    });
}

void NetUploadModel::addDirectory()
{
    if (!m_netService || busy())
        return;
    const QString grant = m_netService->engine().grantDirectory(kPrincipal, m_rootDirectory);
    if (grant.isEmpty()) {
        // No such folder: the request check would only call it invalid.
        forgetFailure();
        appendStatus(translatedText("net.ui.choose_root"), true);
        return;
    }
    QJsonObject request { { u"rootGrantRef"_s, grant } };
    // With a plan present the scan refers to it and names the rows still in the queue, so rows
    // removed since the last scan are not among the retained ones. After clearQueue the reference
    // is empty and the request names no earlier plan.
    if (!m_uploadPlanRef.isEmpty()) {
        QJsonArray retained;
        for (const QJsonValue& row : std::as_const(m_rows))
            retained.append(row.toObject().value(u"itemId"_s).toString());
        request.insert(u"uploadPlanRef"_s, m_uploadPlanRef);
        request.insert(u"retainedItemIds"_s, retained);
    }
    const ApiOperationResult outcome = callApi(u"net.uploads.scan"_s, request);
    if (outcome.ok()) {
        forgetFailure();
        m_scanJobId = outcome.result.toObject().value(u"jobId"_s).toString();
        appendLog(translatedText("net.ui.scanning"));
    } else {
        appendErrorLine(outcome.error, FailedAction::Scan);
    }
}

void NetUploadModel::completeScan(const QJsonObject& job)
{
    m_scanJobId.clear();
    if (job.value(u"state"_s).toString() != u"succeeded") {
        appendErrorLine(job.value(u"error"_s).toObject(), FailedAction::Scan);
        return;
    }
    const QJsonObject plan = job.value(u"result"_s).toObject();
    // Replaced before the loop below, which resolves the item paths against the new plan.
    m_uploadPlanRef = plan.value(u"uploadPlanRef"_s).toString();
    beginResetModel();
    QJsonArray rows = m_rows;
    // Rows already queued keep their place, state and status; the plan adds only ids not seen yet,
    // and an id listed twice in it is added once. With 5 rows and a plan of those 5 plus 2 others,
    // 2 are added and the total is 7.
    QSet<QString> known;
    for (const QJsonValue& row : std::as_const(rows))
        known.insert(row.toObject().value(u"itemId"_s).toString());
    const qsizetype before = rows.size();
    for (const QJsonValue& value : plan.value(u"items"_s).toArray()) {
        QJsonObject item = value.toObject();
        const QString itemId = item.value(u"itemId"_s).toString();
        if (known.contains(itemId))
            continue;
        known.insert(itemId);
        const QString path
            = m_netService ? m_netService->engine().resolvePlanItemPath(kPrincipal, m_uploadPlanRef, itemId) : QString();
        item.insert(u"path"_s, path);
        rows.append(item);
    }
    m_rows = rows;
    endResetModel();
    const int added = int(m_rows.size() - before);
    const QJsonArray rejected = plan.value(u"rejectedEntries"_s).toArray();
    // Each reason once, in the order met, with the number of folders it kept out.
    QStringList reasons;
    QHash<QString, int> folders;
    QStringList folderLines;
    for (const QJsonValue& value : rejected) {
        const QJsonObject entry = value.toObject();
        const QStringList why = skipReasons(entry);
        // A folder counts under each of its reasons, so the counts can add up to more than the
        // skipped folders. One folder without image and another without image and track give image
        // 2, track 1, skipped 2.
        for (const QString& reason : why) {
            if (!folders.contains(reason))
                reasons.append(reason);
            ++folders[reason];
        }
        folderLines.append(entry.value(u"displayName"_s).toString() + u"  "_s
            + translatedText("net.ui.skipped_1").arg(why.join(u", "_s)));
    }
    if (rejected.isEmpty()) {
        appendLog(translatedText("net.ui.scan_added_1_2").arg(added).arg(m_rows.size()));
    } else {
        QStringList parts;
        for (const QString& reason : std::as_const(reasons))
            parts.append(translatedText("net.ui.skip_count_1_2").arg(QString::number(folders.value(reason)), reason));
        // The strings are passed in a single arg call, which replaces the markers in one pass, so
        // a percent sign inside a reason is not read as another marker.
        appendLog(translatedText("net.ui.scan_added_skipped_1_2_3_4")
                      .arg(QString::number(added), QString::number(rejected.size()), parts.join(u"; "_s),
                          QString::number(m_rows.size())));
    }
    // The folder lines go to the log alone, leaving the summary as the status. The changed signal
    // at the end of onJobChanged makes them visible.
    for (const QString& line : std::as_const(folderLines))
        m_logLines.append(line);
    trimLog();
}

bool NetUploadModel::isSelected(int row) const
{
    return m_selection.contains(m_rows.at(row).toObject().value(u"itemId"_s).toString());
}

void NetUploadModel::selectRow(int row)
{
    if (busy() || row < 0 || row >= m_rows.size())
        return;
    const QString itemId = m_rows.at(row).toObject().value(u"itemId"_s).toString();
    // Toggles: remove() returns false when the id was not selected, and then it is inserted.
    if (!m_selection.remove(itemId))
        m_selection.insert(itemId);
    emit dataChanged(index(row), index(row), { SelectedRole });
}

void NetUploadModel::startRowDrag(int row)
{
    if (busy() || row < 0 || row >= m_rows.size() || isSelected(row))
        return;
    // Dragging an unselected row makes it the sole selection, while dragging a selected one keeps
    // the whole group. Rows anywhere may lose their mark, so the full range is announced.
    m_selection = { m_rows.at(row).toObject().value(u"itemId"_s).toString() };
    emit dataChanged(index(0), index(int(m_rows.size()) - 1), { SelectedRole });
}

void NetUploadModel::swapRows(int a, int b)
{
    const QJsonValue first = m_rows.at(a);
    m_rows.replace(a, m_rows.at(b));
    m_rows.replace(b, first);
}

// Moves the selected rows one step, starting at the end they move towards, so a block stays
// together and stops at the edge. Moving up A B C D with B and C selected gives B A C D, then B C
// A D.
void NetUploadModel::moveSelected(int direction)
{
    if (busy() || (direction != -1 && direction != 1))
        return;
    beginResetModel();
    const int count = int(m_rows.size());
    if (direction < 0) {
        for (int i = 1; i < count; ++i) {
            // A selected neighbour above has been stopped by the edge or by another selected row,
            // so this one stays as well and the selected rows keep their order.
            if (isSelected(i) && !isSelected(i - 1))
                swapRows(i, i - 1);
        }
    } else {
        for (int i = count - 2; i >= 0; --i) {
            if (isSelected(i) && !isSelected(i + 1))
                swapRows(i, i + 1);
        }
    }
    endResetModel();
}

void NetUploadModel::moveSelectedTo(int row)
{
    // The target is an insertion index, so a value equal to the row count is valid and means after
    // the last row.
    if (busy() || row < 0 || row > m_rows.size() || m_selection.isEmpty())
        return;
    QJsonArray selected;
    QJsonArray others;
    int selectedAbove = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (isSelected(i)) {
            selected.append(m_rows.at(i));
            if (i < row)
                ++selectedAbove;
        } else {
            others.append(m_rows.at(i));
        }
    }
    // Converts the index into a position among the unselected rows. For A B C D with B and D
    // selected and row 3, one selected row lies above, the target is 2 and the result is A C B D.
    const int target = row - selectedAbove;
    QJsonArray ordered;
    for (int i = 0; i < target; ++i)
        ordered.append(others.at(i));
    for (const QJsonValue& value : std::as_const(selected))
        ordered.append(value);
    for (int i = target; i < others.size(); ++i)
        ordered.append(others.at(i));
    beginResetModel();
    m_rows = ordered;
    endResetModel();
}

void NetUploadModel::removeSelected()
{
    if (busy())
        return;
    beginResetModel();
    QJsonArray kept;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!isSelected(i))
            kept.append(m_rows.at(i));
    }
    m_rows = kept;
    // The plan reference stays, unlike in clearQueue: the remaining rows still belong to that
    // plan.
    m_selection.clear();
    endResetModel();
    emit changed();
}

void NetUploadModel::clearQueue()
{
    if (busy())
        return;
    beginResetModel();
    m_rows = QJsonArray();
    m_selection.clear();
    m_uploadPlanRef.clear();
    endResetModel();
    emit changed();
}

// Upload run

void NetUploadModel::upload()
{
    if (busy() || m_rows.isEmpty())
        return;
    if (!loggedIn()) {
        // A remembered user name whose password went with a failed sign-in: that field.
        if (asksForCredentials("net.ui.sign_in_first", m_username.trimmed().isEmpty() ? u"login"_s : u"password"_s))
            return;
        // Set only after the credentials check, which resets this flag when it asks for input.
        // completeLogin reads it to resume the upload.
        m_uploadAfterLogin = true;
        login();
        return;
    }
    m_sentItemIds.clear();
    QJsonArray ordered;
    for (const QJsonValue& value : std::as_const(m_rows)) {
        const QJsonObject row = value.toObject();
        const QString state = row.value(u"state"_s).toString();
        // An item with an unknown outcome may already have arrived, so it is left out like a
        // finished one to avoid sending it twice.
        if (state == u"succeeded" || state == u"outcome_unknown")
            continue;
        const QString itemId = row.value(u"itemId"_s).toString();
        ordered.append(itemId);
        // The position in this list is what trackUploadItems matches against the item's
        // inputOrder. If a is done and b and c are sent, inputOrder 1 means c, although c is row
        // 2.
        m_sentItemIds.append(itemId);
    }
    if (ordered.isEmpty())
        return;
    QJsonObject request { { u"uploadPlanRef"_s, m_uploadPlanRef }, { u"accountRef"_s, m_accountRef },
        { u"orderedItemIds"_s, ordered } };
    if (!m_lastUploadJobId.isEmpty() && m_netService) {
        QSet<QString> refs;
        for (const QJsonValue& item : m_netService->jobRegistry().items(m_lastUploadJobId, kPrincipal))
            refs.insert(item.toObject().value(u"materialRef"_s).toString());
        const bool allKnown = std::all_of(m_sentItemIds.cbegin(), m_sentItemIds.cend(),
            [&refs](const QString& id) { return refs.contains(id); });
        // The last job is named as parent only if it held every item sent now. One row added by a
        // later scan is enough to make this an upload without a parent.
        if (allKnown)
            request.insert(u"parentJobId"_s, m_lastUploadJobId);
    }
    const ApiOperationResult outcome = callApi(u"net.uploads.create"_s, request);
    if (outcome.ok()) {
        forgetFailure();
        m_uploadJobId = outcome.result.toObject().value(u"jobId"_s).toString();
        m_progress = 0.0;
        appendLog(translatedText("net.upload_uploading"));
    } else {
        appendErrorLine(outcome.error, FailedAction::Upload);
    }
}

void NetUploadModel::cancel()
{
    // Reset first, so that a sign-in which still succeeds does not go on to upload.
    m_uploadAfterLogin = false;
    if (!m_remember)
        m_password.clear();
    // The braces copy the three ids, so the loop is unaffected if a cancel leads to a job change
    // that clears the fields.
    for (const QString& jobId : { m_loginJobId, m_scanJobId, m_uploadJobId }) {
        if (!jobId.isEmpty())
            callApi(u"jobs.cancel"_s, QJsonObject { { u"jobId"_s, jobId } });
    }
}

void NetUploadModel::trackUploadItems()
{
    // Sent positions and row numbers differ once finished rows are left out, so the way back to a
    // row goes through its id.
    QHash<QString, int> rowOf;
    for (int i = 0; i < m_rows.size(); ++i)
        rowOf.insert(m_rows.at(i).toObject().value(u"itemId"_s).toString(), i);
    const QJsonArray items = m_netService->jobRegistry().items(m_uploadJobId, kPrincipal);
    int finished = 0;
    double partial = 0.0;
    bool waiting = false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        // An item without a usable inputOrder cannot be matched to a sent id and is skipped.
        const int order = item.value(u"inputOrder"_s).toInt(-1);
        if (order < 0 || order >= m_sentItemIds.size())
            continue;
        const QString state = item.value(u"state"_s).toString();
        const QJsonObject error = item.value(u"error"_s).toObject();
        QString text = itemStateText(state, error);
        if (state == u"retry_wait") {
            const QDateTime retryAt = QDateTime::fromString(item.value(u"retryAt"_s).toString(), Qt::ISODateWithMs);
            if (retryAt.isValid()) {
                // Rounded up to whole seconds and never negative: 1200 ms left shows 2, and a time
                // already past shows 0.
                const qint64 seconds = std::max<qint64>(0, (now.msecsTo(retryAt) + 999) / 1000);
                const char* id = item.value(u"phase"_s).toString() == u"upload_spacing"
                    ? "net.upload_waiting_before_next_1"
                    : "net.upload_rate_limited_retrying_1";
                text = translatedText(id).arg(seconds);
                // Only a wait with seconds left keeps the countdown timer running; at 0 it stops
                // and the next change comes from the registry.
                waiting = waiting || seconds > 0;
            }
        }
        if (state == u"succeeded" || state == u"failed" || state == u"cancelled" || state == u"outcome_unknown")
            ++finished;
        if (state == u"running") {
            const double total = decimalNumber(item.value(u"bytesTotal"_s));
            // An unknown total would mean dividing by 0, so such an item adds nothing until its
            // size is known. The clamp limits one item to a full share.
            if (total > 0)
                partial += std::clamp(decimalNumber(item.value(u"bytesReceived"_s)) / total, 0.0, 1.0);
        }
        const auto found = rowOf.constFind(m_sentItemIds.at(order));
        if (found == rowOf.constEnd())
            continue;
        QJsonObject row = m_rows.at(*found).toObject();
        const QString previousState = row.value(u"state"_s).toString();
        // A line is logged when the text changes, except from one waiting state to the next;
        // otherwise the countdown would add a line every second.
        if (row.value(u"status"_s).toString() != text
            && !(previousState == u"retry_wait" && state == u"retry_wait")) {
            appendLogLine(
                row.value(u"displayName"_s).toString() + u"  "_s + text + NetModel::upstreamStatusSuffix(error));
        }
        row.insert(u"status"_s, text);
        row.insert(u"state"_s, state);
        // The row above is a copy, so it must be written back for the new state to take effect.
        m_rows.replace(*found, row);
    }
    // With 4 items sent, 2 finished and one half transferred, the progress is 2.5 / 4 = 0.625.
    // Failed and cancelled items count as finished.
    m_progress = m_sentItemIds.isEmpty() ? 0.0 : (finished + partial) / double(m_sentItemIds.size());
    if (waiting) {
        if (!m_countdownTimer.isActive())
            m_countdownTimer.start();
    } else {
        m_countdownTimer.stop();
    }
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), { ItemStateRole });
}

void NetUploadModel::completeUpload(const QJsonObject& job)
{
    // Kept for the next run, where it can become the parent job and where retryAvailable() needs
    // it.
    m_lastUploadJobId = m_uploadJobId;
    // The item pass just before this may have started the timer for an item that was still
    // waiting.
    m_countdownTimer.stop();
    m_uploadJobId.clear();
    // The account is no longer accepted, so it is dropped and the next upload() signs in first.
    if (job.value(u"error"_s).toObject().value(u"code"_s).toString() == u"upstream.auth_required")
        m_accountRef.clear();
    if (job.value(u"state"_s).toString() == u"blocked") {
        // The service parks a job only after announcing "blocked": the cancel
        // goes from the event loop, so that it reaches the parked job.
        m_parkedUploadJobId = m_lastUploadJobId;
        QTimer::singleShot(0, this, [this] {
            // The id is taken out of the field as the request is built, so it is already empty
            // when changed is emitted.
            callApi(u"jobs.cancel"_s, QJsonObject { { u"jobId"_s, std::exchange(m_parkedUploadJobId, {}) } });
            emit changed();
        });
    }
    const QJsonObject counts = job.value(u"counts"_s).toObject();
    appendLog(translatedText("net.ui.upload_summary")
                  .arg(countOf(counts, u"succeeded"_s))
                  .arg(countOf(counts, u"failed"_s))
                  .arg(countOf(counts, u"unknown"_s)));
}

} // namespace vorlane::ui
