/*
 * Holds the rows of an online chart search as a list model and runs the search, connection probe,
 * download and preview behind it. Each action sends a request through callApi() and keeps the
 * returned job id; a non-empty id makes working() true and blocks further actions. Job changes
 * arrive from the registry, are gathered in onJobChanged() and handled later from the event loop,
 * where the job is read again and its outcome moved into rows, texts and flags. Row state lives
 * beside the rows, in containers keyed by chart id, so sorting can reorder the rows without
 * touching it.
 */
#include "app/ui/net/NetModel.h"

#include "app/services/api/ApiDispatcher.h"
#include "app/services/jobs/ErrorObject.h"
#include "app/services/jobs/JobRegistry.h"
#include "app/services/jobs/JobStates.h"
#include "app/services/net/NetConfig.h"
#include "app/services/net/NetEnginePort.h"
#include "app/services/net/NetService.h"
#include "app/services/requests/UiRequestService.h"
#include "app/ui/net/NetErrorText.h"
#include "app/ui/document/DocumentModel.h"
#include "net/chartlist/ChartListQuery.h"
#include "net/chartlist/NetChartListItem.h"
#include "net/download/LocalDownloadIndex.h"
#include "task/LocalizedText.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

namespace {

const QString kProviderId = u"taviro"_s;
const QString kOutputDirectoryKey = u"last_net_batch_output_dir"_s;

QString translatedText(const char* id)
{
    return LocalizedText::translated(id).toString();
}

QString errorCode(const QJsonObject& error)
{
    return error.value(u"code"_s).toString();
}

QString errorLine(const QJsonObject& error, NetErrorContext context = NetErrorContext::General)
{
    return netErrorSentence(error, context);
}

// These are the keys setSort() accepts. The two "status_" keys are ordered by this model itself in
// applySort(), the others by net::sortChartList().
bool isSortKey(const QString& key)
{
    static const QStringList keys { u"level_desc"_s, u"level_asc"_s, u"title_asc"_s, u"title_desc"_s,
        u"status_asc"_s, u"status_desc"_s };
    return keys.contains(key);
}

// The rank is the position in this list, so "pending" is 0 and "succeeded" is 4. An unknown status
// gives -1 and sorts before "pending" in ascending order.
int statusRank(const QString& status)
{
    static const QStringList order { u"pending"_s, u"running"_s, u"retry_wait"_s, u"blocked"_s, u"succeeded"_s,
        u"failed"_s, u"cancelled"_s, u"skipped"_s, u"outcome_unknown"_s };
    return int(order.indexOf(status));
}

// Phases that don't fetch a file, such as "publish", give an empty name, which
// refreshDownloadProgress() uses to choose a different text.
QString phaseFileName(const QString& phase)
{
    if (phase == u"track")
        return u"track.mp3"_s;
    if (phase == u"image")
        return u"bg.jpg"_s;
    if (phase == u"chart")
        return u"maidata.txt"_s;
    if (phase == u"video")
        return u"pv.mp4"_s;
    return QString();
}

// A stored directory that isn't blank is taken as it stands, without a check that it exists;
// outputDirectoryMissing() reports that case and startDownload() creates the folder.
QString initialOutputDirectory()
{
    const QJsonValue stored = netConfigValue(kOutputDirectoryKey);
    const QString text = stored.isString() ? stored.toString() : QString();
    if (!text.trimmed().isEmpty())
        return text;
    // The desktop's own folders (the XDG user folders here), the first that
    // exists; else the desktop folder, which the first download makes.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    for (const QString& folder : { desktop, QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) }) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return desktop.isEmpty() ? QDir::homePath() : desktop;
}

// Accepts a number written either as a JSON string or as a JSON number, so "42" and 42 both give
// 42. A string can carry 64-bit values that a double would round. Text that isn't a number, and
// other JSON types, give 0.
qint64 decimalValue(const QJsonValue& value)
{
    if (value.isString())
        return value.toString().toLongLong();
    if (value.isDouble())
        return qint64(value.toDouble());
    return 0;
}

} // namespace

// Without a service the model still works as an empty list: m_api stays null, no job signal is
// connected, and callApi() answers with "capability.unavailable".
NetModel::NetModel(NetService* service, QObject* parent)
    : QAbstractListModel(parent)
    , m_netService(service)
    , m_sortKey(u"title_asc"_s)
    , m_principal(u"desktop"_s)
{
    m_outputDirectory = initialOutputDirectory();
    if (!service)
        return;
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = u"unknown"_s;
    m_api = std::make_unique<ApiDispatcher>(service, version);
    connect(&service->jobRegistry(), &JobRegistry::changed, this, &NetModel::onJobChanged);
}

// Raising the generation makes a late suggestion reply count as outdated. The cancel function is
// moved out of the member before it is called, so a call back into the model during the cancel
// finds nothing left to cancel.
NetModel::~NetModel()
{
    ++m_suggestionGeneration;
    if (m_suggestionCancel) {
        auto cancel = std::move(m_suggestionCancel);
        m_suggestionCancel = nullptr;
        cancel();
    }
}

// The model doesn't own either object. Until they are attached, preview() and
// browseOutputDirectory() return without doing anything.
void NetModel::attachServices(DocumentModel* documentModel, UiRequestService* uiRequests)
{
    m_documentModel = documentModel;
    m_uiRequests = uiRequests;
}

int NetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant NetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || index.row() >= m_rows.size())
        return {};
    const QJsonObject row = m_rows.at(index.row()).toObject();
    const QString chartId = row.value(u"chartId"_s).toString();
    switch (role) {
    case ChartIdRole:
        return chartId;
    case TitleRole:
        return row.value(u"title"_s).toString();
    case ArtistRole:
        return row.value(u"artist"_s).toString();
    case DesignerRole:
        return row.value(u"designer"_s).toString();
    case UploaderRole:
        return row.value(u"uploader"_s).toString();
    // Blank levels are left out, so "12", "" and "13+" are shown as "12 / 13+".
    case LevelsRole: {
        QStringList levels;
        for (const QJsonValue& level : row.value(u"levels"_s).toArray()) {
            const QString text = level.toString();
            if (!text.trimmed().isEmpty())
                levels.append(text);
        }
        return levels.join(u" / "_s);
    }
    case TagsRole: {
        QStringList tags;
        for (const QJsonValue& tag : row.value(u"tags"_s).toArray())
            tags.append(tag.toString());
        return tags.join(u", "_s);
    }
    case SelectedRole:
        return m_selection.contains(chartId);
    // A text set by a download or preview since the last search comes first. Without one, the row
    // shows whether the chart was found in the output directory.
    case ItemStateRole: {
        const auto text = m_itemStateText.constFind(chartId);
        if (text != m_itemStateText.constEnd())
            return *text;
        return m_downloaded.contains(chartId) ? translatedText("net.done_folder") : translatedText("net.pending_download");
    }
    case DownloadedRole:
        return m_downloaded.contains(chartId);
    // A preview also sets the status "running", so the status alone isn't enough. The job id must
    // be checked too, because m_downloadChartIds keeps its content after the download has ended.
    case DownloadInProgressRole: {
        const QString status = m_itemStatus.value(chartId);
        return (status == u"running" || status == u"retry_wait") && !m_downloadJobId.isEmpty()
            && m_downloadChartIds.contains(chartId);
    }
    case DownloadFailedRole:
        return m_itemStatus.value(chartId) == u"failed";
    default:
        return {};
    }
}

QHash<int, QByteArray> NetModel::roleNames() const
{
    return { { ChartIdRole, "chartId" }, { TitleRole, "title" }, { ArtistRole, "artist" },
        { DesignerRole, "designer" }, { UploaderRole, "uploader" }, { LevelsRole, "levels" }, { TagsRole, "tags" },
        { SelectedRole, "selected" }, { ItemStateRole, "itemState" }, { DownloadedRole, "downloaded" },
        { DownloadInProgressRole, "downloadInProgress" }, { DownloadFailedRole, "downloadFailed" } };
}

bool NetModel::queryRetryable() const
{
    return m_queryFailed && isRetryableNetError(m_errorCode);
}

// The four job ids serve as the busy flag. Each handler must clear its id when the job ends, or
// the actions that test working() stay blocked.
bool NetModel::working() const
{
    return !m_queryJobId.isEmpty() || !m_probeJobId.isEmpty() || !m_downloadJobId.isEmpty()
        || !m_previewJobId.isEmpty();
}

// Counts rows rather than the size of m_selection, because setSelected() accepts ids that aren't
// among the rows.
int NetModel::selectedCount() const
{
    int count = 0;
    for (const QJsonValue& row : m_rows) {
        if (m_selection.contains(row.toObject().value(u"chartId"_s).toString()))
            ++count;
    }
    return count;
}

// Announces the given roles for the whole list, since row state is keyed by chart id and not by
// row. An empty list has no valid first or last index to announce.
void NetModel::notifyRows(const QList<int>& roles)
{
    if (m_rows.isEmpty())
        return;
    emit dataChanged(index(0), index(int(m_rows.size()) - 1), roles);
}

// A chart that is already downloaded can't be selected, but deselecting is accepted for any id.
void NetModel::setSelected(const QString& chartId, bool selected)
{
    if (selected && m_downloaded.contains(chartId))
        return;
    if (selected)
        m_selection.insert(chartId);
    else
        m_selection.remove(chartId);
    if (!m_rows.isEmpty()) {
        notifyRows({ SelectedRole });
        emit changed();
    }
}

// The selection is emptied first, so ids from outside the current rows are dropped as well.
// Downloaded charts are passed over, as in setSelected().
void NetModel::selectAll(bool selected)
{
    m_selection.clear();
    if (selected) {
        for (const QJsonValue& row : m_rows) {
            const QString chartId = row.toObject().value(u"chartId"_s).toString();
            if (!m_downloaded.contains(chartId))
                m_selection.insert(chartId);
        }
    }
    if (!m_rows.isEmpty()) {
        notifyRows({ SelectedRole });
        emit changed();
    }
}

// An unknown key leaves the current order in place. The order is also fixed while a job runs.
void NetModel::setSort(const QString& sort)
{
    if (!isSortKey(sort) || working())
        return;
    m_sortKey = sort;
    applySort();
}

