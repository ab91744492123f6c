/*
 * Builds one table of shortcut bindings by laying JSON documents over each other: built-in
 * resource, user file, working-directory file, then unsaved edits. For defaults and labels the
 * first document to give them wins; for the binding in force and the editable list the last one
 * does. Lookups read only these in-memory tables. An edit enters the pending map and the effective
 * table at once and is then merged into a fresh read of the user file. Pending edits are dropped
 * only after a successful write, so neither a reload nor a failed save loses them.
 */
#include "app/ui/shortcuts/ShortcutRegistry.h"

#include "app/services/json/JsonObjectFile.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "app/ui/shortcuts/ShortcutText.h"
#include "app/ui/tools/VideoExportPreferences.h"
#include "common/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace vorlane {

namespace {

const QString kFileName = u"shortcuts.json"_s;
const QString kShortcutKey = u"shortcut"_s;
const QString kDefaultKey = u"default"_s;

// Old ids of the interface zoom actions.
struct LegacyId {
    QString legacy;
    QString current;
};
const QList<LegacyId>& legacyIds()
{
    static const QList<LegacyId> ids
        = { { u"editor.font_increase"_s, u"ui.zoom_in"_s }, { u"editor.font_decrease"_s, u"ui.zoom_out"_s } };
    return ids;
}

// Gives an empty string for an id without a legacy name, which saveOverrides takes as nothing to
// strip.
QString legacyIdOf(const QString& id)
{
    for (const LegacyId& pair : legacyIds()) {
        if (pair.current == id)
            return pair.legacy;
    }
    return QString();
}

// Moves entries under legacy ids to their current id unless that one has its own.
QJsonObject foldLegacyKeys(QJsonObject section)
{
    for (const LegacyId& pair : legacyIds()) {
        if (!section.contains(pair.legacy))
            continue;
        // The entry under the current id wins, and the old one is dropped either way, so later
        // code meets only current ids.
        if (!section.contains(pair.current))
            section.insert(pair.current, section.value(pair.legacy));
        section.remove(pair.legacy);
    }
    return section;
}

QString stringOrEmpty(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}

// The binding an entry gives: its "shortcut" when it has one, else its "default".
QString entryBinding(const QJsonObject& entry)
{
    // Presence of the key decides, not its content: a blank "shortcut" beside a "default" of
    // Ctrl+K yields an empty binding, not Ctrl+K. Text that does not parse comes out empty too, so
    // applySection also asks explicitlyUnbound.
    if (entry.contains(kShortcutKey))
        return normalizeShortcutText(stringOrEmpty(entry.value(kShortcutKey)));
    return normalizeShortcutText(stringOrEmpty(entry.value(kDefaultKey)));
}

// Counts only a blank string as a wish for no shortcut. A missing key, a null, a number or text
// that does not parse gives false.
bool explicitlyUnbound(const QJsonObject& entry)
{
    const QJsonValue value = entry.value(kShortcutKey);
    return value.isString() && value.toString().trimmed().isEmpty();
}

// Accepts a single string or an array. Other types give an empty list, and elements that are not
// strings are skipped.
QStringList editableListFrom(const QJsonValue& value)
{
    QStringList raw;
    if (value.isString()) {
        raw << value.toString();
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (const QJsonValue& element : array) {
            if (element.isString())
                raw << element.toString();
        }
    }
    QStringList list;
    for (const QString& entry : std::as_const(raw)) {
        const QString id = entry.trimmed();
        if (!id.isEmpty() && !list.contains(id))
            list << id;
    }
    // Renaming runs after the first duplicate check and can create new repeats:
    // [editor.font_increase, ui.zoom_in] becomes ui.zoom_in twice, cut to one below. A list that
    // used an old zoom id also gains ui.zoom_reset, so this one ends as [ui.zoom_in,
    // ui.zoom_reset].
    bool replaced = false;
    for (const LegacyId& pair : legacyIds()) {
        for (QString& id : list) {
            if (id == pair.legacy) {
                id = pair.current;
                replaced = true;
            }
        }
    }
    list.removeDuplicates();
    if (replaced && !list.contains(u"ui.zoom_reset"_s))
        list << u"ui.zoom_reset"_s;
    return list;
}

// Removes "shortcut" from section[id] when that entry is an object holding one.
bool removeShortcutKey(QJsonObject& section, const QString& id)
{
    const QJsonValue value = section.value(id);
    if (!value.isObject())
        return false;
    // This is a copy, since QJsonObject has value semantics; the removal reaches the section only
    // through the insert below.
    QJsonObject entry = value.toObject();
    if (!entry.contains(kShortcutKey))
        return false;
    entry.remove(kShortcutKey);
    section.insert(id, entry);
    return true;
}

} // namespace

