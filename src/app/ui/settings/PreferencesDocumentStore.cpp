#include "app/ui/settings/PreferencesDocumentStore.h"

#include "app/services/json/JsonObjectFile.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "platform/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLockFile>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace vorlane::app_preferences {

namespace {

using logging::LogLevel;

const QString kStatusPending = u"pending"_s;
const QString kStatusImported = u"imported"_s;

// How long a write waits for another process's write of the same file.
constexpr int kFileLockWaitMs = 5000;

bool uniqueStrings(const QJsonArray& list, QSet<QString>* items)
{
    for (const QJsonValue& value : list) {
        if (!value.isString() || items->contains(value.toString()))
            return false;
        items->insert(value.toString());
    }
    return true;
}

// A list of distinct texts both sides changed, such as the recent documents:
// what either side added comes first (ours, then theirs), then what both
// still hold, in our order; what either side dropped stays out. Any other
// list is taken as ours.
QJsonArray mergedList(const QJsonArray& base, const QJsonArray& ours, const QJsonArray& theirs)
{
    QSet<QString> inBase;
    QSet<QString> inOurs;
    QSet<QString> inTheirs;
    if (theirs == base || !uniqueStrings(base, &inBase) || !uniqueStrings(ours, &inOurs)
        || !uniqueStrings(theirs, &inTheirs))
        return ours;
    QJsonArray merged;
    for (const QJsonValue& value : ours) {
        if (!inBase.contains(value.toString()))
            merged.append(value);
    }
    for (const QJsonValue& value : theirs) {
        if (!inBase.contains(value.toString()) && !inOurs.contains(value.toString()))
            merged.append(value);
    }
    for (const QJsonValue& value : ours) {
        if (inBase.contains(value.toString()) && inTheirs.contains(value.toString()))
            merged.append(value);
    }
    return merged;
}

// Carries the changes from `before` to `after` into `target` (the file as
// another process may have left it): changed and added keys take our value,
// removed keys go, objects are merged key by key, and every other key keeps
// the target's value.
void applyChanges(QJsonObject& target, const QJsonObject& before, const QJsonObject& after)
{
    for (auto it = after.begin(); it != after.end(); ++it) {
        const QJsonValue old = before.value(it.key());
        if (old == it.value())
            continue;
        // A key this process did not know before is merged as if it had been empty.
        const bool known = !old.isUndefined();
        const QJsonValue theirs = target.value(it.key());
        if ((old.isObject() || !known) && it.value().isObject() && theirs.isObject()) {
            QJsonObject nested = theirs.toObject();
            applyChanges(nested, old.toObject(), it.value().toObject());
            target.insert(it.key(), nested);
        } else if ((old.isArray() || !known) && it.value().isArray() && theirs.isArray()) {
            target.insert(it.key(), mergedList(old.toArray(), it.value().toArray(), theirs.toArray()));
        } else {
            target.insert(it.key(), it.value());
        }
    }
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!after.contains(it.key()))
            target.remove(it.key());
    }
}

// Every write holds the lock beside the file, so while a start holds it no
// write of another process is under way: a temporary file of the save
// ("preferences_v2.json.AbC123") is then what a write ended by a kill left.
void removeWriteLeftovers(const QString& filePath)
{
    const QFileInfo file(filePath);
    if (filePath.isEmpty() || !file.absoluteDir().exists())
        return;
    QLockFile lock(filePath + u".lock"_s);
    if (!lock.tryLock(0))
        return;
    const QRegularExpression leftover(u"^"_s + QRegularExpression::escape(file.fileName()) + u"\\.[A-Za-z0-9]{6}$"_s);
    const QFileInfoList entries = file.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (!entry.isSymLink() && leftover.match(entry.fileName()).hasMatch()
            && QFile::remove(entry.absoluteFilePath()))
            logPreferencesFileEvent(entry.absoluteFilePath(), u"write-leftover-removed"_s, LogLevel::Info);
    }
}

} // namespace

QString appConfigFilePath(const QString& fileName)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(fileName);
}

QString preferencesFilePath()
{
    return PreferencesDocumentStore::instance().filePath();
}

QStringList legacyPreferencesCandidates()
{
    QStringList candidates;
    const QString configCandidate = appConfigFilePath(u"preferences.json"_s);
    if (!configCandidate.isEmpty())
        candidates.append(configCandidate);
    candidates.append(QDir(QCoreApplication::applicationDirPath()).filePath(u".vorlane_preferences.json"_s));
    return candidates;
}

QJsonObject readPreferencesDocument()
{
    return PreferencesDocumentStore::instance().read();
}

bool writePreferencesDocument(const QJsonObject& document)
{
    return PreferencesDocumentStore::instance().write(document);
}

