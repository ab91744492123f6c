/*
 * Applies edits to the open chart in memory. An edit of the document gives up when there is no
 * document or no such target, and leaves the revision alone when nothing would differ. After a
 * real change refreshRenderedText() brings the text in line and bump() comes last, so the new
 * revision does not stand beside the old text. While the unified designer mode is on, the setters
 * for a single designer name hand over to setUnifiedDesigner(), which puts one name on the
 * document and its designer slots.
 */
#include "app/services/workspace/ChartWorkspace.h"

#include "core/chart/parser/document/DifficultyNames.h"
#include "core/chart/parser/document/SimaiProperties.h"

using namespace Qt::StringLiterals;
using vorlane::simai::SimaiDocument;

namespace vorlane {

namespace {

// Points into the document itself, so the caller compares and assigns through one pointer; a
// number outside 0 to 4 gives null, which setMetadataField() refuses.
QString* metadataField(SimaiDocument& document, int field)
{
    switch (field) {
    case 0:
        return &document.title;
    case 1:
        return &document.artist;
    case 2:
        return &document.first;
    case 3:
        return &document.designer;
    case 4:
        return &document.video;
    default:
        return nullptr;
    }
}

QString extraFieldFormatMessage()
{
    static const char* const id = "metadata.extra_field_format";
    const QString translated = qtTrId(id);
    // qtTrId() returns the id itself when it finds no translation, so an unchanged id selects the
    // English text.
    return translated == QLatin1String(id) ? u"Expected an extra field in the form &key=value."_s : translated;
}

} // namespace

WorkspaceEditResult ChartWorkspace::setSelectedChartText(const QString& text)
{
    simai::SimaiDifficulty* slot = m_hasDocument ? m_document.mutableDifficulty(m_selectedDifficulty) : nullptr;
    if (!slot)
        return result(false);
    if (slot->chart != text) {
        slot->chart = text;
        refreshRenderedText();
        bump();
    }
    return result(true);
}

bool ChartWorkspace::setMetadataField(int field, const QString& value)
{
    QString* target = m_hasDocument ? metadataField(m_document, field) : nullptr;
    if (!target)
        return false;
    // Checked before the comparison below, because the document's name may already match while a
    // slot differs: with designer "A", a slot holding "B" and the value "A", that comparison would
    // return early and leave "B" in place.
    if (field == 3 && m_unifiedDesigner)
        return setUnifiedDesigner(value);
    if (*target == value)
        return false;
    *target = value;
    refreshRenderedText();
    bump();
    return true;
}

bool ChartWorkspace::setExtraField(const QString& key, const QString& value)
{
    if (!m_hasDocument || key.trimmed().isEmpty())
        return false;
    simai::PropertyList fields = m_document.extraProperties;
    auto found = std::find_if(fields.begin(), fields.end(),
        [&key](const QPair<QString, QString>& entry) { return entry.first.compare(key, Qt::CaseInsensitive) == 0; });
    // A key that differs only in case hits the existing entry, which keeps its spelling and place
    // and takes just the value.
    if (found != fields.end()) {
        if (found->second == value)
            return false;
        found->second = value;
    } else {
        fields.append({ key, value });
    }
    simai::ensureSingleClockCount(fields);
    if (fields == m_document.extraProperties)
        return false;
    m_document.extraProperties = fields;
    refreshRenderedText();
    bump();
    return true;
}

WorkspaceEditResult ChartWorkspace::setExtraFieldsText(const QString& text, const QString& clockCount)
{
    if (!m_hasDocument)
        return result(false);
    const QList<SimaiParseDiagnostic> problems = simai::checkPropertyLines(text);
    if (!problems.isEmpty()) {
        QList<WorkspaceDiagnostic> diagnostics;
        for (const SimaiParseDiagnostic& problem : problems) {
            diagnostics.append(WorkspaceDiagnostic {
                problem.line, problem.column, problem.endColumn, 0, extraFieldFormatMessage(), problem.message });
        }
        return result(false, diagnostics);
    }
    simai::PropertyList fields = simai::extraPropertiesFromText(text, false);
    // Only a null string means that there is no clock count; an empty string that is not null is
    // still added.
    if (!clockCount.isNull())
        fields.append({ u"clock_count"_s, clockCount });
    simai::ensureSingleClockCount(fields);
    if (fields != m_document.extraProperties) {
        m_document.extraProperties = fields;
        refreshRenderedText();
        bump();
    }
    return result(true);
}

bool ChartWorkspace::setDifficultyField(int id, int field, const QString& value)
{
    simai::SimaiDifficulty* slot = m_hasDocument ? m_document.mutableDifficulty(id) : nullptr;
    if (!slot)
        return false;
    if (field == 1 && m_unifiedDesigner)
        return setUnifiedDesigner(value);
    QString& target = field == 0 ? slot->level : slot->designer;
    if (target == value)
        return false;
    target = value;
    refreshRenderedText();
    bump();
    return true;
}

bool ChartWorkspace::setDifficultyDesigner(int id, const QString& name)
{
    // A valid index is enough here: the difficulty need not exist, unlike in setDifficultyField(),
    // which needs its slot.
    if (!m_hasDocument || !simai::isValidDifficultyIndex(id))
        return false;
    if (m_unifiedDesigner)
        return setUnifiedDesigner(name);
    if (m_document.difficultyDesigner(id) == name)
        return false;
    m_document.setDifficultyDesigner(id, name);
    refreshRenderedText();
    bump();
    return true;
}

bool ChartWorkspace::setUnifiedDesigner(const QString& name)
{
    if (!m_hasDocument)
        return false;
    // Compared before the assignment overwrites the old name. Several differing slots still cost
    // one revision.
    bool changedAny = m_document.designer != name;
    m_document.designer = name;
    for (const simai::SimaiDesignerSlot& slot : m_document.designerSlots()) {
        if (slot.designer != name) {
            m_document.setDifficultyDesigner(slot.difficulty, name);
            changedAny = true;
        }
    }
    if (!changedAny)
        return false;
    refreshRenderedText();
    bump();
    return true;
}

bool ChartWorkspace::setUnifiedDesignerEnabled(bool on)
{
    if (on == m_unifiedDesigner)
        return false;
    // Switching the mode on does not align the names; the next designer edit does. The document is
    // untouched, so no text is rendered.
    m_unifiedDesigner = on;
    bump();
    return true;
}

bool ChartWorkspace::addDifficulty(int id)
{
    if (!m_hasDocument || !simai::isValidDifficultyIndex(id) || m_document.difficulty(id))
        return false;
    simai::SimaiDifficulty& slot = m_document.ensureDifficulty(id);
    if (m_unifiedDesigner)
        slot.designer = m_document.designer;
    m_selectedDifficulty = id;
    refreshRenderedText();
    bump();
    return true;
}

bool ChartWorkspace::removeDifficulty(int id)
{
    if (!m_hasDocument || !m_document.difficulty(id))
        return false;
    m_document.removeDifficulty(id);
    // Resolved after the removal, so the removed id cannot be picked again. With 5 removed and 4
    // and 6 left, the selection moves to 6.
    if (m_selectedDifficulty == id)
        m_selectedDifficulty = resolveSelectedDifficulty(m_document, 0);
    refreshRenderedText();
    bump();
    return true;
}

WorkspaceEditResult ChartWorkspace::revertDifficulty(int id)
{
    if (!m_hasDocument)
        return result(false);
    if (id > 0) {
        simai::SimaiDifficulty* current = m_document.mutableDifficulty(id);
        if (!current)
            return result(false);
        // A difficulty known to the baseline gets back only its chart text; its level and designer
        // keep their edits.
        if (const simai::SimaiDifficulty* saved = m_baseline.difficulty(id)) {
            if (saved->chart == current->chart)
                return result(true);
            current->chart = saved->chart;
        } else {
            m_document.removeDifficulty(id);
            // A designer name can be set for an index without a difficulty, so it is put back
            // separately after the removal.
            m_document.setDifficultyDesigner(id, m_baseline.difficultyDesigner(id));
            m_selectedDifficulty = resolveSelectedDifficulty(m_document, m_selectedDifficulty);
        }
    } else {
        if (m_renderedText == m_savedText)
            return result(true);
        m_document = m_baseline;
        m_selectedDifficulty = resolveSelectedDifficulty(m_document, m_selectedDifficulty);
    }
    refreshRenderedText();
    bump();
    return result(true);
}

} // namespace vorlane