ShortcutRegistry& ShortcutRegistry::instance()
{
    // Beside the preferences: an installed program cannot write into its own
    // folder, and every user and profile has a copy of their own.
    static ShortcutRegistry* registry = [] {
        // applicationDirPath needs a live QCoreApplication, so the first call must come after that
        // object is constructed.
        const QString applicationDirectory = QCoreApplication::applicationDirPath();
        // Without a config path the application folder itself becomes the user folder, and there
        // is no legacy source.
        const QString userFile = app_preferences::appConfigFilePath(kFileName);
        // Lives until the process ends, like the files it mirrors.
        return userFile.isEmpty() ? new ShortcutRegistry(applicationDirectory)
                                  : new ShortcutRegistry(QFileInfo(userFile).path(), applicationDirectory);
    }();
    return *registry;
}

ShortcutRegistry::ShortcutRegistry(const QString& userDirectory, const QString& legacyDirectory, QObject* parent)
    : QObject(parent)
    , m_userFilePath(QDir(userDirectory).filePath(kFileName))
    , m_currentDirectoryFilePath(QDir::current().filePath(kFileName))
{
    if (!legacyDirectory.isEmpty()) {
        const QString legacy = QDir(legacyDirectory).filePath(kFileName);
        // When both paths name the same file the legacy path stays empty, so a file is not taken
        // over from itself.
        if (QDir::cleanPath(legacy) != QDir::cleanPath(m_userFilePath))
            m_legacyFilePath = legacy;
    }
    // m_loaded is still false during this first load, which therefore keeps the working-directory
    // path from the initializer; later loads look the directory up again.
    load();
    m_loaded = true;
}

JsonObjectFileRead ShortcutRegistry::readLegacyFile() const
{
    if (m_legacyFilePath.isEmpty())
        return {};
    JsonObjectFileRead legacy = readJsonObjectFile(m_legacyFilePath);
    if (legacy.status != JsonObjectFileStatus::Ok)
        return {};
    return legacy;
}

void ShortcutRegistry::load()
{
    // m_pending is not cleared here: until a save succeeds, its edits exist nowhere else.
    m_actions.clear();
    m_defaults.clear();
    m_effective.clear();
    m_editable.clear();

    const JsonObjectFileRead builtin = readJsonObjectFile(QString::fromLatin1(kBuiltinPath));
    // Must come first, because applySection keeps the first default and labels it sees for an id.
    // A later file can rebind an action but not replace its built-in default.
    applyDocument(builtin.status == JsonObjectFileStatus::Ok ? builtin.object : QJsonObject());

    if (m_loaded)
        m_currentDirectoryFilePath = QDir::current().filePath(kFileName);

    JsonObjectFileRead user = readJsonObjectFile(m_userFilePath);
    if (user.status == JsonObjectFileStatus::Missing) {
        user = readLegacyFile();
        // If the copy fails, the legacy content is still applied for this run, and a later load
        // that finds no user file tries again.
        if (user.status == JsonObjectFileStatus::Ok) {
            // Taken over once: from now on the user copy is the one read and written.
            const bool copied = writeJsonObjectFile(m_userFilePath, user.object);
            logging::writeLogLine(logging::LogChannel::Runtime, u"shortcuts"_s,
                u"imported-from=%1 path=%2 ok=%3"_s.arg(m_legacyFilePath, m_userFilePath, copied ? u"1"_s : u"0"_s),
                logging::LogFlag::Force, copied ? logging::LogLevel::Info : logging::LogLevel::Warn);
        }
    }
    // A user file with status ReadFailed is not reset, as it may still hold good bindings; this
    // layer then adds nothing.
    if (user.status == JsonObjectFileStatus::Ok) {
        applyDocument(user.object);
    } else {
        // A corrupt user copy is replaced by an empty object (the writer keeps a backup).
        if (user.status == JsonObjectFileStatus::Invalid) {
            QString copy;
            writeJsonObjectFile(m_userFilePath, QJsonObject(), &copy);
            if (!copy.isEmpty())
                m_resetCopyPath = copy;
        }
        applyDocument(QJsonObject());
    }

    // The application folder's copy is the old place of the user copy, not a
    // working-directory copy, even when the program runs from its own folder.
    const QString currentDirectoryFile = QDir::cleanPath(m_currentDirectoryFilePath);
    if (!m_currentDirectoryFilePath.isEmpty() && currentDirectoryFile != QDir::cleanPath(m_userFilePath)
        && (m_legacyFilePath.isEmpty() || currentDirectoryFile != QDir::cleanPath(m_legacyFilePath))) {
        const JsonObjectFileRead local = readJsonObjectFile(m_currentDirectoryFilePath);
        applyDocument(local.status == JsonObjectFileStatus::Ok ? local.object : QJsonObject());
    }

    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        applyOverride(it.key(), it.value());
}