// Builds light list items from the rows, sorts those and then collects the full JSON rows by id.
// The rows themselves aren't changed, so fields unknown to the list item survive the sort.
void NetModel::applySort()
{
    if (m_rows.size() < 2)
        return;
    net::NetChartList items;
    items.reserve(m_rows.size());
    QHash<QString, QJsonObject> rowsById;
    rowsById.reserve(m_rows.size());
    for (const QJsonValue& value : std::as_const(m_rows)) {
        const QJsonObject row = value.toObject();
        net::NetChartListItem item;
        item.id = row.value(u"chartId"_s).toString();
        item.title = row.value(u"title"_s).toString();
        for (const QJsonValue& level : row.value(u"levels"_s).toArray())
            item.levels.append(level.toString());
        rowsById.insert(item.id, row);
        items.append(std::move(item));
    }
    // The shared sort is given the title order for a status key; the status order is then laid
    // over it here.
    const bool byStatus = m_sortKey.startsWith(u"status_");
    net::sortChartList(items, byStatus ? u"title_asc"_s : m_sortKey);
    if (byStatus) {
        // The status from this session wins. A chart without one counts as "succeeded" when its
        // folder was found on disk and as "pending" otherwise.
        const auto statusOf = [this](const QString& id) {
            const auto status = m_itemStatus.constFind(id);
            if (status != m_itemStatus.constEnd())
                return statusRank(*status);
            return statusRank(m_downloaded.contains(id) ? u"succeeded"_s : u"pending"_s);
        };
        // Pairs of rank and position are sorted instead of the items. The stable sort keeps the
        // title order among equal ranks in both directions: ranks 4, 0, 4 for titles A, B, C give
        // B, A, C ascending and A, C, B descending.
        QList<std::pair<int, qsizetype>> ranks;
        ranks.reserve(items.size());
        for (qsizetype i = 0; i < items.size(); ++i)
            ranks.append({ statusOf(items.at(i).id), i });
        const bool descending = m_sortKey == u"status_desc";
        std::stable_sort(ranks.begin(), ranks.end(), [descending](const auto& a, const auto& b) {
            return descending ? a.first > b.first : a.first < b.first;
        });
        net::NetChartList ordered;
        ordered.reserve(items.size());
        for (const auto& rank : ranks)
            ordered.append(std::move(items[rank.second]));
        items = std::move(ordered);
    }
    QJsonArray sorted;
    for (const net::NetChartListItem& item : std::as_const(items))
        sorted.append(rowsById.value(item.id));
    // An unchanged order skips the reset, which would make attached views rebuild and lose their
    // place.
    if (sorted == m_rows)
        return;
    beginResetModel();
    m_rows = sorted;
    endResetModel();
}

// Scans the output directory anew and replaces the earlier result, then takes downloaded charts
// out of the selection. It emits nothing itself, so the caller must notify the rows or run it
// inside a model reset.
void NetModel::refreshLocalDownloads()
{
    QHash<QString, QString> titles;
    for (const QJsonValue& value : std::as_const(m_rows)) {
        const QJsonObject row = value.toObject();
        const QJsonValue id = row.value(u"chartId"_s);
        if (id.isString())
            titles.insert(id.toString(), row.value(u"title"_s).toString());
    }
    m_downloaded = net::scanLocalNetDownloads(m_outputDirectory, titles);
    for (auto it = m_downloaded.constBegin(); it != m_downloaded.constEnd(); ++it)
        m_selection.remove(it.key());
}

// Returns the result and the error as a pair, and callers treat an empty error object as success.
// The call is made in the name of m_principal, which is also used when jobs are read back from the
// registry.
std::pair<QJsonValue, QJsonObject> NetModel::callApi(const QString& operation, const QJsonObject& payload)
{
    if (!m_netService || !m_api)
        return { QJsonValue(), makeErrorObject(u"capability.unavailable"_s, QString(), false) };
    ApiCallContext context;
    context.principal = m_principal;
    context.grantedScopes = { u"net.read"_s, u"jobs.read"_s, u"jobs.control"_s, u"net.download"_s,
        u"files.write"_s, u"net.preview"_s, u"document.read"_s, u"document.replace"_s };
    // Each call gets a new key, so running the same search twice sends two distinct requests.
    context.idempotencyKey = QUuid::createUuid().toString(QUuid::Id128);
    const ApiResponse response = m_api->handle(context, operation, payload);
    if (response.envelope.value(u"ok"_s).toBool())
        return { response.envelope.value(u"result"_s), QJsonObject() };
    return { QJsonValue(), response.envelope.value(u"error"_s).toObject() };
}

// Starts a search and returns at once; the rows of the previous search stay visible until
// loadQueryResults() replaces them. An immediate refusal is recorded by failQuery() without a job
// id, so the model is free again straight away.
void NetModel::query(const QVariantMap& parameters)
{
    if (!m_netService || working())
        return;
    clearSuggestions();
    QJsonObject request = QJsonObject::fromVariantMap(parameters);
    const QJsonValue sort = request.value(u"sort"_s);
    // This must come before m_queryJobId is set, since setSort() refuses while a job runs. A
    // missing sort falls back to the title order.
    setSort(sort.isString() ? sort.toString() : u"title_asc"_s);
    // Status is known to this model alone, so the request asks for the title order instead.
    // m_sortKey keeps the status key, and applySort() uses it once the rows are loaded.
    if (m_sortKey.startsWith(u"status_"))
        request.insert(u"sort"_s, u"title_asc"_s);
    request.insert(u"providerId"_s, kProviderId);
    const auto [result, error] = callApi(u"net.queries.create"_s, request);
    m_errorText.clear();
    m_queryFailed = false;
    if (error.isEmpty())
        m_queryJobId = result.toObject().value(u"jobId"_s).toString();
    else
        failQuery(error);
    emit changed();
}

