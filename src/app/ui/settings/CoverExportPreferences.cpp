/*
 * Keeps the last cover design, named presets and recent layout files in one JSON section of the
 * preferences document. Reads go through `load` and work on a copy; edits go through `update`,
 * which hands the callback the stored section and writes it back only if the callback returns
 * true. The callbacks check the section's version first and return false to leave it untouched.
 * coverExportPreferences() binds both hooks to the shared document, which holds the only lasting
 * state.
 */
#include "app/ui/settings/CoverExportPreferences.h"

#include "app/ui/settings/PreferencesDocument.h"
#include "app/ui/tools/VideoExportPreferences.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace vorlane::app_preferences {

namespace {

const QString kApp = u"app"_s;
const QString kSection = u"cover_export"_s;
const QString kRecentFiles = u"recentFiles"_s;
const QString kPresets = u"presets"_s;

QJsonObject sectionOf(const QJsonObject& document)
{
    return document.value(kApp).toObject().value(kSection).toObject();
}

// Values taken from a QJsonObject are copies, so the section must be inserted into `app` and `app`
// into the document. Reading `app` first is what keeps its other keys.
void putSection(QJsonObject& document, const QJsonObject& section)
{
    QJsonObject app = document.value(kApp).toObject();
    app.insert(kSection, section);
    document.insert(kApp, app);
}

QJsonObject readSection()
{
    return sectionOf(readPreferencesDocument());
}

bool updateSection(const std::function<bool(QJsonObject&)>& edit)
{
    bool edited = false;
    // The lambda returns nothing, so `edited` carries the callback's verdict out. A refused edit
    // leaves the document unchanged and makes the result false, even if the document update itself
    // reports success.
    const bool stored = updatePreferencesDocument([&](QJsonObject& document) {
        QJsonObject section = sectionOf(document);
        edited = edit && edit(section);
        if (edited)
            putSection(document, section);
    });
    return edited && stored;
}

QString trimmedName(const QJsonValue& preset)
{
    return preset.toObject().value("name"_L1).toString().trimmed();
}

} // namespace

bool CoverExportPreferences::checkVersionForSave(const QJsonObject& section) const
{
    return checkSchemaVersionForSave(section, u"version"_s, kSectionVersion, u"cover-export"_s);
}

QJsonObject CoverExportPreferences::loadSection() const
{
    const QJsonObject section = load ? load() : QJsonObject();
    return checkVersionForSave(section) ? stripChartSpecificSettings(section) : section;
}

QStringList CoverExportPreferences::recentFiles() const
{
    QStringList files;
    const QJsonArray stored = loadSection().value(kRecentFiles).toArray();
    for (const QJsonValue& value : stored) {
        const QString path = value.toString();
        if (!path.isEmpty())
            files.append(path);
    }
    return files;
}

QList<CoverPresetEntry> CoverExportPreferences::presets() const
{
    QList<CoverPresetEntry> entries;
    const QJsonArray stored = loadSection().value(kPresets).toArray();
    for (const QJsonValue& value : stored) {
        CoverPresetEntry entry { trimmedName(value), value.toObject().value("composition"_L1).toObject() };
        // Listing skips entries that lack a name or a design but leaves them stored.
        if (!entry.name.isEmpty() && !entry.composition.isEmpty())
            entries.append(entry);
    }
    return entries;
}

void CoverExportPreferences::addRecentFile(const QString& path) const
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty() || !update)
        return;
    update([&](QJsonObject& section) {
        if (!checkVersionForSave(section))
            return false;
        // The list starts with the new path, so the limit counts it: with eight stored and a new
        // one added, seven are kept and the oldest falls off. Adding a stored path again moves it
        // to the front.
        QJsonArray files { trimmed };
        const QJsonArray stored = section.value(kRecentFiles).toArray();
        for (const QJsonValue& value : stored) {
            if (files.size() >= kRecentFileLimit)
                break;
            const QString file = value.toString();
            if (!file.isEmpty() && file != trimmed)
                files.append(file);
        }
        section.insert(kRecentFiles, files);
        return true;
    });
}

void CoverExportPreferences::clearRecentFiles() const
{
    if (!update)
        return;
    update([this](QJsonObject& section) {
        if (!checkVersionForSave(section))
            return false;
        section.insert(kRecentFiles, QJsonArray());
        return true;
    });
}