void ShortcutRegistry::applyDocument(const QJsonObject& document)
{
    // Read before the sections, since applySection checks m_editable for contextual ids. The list
    // replaces the earlier one as a whole; a document without the key leaves it unchanged.
    if (document.contains(u"editable"_s))
        m_editable = editableListFrom(document.value(u"editable"_s));
    // Actions go first, so when one document binds an id in both sections, the contextual binding
    // stays in force.
    applySection(foldLegacyKeys(document.value(u"actions"_s).toObject()), false);
    applySection(foldLegacyKeys(document.value(u"contextual"_s).toObject()), true);
}

void ShortcutRegistry::applySection(const QJsonObject& section, bool contextual)
{
    for (auto it = section.constBegin(); it != section.constEnd(); ++it) {
        const QString id = it.key();
        const QJsonObject entry = it.value().toObject();
        const QString binding = entryBinding(entry);
        const bool unbound = explicitlyUnbound(entry);
        if (contextual && binding.isEmpty() && !unbound)
            continue;
        // A default that does not parse is not stored, which leaves room for a later document to
        // supply one.
        if (!m_defaults.contains(id) && entry.contains(kDefaultKey)) {
            const QString fallback = normalizeShortcutText(stringOrEmpty(entry.value(kDefaultKey)));
            if (!fallback.isEmpty())
                m_defaults.insert(id, fallback);
        }
        // The default was stored just above so that the action can copy it here. A contextual id
        // becomes an action only when the editable list names it.
        if (!m_actions.contains(id) && (!contextual || m_editable.contains(id))) {
            m_actions.insert(id,
                ShortcutAction { id, stringOrEmpty(entry.value(u"label_key"_s)),
                    stringOrEmpty(entry.value(u"label_zh"_s)), stringOrEmpty(entry.value(u"label_en"_s)),
                    m_defaults.value(id) });
        }
        // Text that does not parse changes nothing, so over a built-in Ctrl+K it leaves Ctrl+K in
        // force. A blank string instead stores an empty binding, and lookups then answer empty
        // rather than their fallback.
        if (!binding.isEmpty() || unbound)
            m_effective.insert(id, Binding { binding, QKeySequence(binding, QKeySequence::PortableText) });
    }
}

void ShortcutRegistry::applyOverride(const QString& id, const ShortcutOverride& change)
{
    m_effective.insert(id, Binding { change.text, QKeySequence(change.text, QKeySequence::PortableText) });
}

QKeySequence ShortcutRegistry::keySequence(const QString& id, const QKeySequence& fallback) const
{
    const auto it = m_effective.constFind(id);
    return it != m_effective.cend() ? it->sequence : fallback;
}

QString ShortcutRegistry::gestureText(const QString& id, const QString& fallback) const
{
    const auto it = m_effective.constFind(id);
    return it != m_effective.cend() ? it->text : fallback;
}

QString ShortcutRegistry::defaultText(const QString& id) const
{
    return m_defaults.value(id);
}

// Follows the order of the editable list, as m_actions is a hash without one. Listed ids that have
// no action entry are left out.
QList<ShortcutAction> ShortcutRegistry::editableActions() const
{
    QList<ShortcutAction> list;
    for (const QString& id : m_editable) {
        const auto it = m_actions.constFind(id);
        if (it != m_actions.cend())
            list << *it;
    }
    return list;
}

// A second edit of the same id replaces the first, so a save writes just the latest. The binding
// takes effect before the outcome of the save is known.
void ShortcutRegistry::recordEdit(const QString& id, const ShortcutOverride& change)
{
    m_pending.insert(id, change);
    applyOverride(id, change);
}

bool ShortcutRegistry::setShortcutText(const QString& id, const QString& text)
{
    const QString normalized = normalizeShortcutText(text);
    // Text that normalizes to nothing is refused, so a typo cannot unbind an action; clearShortcut
    // does that.
    if (!m_editable.contains(id) || normalized.isEmpty())
        return false;
    recordEdit(id, ShortcutOverride { normalized, false });
    saveOverrides();
    return true;
}

bool ShortcutRegistry::clearShortcut(const QString& id)
{
    if (!m_editable.contains(id))
        return false;
    recordEdit(id, ShortcutOverride { QString(), false });
    saveOverrides();
    return true;
}

