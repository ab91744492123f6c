/*
 * Gives QML access to the bindings held by the shortcut registry, keeping only a revision counter
 * and a capture flag itself. Binding lookups ask the registry on each call and hand back portable
 * or native text. Assigning a shortcut follows a fixed order: refuse a reserved key, let the
 * registry store the text, clear the other editable actions that overlap it, then raise the
 * revision so that QML reads again. The same overlap test decides both what is reserved and what
 * gets cleared.
 */
#include "app/ui/shortcuts/ShortcutModel.h"

#include "app/ui/shortcuts/ShortcutRegistry.h"
#include "app/ui/shortcuts/ShortcutText.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

namespace {

// Names the standard key and not a sequence, because a platform may bind it to several sequences
// or to none; reservedShortcutOwner() looks them up on each call.
struct ReservedStandardKey {
    QKeySequence::StandardKey key;
    const char* owner;
};

// Keys the file and edit menu commands keep, by the platform's bindings.
const ReservedStandardKey kReservedStandardKeys[] = {
    { QKeySequence::Save, "action.save" },
    { QKeySequence::SaveAs, "action.save_as" },
    { QKeySequence::Close, "qml.close_document" },
    { QKeySequence::Quit, "shortcut.file.quit" },
    { QKeySequence::Undo, "qml.undo" },
    { QKeySequence::Redo, "action.redo" },
    { QKeySequence::Cut, "action.cut" },
    { QKeySequence::Copy, "action.copy" },
    { QKeySequence::Paste, "action.paste" },
    { QKeySequence::Find, "metadata.find" },
    { QKeySequence::SelectAll, "net.select_all" },
};

// Here the reserved key is whatever the registry currently reports for `id`, so it moves when that
// command is rebound.
struct ReservedCommandBinding {
    const char* id;
    const char* fallback;
    const char* owner;
};

const ReservedCommandBinding kReservedCommandBindings[] = {
    { "file.new", "Ctrl+Shift+N", "action.new" },
    { "file.open", "Ctrl+Shift+O", "action.open" },
    { "file.quit", "Ctrl+Esc", "shortcut.file.quit" },
};

} // namespace

ShortcutModel::ShortcutModel(QObject* parent)
    : ShortcutModel(ShortcutRegistry::instance(), parent)
{
}

ShortcutModel::ShortcutModel(ShortcutRegistry& registry, QObject* parent)
    : QObject(parent)
    , m_registry(&registry)
{
    // The model does not own the registry, which has to outlive it. The forwarded signal also
    // notifies lastSaveFailed.
    connect(m_registry, &ShortcutRegistry::saveFinished, this, &ShortcutModel::saveFinished);
}

void ShortcutModel::setCaptureActive(bool active)
{
    if (active == m_captureActive)
        return;
    m_captureActive = active;
    emit captureActiveChanged();
}

bool ShortcutModel::lastSaveFailed() const
{
    return m_registry->lastSaveFailed();
}

bool ShortcutModel::shortcutsOverlap(const QString& a, const QString& b)
{
    const ParsedShortcut first = parseShortcut(a);
    const ParsedShortcut second = parseShortcut(b);
    // Text that does not parse collides with nothing, not even with itself.
    if (!first.isValid() || !second.isValid())
        return false;
    // Wheel gestures have no prefix rule: only equal portable texts collide.
    if (first.isWheel() || second.isWheel())
        return first.portableText == second.portableText;
    // matches() finds a prefix in one direction only, so both are tried: "Ctrl+K" and "Ctrl+K,
    // Ctrl+C" overlap whichever comes first.
    return first.keySequence.matches(second.keySequence) != QKeySequence::NoMatch
        || second.keySequence.matches(first.keySequence) != QKeySequence::NoMatch;
}

QString ShortcutModel::sequence(const QString& id, const QString& fallback) const
{
    const QKeySequence fallbackSequence = QKeySequence::fromString(fallback, QKeySequence::PortableText);
    return m_registry->keySequence(id, fallbackSequence).toString(QKeySequence::PortableText);
}

QString ShortcutModel::displayText(const QString& id, const QString& fallback) const
{
    const QKeySequence fallbackSequence = QKeySequence::fromString(fallback, QKeySequence::PortableText);
    // The same lookup as sequence(), but in the platform's own notation, meant for display.
    return m_registry->keySequence(id, fallbackSequence).toString(QKeySequence::NativeText);
}

QString ShortcutModel::gestureText(const QString& id, const QString& fallback) const
{
    return m_registry->gestureText(id, fallback);
}

QString ShortcutModel::nativeText(const QString& shortcutText) const
{
    return shortcutDisplayText(shortcutText);
}