void CoverExportPreferences::savePreset(const QString& name, const QJsonObject& composition) const
{
    const QString trimmed = name.trimmed();
    // The design carries a version of its own, checked before `update` is entered. The section's
    // version has to be judged inside, on the very value about to be changed.
    if (trimmed.isEmpty() || composition.isEmpty() || !checkVersionForSave(composition) || !update)
        return;
    update([&](QJsonObject& section) {
        if (!checkVersionForSave(section))
            return false;
        const QJsonArray stored = section.value(kPresets).toArray();
        QJsonArray presets;
        presets.append(QJsonObject {
            { u"name"_s, trimmed },
            { u"version"_s, 1 },
            { u"composition"_s, composition },
        });
        for (const QJsonValue& value : stored) {
            const QString storedName = trimmedName(value);
            if (storedName == trimmed) {
                // A preset of a newer wrapper or design version is never replaced.
                const QJsonObject wrapper = value.toObject();
                if (!checkSchemaVersionForSave(wrapper, u"version"_s, 1, u"cover-preset wrapper"_s)
                    || !checkVersionForSave(wrapper.value("composition"_L1).toObject()))
                    return false;
                // Skipped because the replacement already heads the new list. The return above
                // instead abandons the whole edit, new preset included.
                continue;
            }
            // Entries whose name is empty after trimming are not carried over, so a successful
            // save also prunes them.
            if (!storedName.isEmpty())
                presets.append(value);
        }
        section.insert(kPresets, presets);
        return true;
    });
}

void CoverExportPreferences::removePreset(const QString& name) const
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || !update)
        return;
    update([&](QJsonObject& section) {
        if (!checkVersionForSave(section))
            return false;
        QJsonArray presets;
        const QJsonArray stored = section.value(kPresets).toArray();
        for (const QJsonValue& value : stored) {
            // Nameless entries stay here, unlike in savePreset, since `trimmed` is not empty. If
            // several entries share the name, all of them go.
            if (trimmedName(value) != trimmed)
                presets.append(value);
        }
        section.insert(kPresets, presets);
        return true;
    });
}

void CoverExportPreferences::renamePreset(const QString& oldName, const QString& newName) const
{
    const QString from = oldName.trimmed();
    const QString to = newName.trimmed();
    if (from.isEmpty() || to.isEmpty() || !update)
        return;
    update([&](QJsonObject& section) {
        if (!checkVersionForSave(section))
            return false;
        QJsonArray presets;
        const QJsonArray stored = section.value(kPresets).toArray();
        for (const QJsonValue& value : stored) {
            const QString storedName = trimmedName(value);
            // With presets A, B, C, renaming A to C gives C (holding A's design), B. Testing
            // `from` first matters when both names are equal: the entry is then kept instead of
            // being dropped as a clash.
            if (storedName == from) {
                QJsonObject renamed = value.toObject();
                renamed.insert("name"_L1, to);
                presets.append(renamed);
            } else if (storedName != to) {
                presets.append(value);
            }
        }
        section.insert(kPresets, presets);
        return true;
    });
}

bool CoverExportPreferences::storeComposition(const QJsonObject& composition) const
{
    if (!update)
        return false;
    return update([&](QJsonObject& section) {
        if (!checkVersionForSave(section) || !checkVersionForSave(composition))
            return false;
        // Clearing the design keys first stops values of the previous design from surviving where
        // the new one lacks them. "recentFiles" and "presets" are not in this list, so the loop
        // leaves them alone.
        for (const char* key : { "kind", "version", "size", "background", "card", "layout", "output", "outputFile",
                 "chartFrame" })
            section.remove(QLatin1String(key));
        const QJsonObject stripped = stripChartSpecificSettings(composition);
        for (auto it = stripped.begin(); it != stripped.end(); ++it)
            section.insert(it.key(), it.value());
        return true;
    });
}

CoverExportPreferences& coverExportPreferences()
{
    // Fills the members in declaration order, `load` then `update`, on the first call; later calls
    // return the same object.
    static CoverExportPreferences preferences { readSection, updateSection };
    return preferences;
}

QJsonObject stripChartSpecificSettings(QJsonObject composition)
{
    composition.remove("outputFile"_L1);
    composition.remove("output"_L1);
    if (composition.contains("background"_L1)) {
        QJsonObject background = composition.value("background"_L1).toObject();
        background.remove("customPath"_L1);
        // The custom mode is switched because its path has just been removed: {"mode": "custom",
        // "customPath": "x.png"} ends as {"mode": "jacket"}, while other modes pass unchanged.
        if (background.value("mode"_L1).toString() == "custom"_L1)
            background.insert("mode"_L1, u"jacket"_s);
        composition.insert("background"_L1, background);
    }
    return composition;
}

} // namespace vorlane::app_preferences