// The code is kept beside the sentence because queryRetryable() decides by the code. The caller
// emits changed().
void NetModel::failQuery(const QJsonObject& error)
{
    m_searched = true;
    m_queryFailed = true;
    m_errorCode = errorCode(error);
    m_errorText = errorLine(error, NetErrorContext::Search);
}

void NetModel::cancelQuery()
{
    if (!m_queryJobId.isEmpty())
        callApi(u"jobs.cancel"_s, QJsonObject { { u"jobId"_s, m_queryJobId } });
}

void NetModel::cancelProbe()
{
    if (!m_probeJobId.isEmpty())
        callApi(u"jobs.cancel"_s, QJsonObject { { u"jobId"_s, m_probeJobId } });
}

// The reply of the probe doesn't touch the rows; its progress and outcome are shown through
// m_connectionText.
void NetModel::probe()
{
    if (!m_netService || working())
        return;
    const auto [result, error] = callApi(u"net.probes.create"_s, QJsonObject { { u"providerId"_s, kProviderId } });
    if (error.isEmpty()) {
        m_probeJobId = result.toObject().value(u"jobId"_s).toString();
        m_connectionText = translatedText("net.ui.probing");
    } else {
        m_connectionText = errorLine(error, NetErrorContext::Search);
    }
    emit changed();
}

// Collects the pages before it touches the model, so an error on a later page leaves the earlier
// rows in place. With at most 200 items asked for per page, 450 results take at least three calls;
// an empty "nextCursor" ends the loop.
void NetModel::loadQueryResults(const QString& queryRef)
{
    QJsonArray items;
    QString cursor;
    do {
        const auto [result, error] = callApi(u"net.queries.results"_s,
            QJsonObject { { u"queryRef"_s, queryRef }, { u"limit"_s, 200 }, { u"cursor"_s, cursor } });
        if (!error.isEmpty()) {
            failQuery(error);
            return;
        }
        const QJsonObject page = result.toObject();
        for (const QJsonValue& item : page.value(u"items"_s).toArray())
            items.append(item);
        cursor = page.value(u"nextCursor"_s).toString();
    } while (!cursor.isEmpty());

    // The state of the previous search is dropped together with its rows. m_rows must be assigned
    // before refreshLocalDownloads(), which reads the ids and titles from it.
    beginResetModel();
    m_rows = items;
    m_selection.clear();
    m_itemStateText.clear();
    m_itemStatus.clear();
    refreshLocalDownloads();
    m_statusText.clear();
    endResetModel();
    m_searched = true;
    m_queryFailed = false;
    // Sorting comes after endResetModel() because applySort() opens a model reset of its own, and
    // resets must not be nested.
    applySort();
}

// The new generation number makes a reply still on its way count as outdated, even if the cancel
// comes too late to stop it.
void NetModel::clearSuggestions()
{
    ++m_suggestionGeneration;
    if (m_suggestionCancel) {
        auto cancel = std::move(m_suggestionCancel);
        m_suggestionCancel = nullptr;
        cancel();
    }
    if (!m_suggestions.isEmpty()) {
        m_suggestions.clear();
        emit suggestionsChanged();
    }
}

// The old suggestions are removed before the checks, so they disappear even when no new request is
// made.
void NetModel::requestSuggestions(const QVariantMap& parameters)
{
    clearSuggestions();
    if (!m_netService || working())
        return;
    QJsonObject request = QJsonObject::fromVariantMap(parameters);
    request.insert(u"providerId"_s, kProviderId);
    // Read after clearSuggestions() has raised it. The reply compares this copy with the member,
    // so an answer to an earlier text can't overwrite the suggestions for a later one.
    const quint64 generation = m_suggestionGeneration;
    const QPointer<NetModel> self(this);
    m_suggestionCancel = m_netService->requestSuggestions(
        m_principal, request, [self, generation](net::NetTaskResult result) {
            if (!self || generation != self->m_suggestionGeneration || !result.error.isEmpty())
                return;
            self->m_suggestionCancel = nullptr;
            self->m_suggestions = result.result.toArray().toVariantList();
            emit self->suggestionsChanged();
        });
}

// Blank input becomes an empty path; otherwise the path is tidied before it is compared, so
// "/a//b/" and "/a/b" count as the same directory. A real change is stored in the configuration
// and leads to a new scan.
void NetModel::setOutputDirectory(const QString& directory)
{
    const QString trimmed = directory.trimmed();
    const QString value = trimmed.isEmpty() ? QString() : QDir::cleanPath(QDir::fromNativeSeparators(trimmed));
    if (value == m_outputDirectory)
        return;
    m_outputDirectory = value;
    updateNetConfig(QJsonObject { { kOutputDirectoryKey, value } });
    refreshLocalDownloads();
    // The scan can change which charts count as downloaded, and the status order depends on that.
    if (m_sortKey.startsWith(u"status_"))
        applySort();
    notifyRows({ DownloadedRole, ItemStateRole, SelectedRole });
    emit changed();
}