bool ShortcutRegistry::resetShortcut(const QString& id)
{
    if (!m_editable.contains(id))
        return false;
    // An action without a default gets empty text here and so becomes unbound.
    recordEdit(id, ShortcutOverride { m_defaults.value(id), true });
    saveOverrides();
    return true;
}

bool ShortcutRegistry::resetAllShortcuts()
{
    // All edits are recorded before one single save, so the file is not rewritten for each action.
    for (const QString& id : std::as_const(m_editable))
        recordEdit(id, ShortcutOverride { m_defaults.value(id), true });
    saveOverrides();
    return true;
}

bool ShortcutRegistry::saveOverrides()
{
    if (m_pending.isEmpty())
        return true;
    // Reading the file again keeps changes made to it since loading, as well as keys this class
    // does not know.
    JsonObjectFileRead read = readJsonObjectFile(m_userFilePath);
    // A copy that could not be taken over yet still gives what the edits go into.
    if (read.status == JsonObjectFileStatus::Missing)
        read = readLegacyFile();
    // Writing now would replace content that could not be read, so the save stops and the edits
    // stay pending.
    if (read.status == JsonObjectFileStatus::ReadFailed)
        return finishSave(false, u"read_failed"_s);
    QJsonObject document = read.status == JsonObjectFileStatus::Ok ? read.object : QJsonObject();
    if (!app_preferences::checkSchemaVersionForSave(document, u"schema"_s, 1, u"shortcuts"_s))
        return finishSave(false, u"unsupported_version"_s);
    if (!document.contains(u"schema"_s))
        document.insert(u"schema"_s, 1);

    QJsonObject actions = document.value(u"actions"_s).toObject();
    QJsonObject contextual = document.value(u"contextual"_s).toObject();
    bool actionsChanged = false;
    bool contextualChanged = false;

    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        const QString& id = it.key();
        const ShortcutOverride& change = it.value();
        // A "shortcut" left under the old id could be folded back to the current id on the next
        // load, for instance after a reset that leaves no entry under the current one.
        const QString legacy = legacyIdOf(id);
        if (!legacy.isEmpty()) {
            actionsChanged |= removeShortcutKey(actions, legacy);
            contextualChanged |= removeShortcutKey(contextual, legacy);
        }
        if (change.reset) {
            actionsChanged |= removeShortcutKey(actions, id);
            contextualChanged |= removeShortcutKey(contextual, id);
            // What the file gives without an explicit binding; nothing to write
            // when that already is the default.
            QString candidate = m_defaults.value(id);
            // Follows the order used in loading, contextual over actions. If the default is Ctrl+K
            // but the file's entry has its own "default" of Ctrl+J, candidate becomes Ctrl+J,
            // which differs, so Ctrl+K is written explicitly below.
            for (const QJsonObject* section : { &actions, &contextual }) {
                const QJsonObject folded = foldLegacyKeys(*section);
                const QString binding = entryBinding(folded.value(id).toObject());
                if (folded.contains(id) && !binding.isEmpty())
                    candidate = binding;
            }
            if (candidate == change.text)
                continue;
        }
        // An edit stays in the section that already holds the action under either id. Written into
        // actions instead, it would be overridden on load by a binding in the contextual entry.
        const bool intoContextual
            = contextual.value(id).isObject() || (!legacy.isEmpty() && contextual.value(legacy).isObject());
        QJsonObject& target = intoContextual ? contextual : actions;
        QJsonObject entry = target.value(id).toObject();
        entry.insert(kShortcutKey, change.text);
        target.insert(id, entry);
        (intoContextual ? contextualChanged : actionsChanged) = true;
    }

    if (actionsChanged)
        document.insert(u"actions"_s, actions);
    if (contextualChanged)
        document.insert(u"contextual"_s, contextual);
    if (!writeJsonObjectFile(m_userFilePath, document))
        return finishSave(false, u"write_failed"_s);
    // Only now does the file hold the edits; clearing earlier would lose them when the write
    // fails.
    m_pending.clear();
    return finishSave(true, QString());
}

bool ShortcutRegistry::finishSave(bool ok, const QString& reason)
{
    if (!ok) {
        logging::writeLogLine(logging::LogChannel::Runtime, u"shortcuts"_s,
            u"save_failed reason=%1 pending=%2 path=%3"_s.arg(
                reason, QString::number(m_pending.size()), m_userFilePath),
            logging::LogFlag::Force, logging::LogLevel::Warn);
    }
    // Set before the signal, so a slot that reads lastSaveFailed sees the result of this save.
    m_lastSaveFailed = !ok;
    emit saveFinished(ok);
    return ok;
}

} // namespace vorlane