QString ShortcutModel::standardDisplayText(int standardKey) const
{
    // Takes the platform's first binding for the key; the text is empty when it has none.
    return QKeySequence(QKeySequence::StandardKey(standardKey)).toString(QKeySequence::NativeText);
}

bool ShortcutModel::overlapsOtherShortcut(const QString& id) const
{
    const QString own = m_registry->gestureText(id, QString());
    const QList<ShortcutAction> entries = m_registry->editableActions();
    for (const ShortcutAction& entry : entries) {
        // The action itself is skipped, as a valid binding overlaps itself.
        if (entry.id != id && shortcutsOverlap(own, m_registry->gestureText(entry.id, QString())))
            return true;
    }
    return false;
}

QString ShortcutModel::reservedShortcutOwner(const QString& shortcutText) const
{
    for (const ReservedStandardKey& reserved : kReservedStandardKeys) {
        const QList<QKeySequence> bindings = QKeySequence::keyBindings(reserved.key);
        for (const QKeySequence& binding : bindings) {
            // A prefix is enough: where Save is Ctrl+S, a longer sequence starting with Ctrl+S is
            // reserved too. The first match in table order names the owner.
            if (shortcutsOverlap(shortcutText, binding.toString(QKeySequence::PortableText)))
                return QString::fromLatin1(reserved.owner);
        }
    }
    for (const ReservedCommandBinding& reserved : kReservedCommandBindings) {
        const QString bound
            = m_registry->gestureText(QString::fromLatin1(reserved.id), QString::fromLatin1(reserved.fallback));
        if (shortcutsOverlap(shortcutText, bound))
            return QString::fromLatin1(reserved.owner);
    }
    return QString();
}

void ShortcutModel::releaseConflictingShortcuts(const QString& id)
{
    // Reads back what the registry now holds for the action, so this has to run after the change
    // is stored.
    const QString own = m_registry->gestureText(id, QString());
    const QList<ShortcutAction> entries = m_registry->editableActions();
    // The loop walks a local list, so clearing bindings in the registry does not disturb it.
    for (const ShortcutAction& entry : entries) {
        if (entry.id != id && shortcutsOverlap(own, m_registry->gestureText(entry.id, QString())))
            m_registry->clearShortcut(entry.id);
    }
}

void ShortcutModel::bumpRevision()
{
    // Raised before the signal, so that handlers read the new value.
    ++m_revision;
    emit revisionChanged();
}

bool ShortcutModel::setShortcutText(const QString& id, const QString& shortcutText)
{
    // Checked before the registry is touched: a refusal here leaves the bindings and the revision
    // as they were.
    if (!reservedShortcutOwner(shortcutText).isEmpty())
        return false;
    if (!m_registry->setShortcutText(id, shortcutText))
        return false;
    releaseConflictingShortcuts(id);
    bumpRevision();
    return true;
}

void ShortcutModel::resetShortcut(const QString& id)
{
    // When the registry reports false, nothing is cleared and the revision stays. Otherwise the
    // restored default may overlap a binding another action has gained meanwhile, and that other
    // binding is cleared.
    if (!m_registry->resetShortcut(id))
        return;
    releaseConflictingShortcuts(id);
    bumpRevision();
}

void ShortcutModel::resetAllShortcuts()
{
    if (m_registry->resetAllShortcuts())
        bumpRevision();
}

void ShortcutModel::reload()
{
    m_registry->load();
    // Raised whatever load() found, so QML reads every binding again.
    bumpRevision();
}

QVariantList ShortcutModel::editableShortcuts() const
{
    QVariantList rows;
    const QList<ShortcutAction> entries = m_registry->editableActions();
    for (const ShortcutAction& entry : entries) {
        // Kept in the registry's own form, because isDefault compares it with the default text
        // directly; only the texts shown in the row are converted for display.
        const QString current = m_registry->gestureText(entry.id, QString());
        const QString fallbackText = m_registry->defaultText(entry.id);
        rows.append(QVariantMap { { u"id"_s, entry.id }, { u"labelKey"_s, entry.labelKey },
            { u"labelFallback"_s, entry.labelEn.isEmpty() ? entry.id : entry.labelEn },
            { u"shortcutText"_s, shortcutDisplayText(current) },
            { u"defaultText"_s, shortcutDisplayText(fallbackText) }, { u"isDefault"_s, fallbackText == current } });
    }
    return rows;
}

QString ShortcutModel::shortcutTextForKeyEvent(int key, int modifiers) const
{
    // Key S with Control and Shift gives "Ctrl+Shift+S". A keypad bit left in would make the same
    // key a different sequence, written with "Num+".
    const int kept = modifiers & int(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return QKeySequence(QKeyCombination::fromCombined(key | kept)).toString(QKeySequence::PortableText);
}

} // namespace vorlane::ui