// The answer arrives through a callback that may outlive the model, hence the guarded pointer. An
// empty path leaves the directory unchanged.
void NetModel::browseOutputDirectory()
{
    if (!m_uiRequests || working())
        return;
    FileRequest request;
    request.title = LocalizedText::translated("net.output_directory");
    request.startPath = m_outputDirectory;
    request.selectFolder = true;
    const QPointer<NetModel> self(this);
    m_uiRequests->requestFile(std::move(request), [self](const QString& path) {
        if (self && !path.isEmpty())
            self->setOutputDirectory(path);
    });
}

// Takes the ids in row order rather than from the unordered selection, so the download follows the
// order on screen.
void NetModel::downloadSelected(bool includeVideo, bool createZip)
{
    QStringList chartIds;
    for (const QJsonValue& row : std::as_const(m_rows)) {
        const QString chartId = row.toObject().value(u"chartId"_s).toString();
        if (m_selection.contains(chartId) && !m_downloaded.contains(chartId))
            chartIds.append(chartId);
    }
    startDownload(chartIds, includeVideo, createZip);
}

// For a downloaded chart this opens its folder; for another chart it starts a download of that one
// alone, provided the chart is among the rows.
void NetModel::activateDownload(const QString& chartId, bool includeVideo, bool createZip)
{
    const auto folder = m_downloaded.constFind(chartId);
    if (folder == m_downloaded.constEnd()) {
        for (const QJsonValue& row : std::as_const(m_rows)) {
            if (row.toObject().value(u"chartId"_s).toString() == chartId) {
                startDownload({ chartId }, includeVideo, createZip);
                return;
            }
        }
        return;
    }
    // Qt hands the folder's URL to the desktop's opener as one argument, no shell.
    const QFileInfo info(*folder);
    // The folder may have been removed or replaced by a link since the last scan. In that case, or
    // when the desktop can't open it, the code below scans again so that the row shows the present
    // state.
    if (info.isDir() && !info.isSymLink() && QDesktopServices::openUrl(QUrl::fromLocalFile(*folder)))
        return;
    refreshLocalDownloads();
    m_errorText = translatedText("net.ui.download_folder_unavailable");
    notifyRows({ DownloadedRole, ItemStateRole, SelectedRole });
    emit changed();
}

// Empty and relative paths aren't reported as missing; the answer is true just for an absolute
// path that doesn't exist.
bool NetModel::outputDirectoryMissing() const
{
    return !m_outputDirectory.trimmed().isEmpty() && !QDir::isRelativePath(m_outputDirectory)
        && !QFileInfo::exists(m_outputDirectory);
}

// Creates the directory if needed, obtains a grant for it and asks for the download job. The
// request names the destination by the grant's reference and not by its path.
void NetModel::startDownload(const QStringList& chartIds, bool includeVideo, bool createZip)
{
    if (!m_netService || working() || chartIds.isEmpty())
        return;
    // mkpath() also succeeds when the directory already exists, so this stops just when the folder
    // can't be made. A relative path is not created here.
    if (!QDir::isRelativePath(m_outputDirectory) && !QDir().mkpath(m_outputDirectory)) {
        m_errorText = translatedText("net.ui.download_folder_not_created").arg(QDir::toNativeSeparators(m_outputDirectory));
        emit changed();
        return;
    }
    const QString grantRef = m_netService->engine().grantDirectory(m_principal, m_outputDirectory);
    const QJsonObject request { { u"providerId"_s, kProviderId },
        { u"chartIds"_s, QJsonArray::fromStringList(chartIds) },
        { u"destination"_s, QJsonObject { { u"kind"_s, u"directory_grant"_s }, { u"grantRef"_s, grantRef } } },
        { u"includeVideo"_s, includeVideo }, { u"createZip"_s, createZip }, { u"conflictPolicy"_s, u"rename"_s } };
    const auto [result, error] = callApi(u"net.downloads.create"_s, request);
    m_errorText.clear();
    if (!error.isEmpty()) {
        m_errorText = errorLine(error);
        emit changed();
        return;
    }
    m_downloadJobId = result.toObject().value(u"jobId"_s).toString();
    // The order matters: the "inputOrder" of a job item is used as an index into this list when
    // progress is read.
    m_downloadChartIds = chartIds;
    m_downloadCreatesZip = createZip;
    m_paused = false;
    m_statusText.clear();
    // Changes signalled before m_downloadJobId was set were ignored by onJobChanged(), so the job
    // is read once here to catch up. This also emits changed().
    refreshDownloadProgress();
}