bool updatePreferencesDocument(const std::function<void(QJsonObject&)>& change)
{
    return PreferencesDocumentStore::instance().update(change);
}

QString preferenceMigrationStatus()
{
    return PreferencesDocumentStore::instance().migrationStatus();
}

PreferencesDocumentStore::PreferencesDocumentStore(const QString& filePath, const QStringList& legacyCandidates)
    : m_filePath(filePath)
    , m_legacyCandidates(legacyCandidates)
{
}

PreferencesDocumentStore& PreferencesDocumentStore::instance()
{
    static PreferencesDocumentStore store(appConfigFilePath(u"preferences_v2.json"_s), legacyPreferencesCandidates());
    return store;
}

QJsonObject PreferencesDocumentStore::read()
{
    QJsonObject document;
    {
        QMutexLocker lock(&m_mutex);
        ensureLoaded();
        document = m_document;
    }
    tellSaveProblem();
    return document;
}

bool PreferencesDocumentStore::write(const QJsonObject& document)
{
    bool saved = false;
    {
        QMutexLocker lock(&m_mutex);
        saved = replace(document);
    }
    tellSaveProblem();
    return saved;
}

bool PreferencesDocumentStore::update(const std::function<void(QJsonObject&)>& change)
{
    bool saved = false;
    {
        QMutexLocker lock(&m_mutex);
        ensureLoaded();
        QJsonObject document = m_document;
        if (change)
            change(document);
        saved = replace(document);
    }
    tellSaveProblem();
    return saved;
}

void PreferencesDocumentStore::setSaveProblemHandler(SaveProblemHandler handler)
{
    {
        QMutexLocker lock(&m_mutex);
        m_saveProblemHandler = std::move(handler);
    }
    tellSaveProblem();
}

void PreferencesDocumentStore::noteSaveProblem(PreferencesSaveProblem::Kind kind, const QString& path)
{
    if (m_saveProblem || path.isEmpty())
        return;
    PreferencesSaveProblem problem { kind, path, QString() };
    if (kind == PreferencesSaveProblem::Kind::Unreadable) {
        problem.fileKind = platform::nonRegularFileKind(path);
        if (!problem.fileKind.isEmpty())
            problem.kind = PreferencesSaveProblem::Kind::NotRegularFile;
    }
    m_saveProblem = problem;
}

void PreferencesDocumentStore::tellSaveProblem()
{
    SaveProblemHandler handler;
    PreferencesSaveProblem problem;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_saveProblem || m_saveProblemTold || !m_saveProblemHandler)
            return;
        m_saveProblemTold = true;
        handler = m_saveProblemHandler;
        problem = *m_saveProblem;
    }
    handler(problem);
}

QString PreferencesDocumentStore::migrationStatus()
{
    QMutexLocker lock(&m_mutex);
    return m_migrationStatus;
}

QString PreferencesDocumentStore::takeResetCopyPath()
{
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    return std::exchange(m_resetCopyPath, QString());
}

void PreferencesDocumentStore::ensureLoaded()
{
    if (m_loaded)
        return;
    // Loaded once: a failure below is not retried while the program runs.
    m_loaded = true;
    if (!m_fileUntouched)
        removeWriteLeftovers(m_filePath);

    const JsonObjectFileRead main = readJsonObjectFile(m_filePath);
    m_mainFileCorrupt = main.status == JsonObjectFileStatus::Invalid;
    JsonObjectFileStatus status = main.status;
    QJsonObject working = main.object;
    QString sourcePath = m_filePath;

    if (main.status == JsonObjectFileStatus::Missing) {
        for (const QString& candidate : m_legacyCandidates) {
            if (candidate.isEmpty())
                continue;
            const JsonObjectFileRead legacy = readJsonObjectFile(candidate);
            working = legacy.object;
            sourcePath = candidate;
            status = legacy.status;
            if (legacy.status != JsonObjectFileStatus::Missing)
                break;
        }
        if (status == JsonObjectFileStatus::Ok && !isSupportedPreferencesSchema(working)) {
            // A legacy file written by a newer program: neither imported nor changed.
            logPreferencesFileEvent(sourcePath, u"unsupported-schema migration-skipped"_s, LogLevel::Warn);
            working = QJsonObject();
            status = JsonObjectFileStatus::Missing;
            sourcePath = m_filePath;
        }
    }

    m_sourceReadUnavailable = status == JsonObjectFileStatus::ReadFailed;
    m_sourcePath = sourcePath;
    if (m_sourceReadUnavailable)
        noteSaveProblem(PreferencesSaveProblem::Kind::Unreadable, m_sourcePath);

    m_readOnly = !isSupportedPreferencesSchema(working);
    if (m_readOnly) {
        logPreferencesFileEvent(m_filePath, u"unsupported-schema read-only-for-session"_s, LogLevel::Warn);
        noteSaveProblem(PreferencesSaveProblem::Kind::NewerSchema, m_filePath);
    }

    if (main.status == JsonObjectFileStatus::Missing && status == JsonObjectFileStatus::Ok) {
        m_migrationStatus = kStatusPending;
        logPreferencesFileEvent(m_filePath, u"imported-from=%1"_s.arg(sourcePath), LogLevel::Info);
    }

    m_document = normalizePreferencesDocument(working);
    m_fileDocument = main.status == JsonObjectFileStatus::Ok ? main.object : QJsonObject();
    m_dirty = !(main.status == JsonObjectFileStatus::Ok && m_document == main.object);

    // A first start, an import and a corrupt main file all get a fresh main file now;
    // a readable older main file is migrated in memory and saved with the next write.
    // A missing file may have been made by another process since; a corrupt one was just read.
    if (!m_sourceReadUnavailable
        && (main.status == JsonObjectFileStatus::Missing || main.status == JsonObjectFileStatus::Invalid))
        flush(main.status == JsonObjectFileStatus::Missing);
}