// Starts the first of two jobs: this one prepares the files, and handlePreviewChange() then starts
// the one that opens them.
void NetModel::preview(const QString& chartId, bool includeVideo)
{
    if (!m_netService || !m_documentModel || working())
        return;
    m_documentModel->confirmLeaveDocument({});
    // Read after the leave confirmation, so the values describe the document as that call left it.
    // They are kept until the prepared preview is opened and sent along as the expected workspace,
    // generation and revision.
    const QJsonObject state = m_documentModel->documentStateJson();
    m_previewOpenRequest = QJsonObject { { u"expectedWorkspaceId"_s, state.value(u"workspaceId"_s) },
        { u"expectedDocumentOpenGeneration"_s, state.value(u"documentOpenGeneration"_s) },
        { u"expectedRevision"_s, state.value(u"revision"_s) } };
    QJsonObject request { { u"providerId"_s, kProviderId }, { u"chartId"_s, chartId },
        { u"includeVideo"_s, includeVideo } };
    for (const QJsonValue& value : std::as_const(m_rows)) {
        const QJsonObject row = value.toObject();
        const QJsonValue remoteVersion = row.value(u"remoteVersion"_s);
        if (row.value(u"chartId"_s).toString() == chartId && remoteVersion.isString())
            request.insert(u"remoteVersion"_s, remoteVersion);
    }
    const auto [result, error] = callApi(u"net.previews.prepare"_s, request);
    m_errorText.clear();
    if (error.isEmpty()) {
        m_previewChartId = chartId;
        m_previewJobId = result.toObject().value(u"jobId"_s).toString();
        m_itemStateText.insert(chartId, translatedText("net.online_preview_loading"));
        m_itemStatus.insert(chartId, u"running"_s);
        m_statusText = translatedText("net.online_preview_loading");
        notifyRows({ ItemStateRole, DownloadFailedRole });
    } else {
        m_errorText = errorLine(error);
    }
    emit changed();
}

// A paused download keeps its job id, so the same job continues. The current version is read just
// before the call because the request must name the version it expects.
void NetModel::resumeDownload()
{
    if (!m_netService || !m_paused)
        return;
    const QJsonObject job = readJob(m_downloadJobId);
    const QJsonValue version = job.value(u"version"_s);
    const QJsonObject request { { u"jobId"_s, m_downloadJobId },
        { u"expectedJobVersion"_s, version.isString() ? version.toString() : QString::number(decimalValue(version)) },
        { u"reason"_s, u"The user resumed the paused download."_s } };
    const ApiOperationResult answer = m_netService->invoke(m_principal, u"jobs.resume"_s, request);
    if (answer.error.isEmpty()) {
        m_paused = false;
        m_errorText.clear();
    } else {
        m_errorText = errorLine(answer.error);
    }
    emit changed();
}

// This asks for the cancellation and leaves the ids alone. They are cleared when the job's change
// is handled, so working() stays true until then.
void NetModel::cancelTask()
{
    for (const QString& jobId : { m_queryJobId, m_probeJobId, m_downloadJobId, m_previewJobId }) {
        if (!jobId.isEmpty())
            callApi(u"jobs.cancel"_s, QJsonObject { { u"jobId"_s, jobId } });
    }
}

QJsonObject NetModel::readJob(const QString& jobId) const
{
    if (!m_netService)
        return {};
    return m_netService->jobRegistry().job(jobId, m_principal);
}

// Gathers job ids and queues a single flush for them. Fifty changes of one download before the
// event loop runs again cause one refresh instead of fifty, and the handlers run outside the
// registry's signal.
void NetModel::onJobChanged(const QString& jobId)
{
    if (!m_netService || jobId.isEmpty())
        return;
    if (jobId != m_downloadJobId && jobId != m_previewJobId && jobId != m_queryJobId && jobId != m_probeJobId)
        return;
    m_changedJobs.insert(jobId);
    if (m_flushQueued)
        return;
    m_flushQueued = true;
    QMetaObject::invokeMethod(this, &NetModel::flushJobChanges, Qt::QueuedConnection);
}

void NetModel::flushJobChanges()
{
    // The flag is lowered and the set emptied before the handlers run, so a change that arrives
    // during the handling queues a flush of its own instead of being lost.
    m_flushQueued = false;
    const QSet<QString> jobs = std::exchange(m_changedJobs, {});
    for (const QString& jobId : jobs)
        handleJobChange(jobId);
}

// The ids are compared again because a job may have ended, and its id been cleared, between the
// signal and this call.
void NetModel::handleJobChange(const QString& jobId)
{
    if (!m_netService || jobId.isEmpty())
        return;
    if (jobId == m_downloadJobId)
        refreshDownloadProgress();
    else if (jobId == m_previewJobId)
        handlePreviewChange();
    else if (jobId == m_queryJobId || jobId == m_probeJobId)
        handleQueryOrProbeChange(jobId);
}

// A blocked search or probe is treated as ended, unlike a download, which can be resumed. A
// cancelled search records no error and leaves the earlier rows as they are.
void NetModel::handleQueryOrProbeChange(const QString& jobId)
{
    const QJsonObject job = readJob(jobId);
    const QString state = job.value(u"state"_s).toString();
    if (!isTerminalJobState(state) && state != u"blocked") {
        emit changed();
        return;
    }
    const QJsonObject error = job.value(u"error"_s).toObject();
    if (jobId == m_queryJobId) {
        m_queryJobId.clear();
        if (state == u"succeeded")
            loadQueryResults(job.value(u"result"_s).toObject().value(u"queryRef"_s).toString());
        else if (state != u"cancelled")
            failQuery(error);
    } else {
        m_probeJobId.clear();
        if (state == u"succeeded")
            m_connectionText = job.value(u"result"_s).toObject().value(u"classification"_s).toString() == u"slow"
                ? translatedText("net.ui.connection_slow")
                : translatedText("net.ui.connection_normal");
        else
            m_connectionText = errorLine(error, NetErrorContext::Search);
    }
    emit changed();
}

// A status of 503 gives " (HTTP 503)". A missing status reads as 0 and adds nothing.
QString NetModel::upstreamStatusSuffix(const QJsonObject& error)
{
    const int status = error.value(u"upstreamStatus"_s).toInt();
    return status > 0 ? u" (HTTP %1)"_s.arg(status) : QString();
}

// Rebuilds the download's state from the registry on each call instead of adding up single
// changes, so merged or repeated signals do no harm. Items are handled first, then the job as a
// whole, and the rows are announced last.
void NetModel::refreshDownloadProgress()
{
    const QJsonObject job = readJob(m_downloadJobId);
    const QJsonArray items = m_netService ? m_netService->jobRegistry().items(m_downloadJobId, m_principal)
                                          : QJsonArray();
    const QJsonObject counts = job.value(u"counts"_s).toObject();
    const int succeeded = counts.value(u"succeeded"_s).toInt();
    const int failed = counts.value(u"failed"_s).toInt();
    // Three succeeded and one failed out of ten charts read "4/10"; cancelled items aren't
    // counted.
    m_progressText = u"%1/%2"_s.arg(succeeded + failed).arg(m_downloadChartIds.size());
    // The value -1.0 means that no share is known. It stays unless a running item reports a total
    // size.
    m_progress = -1.0;
    bool stateChanged = false;

    // The canonical path is empty when the directory doesn't exist, and then no finished item is
    // entered as downloaded below.
    const QString canonicalOutput = QFileInfo(m_outputDirectory).canonicalFilePath();
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        const qint64 order = decimalValue(item.value(u"inputOrder"_s));
        // The type is checked as well as the range, because decimalValue() turns a missing order
        // into 0, which would assign the item to the first chart.
        if (!item.value(u"inputOrder"_s).isDouble() || order < 0 || order >= m_downloadChartIds.size())
            continue;
        const QString state = item.value(u"state"_s).toString();
        const QString phase = item.value(u"phase"_s).toString();
        const QString fileName = phaseFileName(phase);
        const QJsonObject error = item.value(u"error"_s).toObject();

        QString text;
        if (state == u"succeeded") {
            text = translatedText("net.done_folder");
        } else if (state == u"failed") {
            text = translatedText("net.failed_1").arg(errorLine(error, NetErrorContext::Download))
                + upstreamStatusSuffix(error);
        } else if (state == u"cancelled") {
            text = translatedText("net.download_canceled");
        } else if (state == u"blocked") {
            text = translatedText("net.paused") + upstreamStatusSuffix(error);
        } else if (state == u"retry_wait") {
            text = translatedText("net.retrying_1").arg(fileName);
            if (!errorCode(error).isEmpty())
                text += u": "_s + errorLine(error, NetErrorContext::Download);
            text += upstreamStatusSuffix(error);
        } else if (state == u"running") {
            if (!fileName.isEmpty())
                text = translatedText("net.downloading_1_2").arg(fileName);
            else if (phase == u"publish")
                text = m_downloadCreatesZip ? translatedText("net.packaging_zip") : translatedText("net.saving_download");
            else
                text = translatedText("net.preparing_download");
            const QJsonObject fileProgress = item.value(u"fileProgress"_s).toObject();
            const qint64 total = decimalValue(fileProgress.value(u"bytesTotal"_s));
            if (total > 0) {
                const double received = double(decimalValue(fileProgress.value(u"bytesReceived"_s)));
                // Received bytes can exceed the announced total, so the share is limited: 512 of
                // 2048 gives 0.25, and 3000 of 2048 gives 1.0. If several items run, the last one
                // with a total decides.
                m_progress = std::clamp(received / double(total), 0.0, 1.0);
            }
        } else {
            text = translatedText("net.pending_download");
        }

        const QString chartId = m_downloadChartIds.at(order);
        // The artifacts are resolved when the item first turns to "succeeded". This test needs the
        // old status, so it must stay before the update of m_itemStatus below.
        if (state == u"succeeded" && m_itemStatus.value(chartId) != u"succeeded") {
            for (const QJsonValue& artifactValue : item.value(u"artifacts"_s).toArray()) {
                const QJsonObject artifact = artifactValue.toObject();
                if (artifact.value(u"kind"_s).toString() != u"directory")
                    continue;
                const QString path = m_netService->engine().resolveArtifactRef(
                    m_principal, artifact.value(u"artifactRef"_s).toString());
                // The output directory can be changed while a download runs. The folder is entered
                // as downloaded just when it lies directly in the present directory, so a result
                // saved elsewhere isn't mixed into the new one.
                if (!path.isEmpty() && !canonicalOutput.isEmpty()
                    && QFileInfo(path).absolutePath() == canonicalOutput) {
                    m_downloaded.insert(chartId, path);
                    m_selection.remove(chartId);
                }
                break;
            }
        }
        // Status changes alone are recorded for sorting; texts change more often and don't affect
        // the order.
        if (m_itemStatus.value(chartId) != state) {
            m_itemStatus.insert(chartId, state);
            stateChanged = true;
        }
        if (m_itemStateText.value(chartId) != text)
            m_itemStateText.insert(chartId, text);
    }

    const QString jobState = job.value(u"state"_s).toString();
    const QJsonObject jobError = job.value(u"error"_s).toObject();
    // A blocked job counts as paused and keeps its id, which resumeDownload() needs.
    if (jobState == u"blocked") {
        m_paused = true;
        m_errorText = errorLine(jobError, NetErrorContext::Download) + upstreamStatusSuffix(jobError);
    } else {
        m_paused = false;
    }

    if (isTerminalJobState(jobState)) {
        QString message;
        if (jobState == u"cancelled")
            message = translatedText("net.download_canceled");
        else if (jobError.isEmpty())
            message = translatedText("net.download_complete_1_succeeded_2").arg(succeeded).arg(failed);
        else
            message = errorLine(jobError, NetErrorContext::Download) + upstreamStatusSuffix(jobError);
        // The id is cleared before the signal is emitted, so a receiver that starts another
        // download from its handler finds working() false as far as this job is concerned.
        m_downloadJobId.clear();
        m_progressText.clear();
        m_paused = false;
        m_progress = -1.0;
        // The outcome is handed over in the signal's message, so no error text from the job stays
        // behind in the model.
        m_errorText.clear();
        emit downloadFinished(message, jobState == u"failed" || jobState == u"partial");
    }
    // Sorting happens once, after the items have been handled, and just when a status changed;
    // byte progress alone doesn't reorder the list.
    if (stateChanged && m_sortKey.startsWith(u"status_"))
        applySort();
    notifyRows({ ItemStateRole, DownloadedRole, DownloadInProgressRole, DownloadFailedRole, SelectedRole });
    emit changed();
}