void PreferencesDocumentStore::leaveFileUntouched()
{
    QMutexLocker lock(&m_mutex);
    m_fileUntouched = true;
}

bool PreferencesDocumentStore::flush(bool mergeWithFile)
{
    if (m_fileUntouched)
        return false;
    if (m_readOnly) {
        logPreferencesFileEvent(m_filePath, u"unsupported-schema save-blocked-for-session"_s, LogLevel::Error);
        noteSaveProblem(PreferencesSaveProblem::Kind::NewerSchema, m_filePath);
        return false;
    }
    if (!m_dirty)
        return true;
    if (m_sourceReadUnavailable) {
        logPreferencesFileEvent(m_sourcePath, u"source-read-unavailable save-blocked-for-session"_s, LogLevel::Error);
        return false;
    }
    // Another process on the same profile may have written the file since this
    // one read it: only this process's own changes go into the file as it is now.
    // Every write holds the lock, which tells a start that none is under way.
    std::optional<QLockFile> lock;
    QJsonObject merged = m_document;
    if (!m_filePath.isEmpty()) {
        QDir().mkpath(QFileInfo(m_filePath).absolutePath());
        lock.emplace(m_filePath + u".lock"_s);
        if (!lock->tryLock(kFileLockWaitMs) && lock->error() == QLockFile::LockFailedError)
            logPreferencesFileEvent(m_filePath, u"lock-wait-timeout write-unlocked"_s, LogLevel::Warn);
    }
    if (mergeWithFile && !m_filePath.isEmpty()) {
        const JsonObjectFileRead current = readJsonObjectFile(m_filePath);
        if (current.status == JsonObjectFileStatus::ReadFailed) {
            noteSaveProblem(PreferencesSaveProblem::Kind::Unreadable, m_filePath);
            return false;
        }
        if (current.status == JsonObjectFileStatus::Ok) {
            if (!isSupportedPreferencesSchema(current.object)) {
                // A newer program has written it since: kept as it is from now on.
                m_readOnly = true;
                logPreferencesFileEvent(m_filePath, u"unsupported-schema save-blocked-for-session"_s, LogLevel::Error);
                noteSaveProblem(PreferencesSaveProblem::Kind::NewerSchema, m_filePath);
                return false;
            }
            merged = current.object;
            applyChanges(merged, m_fileDocument, m_document);
            merged = normalizePreferencesDocument(merged);
        }
    }
    QString corruptCopy;
    if (!writeJsonObjectFile(m_filePath, merged, &corruptCopy)) {
        noteSaveProblem(PreferencesSaveProblem::Kind::Unwritable, m_filePath);
        return false;
    }
    if (!corruptCopy.isEmpty() && std::exchange(m_mainFileCorrupt, false))
        m_resetCopyPath = corruptCopy;
    m_fileDocument = m_document;
    m_dirty = false;
    if (m_migrationStatus == kStatusPending)
        m_migrationStatus = kStatusImported;
    return true;
}

bool PreferencesDocumentStore::replace(const QJsonObject& document)
{
    ensureLoaded();
    QJsonObject next;
    if (m_readOnly) {
        // Kept as given, but never under a schema other than the one read.
        next = document;
        const auto schema = m_document.constFind("schema"_L1);
        if (schema != m_document.constEnd())
            next.insert("schema"_L1, *schema);
        else
            next.remove("schema"_L1);
    } else {
        m_readOnly = !isSupportedPreferencesSchema(document);
        next = normalizePreferencesDocument(document);
    }
    m_dirty = m_dirty || next != m_document;
    m_document = next;
    return flush();
}

} // namespace vorlane::app_preferences