// Handles both preview jobs, since they share m_previewJobId. The job's kind tells a finished
// preparation, which leads to the open request, from a finished opening.
void NetModel::handlePreviewChange()
{
    const QJsonObject job = readJob(m_previewJobId);
    const QString state = job.value(u"state"_s).toString();
    if (!isTerminalJobState(state) && state != u"blocked")
        return;
    // The member is emptied first, so it holds an id afterwards just when the open job was
    // started. The old id is still needed below to cancel a blocked job.
    const QString jobId = std::exchange(m_previewJobId, QString());
    if (state == u"succeeded" && job.value(u"kind"_s).toString() == u"net.preview_prepare") {
        // Adds the reference of the prepared files to the document state saved by preview(), which
        // completes the open request.
        m_previewOpenRequest.insert(u"previewRef"_s, job.value(u"result"_s).toObject().value(u"previewRef"_s));
        const auto [result, error] = callApi(u"net.previews.open"_s, m_previewOpenRequest);
        if (error.isEmpty())
            m_previewJobId = result.toObject().value(u"jobId"_s).toString();
        else
            m_errorText = errorLine(error);
    } else if (state == u"succeeded") {
        m_statusText = translatedText("net.online_preview_opened");
        m_itemStateText.insert(m_previewChartId, m_statusText);
    } else {
        m_errorText = errorLine(job.value(u"error"_s).toObject(), NetErrorContext::Download);
        m_itemStateText.insert(
            m_previewChartId, state == u"cancelled" ? translatedText("net.download_canceled") : m_errorText);
        // The resume action covers downloads alone, so a blocked preview is cancelled rather than
        // left waiting in the registry.
        if (state == u"blocked")
            callApi(u"jobs.cancel"_s, QJsonObject { { u"jobId"_s, jobId } });
    }
    // A new job id means that the opening has begun, so the row stays "running" although the
    // preparation has already succeeded.
    m_itemStatus.insert(m_previewChartId, m_previewJobId.isEmpty() ? state : u"running"_s);
    if (m_sortKey.startsWith(u"status_"))
        applySort();
    notifyRows({ ItemStateRole, DownloadFailedRole });
    emit changed();
}

// Connects the service to the document through two functions, so the service needs no direct
// knowledge of the model. Both hold guarded pointers because the service may keep them longer than
// the document exists.
void installNetDocumentFunctions(NetService& service, DocumentModel& document)
{
    const QPointer<DocumentModel> guardedDocument(&document);
    service.setDocumentIdentityFunction([guardedDocument]() -> QJsonObject {
        return guardedDocument ? guardedDocument->documentStateJson() : QJsonObject();
    });
    const QPointer<NetService> guardedService(&service);
    service.setPreviewOpener([guardedDocument, guardedService](net::NetTaskRequest request,
                                 net::NetTaskResultCallback reply) -> net::NetTaskCancelFunction {
        // The reference names the prepared "maidata.txt", which the document opens as it is.
        const QString path = guardedService
            ? guardedService->engine().resolvePreviewRef(
                  request.principal, request.payload.value(u"previewRef"_s).toString())
            : QString();
        // The reply is called at once with an error when the reference can't be resolved or the
        // document is gone. The empty cancel function shows that nothing is left running.
        if (path.isEmpty() || !guardedDocument) {
            reply(net::NetTaskResult { QJsonValue(), makeErrorObject(u"query.expired"_s, QString(), false), false });
            return {};
        }
        // From here the document owns the reply callback, and its cancel function is passed back
        // to the caller.
        return guardedDocument->beginChartSharingPreviewOpen(path, request.payload, std::move(reply));
    });
}

} // namespace vorlane::ui
