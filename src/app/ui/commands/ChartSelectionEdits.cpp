/*
 * Turns an editor selection, given as a text with an anchor and a caret offset, into a
 * SelectionEditResult that names the span to replace, the new text and the selection to set
 * afterwards; the text passed in is never modified. Both edits begin with the caller's own
 * selection, answer a message when they refuse, and reach takeReplacement only if the replacement
 * differs from what is there. Transforms are picked by id from chartTransformSpecs() and run
 * through the port pointer, which can be null. Normalisation options arrive as maps, and
 * normalizeOptionsFromMap fills in the defaults both for running and for storing them.
 */
#include "app/ui/commands/ChartSelectionEdits.h"

#include "app/services/requests/UiRequestService.h"
#include "common/Logging.h"
#include "core/chart/transform/selection/FitReplacement.h"
#include "task/LocalizedText.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

namespace {

using chart_transform::ChartNormalizationOptions;
using chart_transform::ChartNormalizationSyntax;

// Half-open span of character offsets, [start, end); equal ends mean that nothing is selected.
struct Range {
    int start = 0;
    int end = 0;
};

// Orders and clamps the two ends, so a stale offset past the text cannot reach the slicing below.
// With 5 characters, anchor 9 and position 3 give [3, 5), while 7 and 9 give the empty [5, 5).
Range selectionRange(const QString& text, int anchor, int position)
{
    const int length = int(text.size());
    const int start = std::clamp(std::min(anchor, position), 0, length);
    // The lower bound is start, not 0, which keeps end >= start.
    const int end = std::clamp(std::max(anchor, position), start, length);
    return { start, end };
}

// Marks the result changed and selects the replacement, keeping the selection's direction.
void takeReplacement(SelectionEditResult& result, Range range, const QString& replacement, int anchor, int position)
{
    result.hasReplacement = true;
    result.replaceStart = range.start;
    result.replaceEnd = range.end;
    result.replacement = replacement;
    // Replacing [4, 10) by 3 characters ends at 7: a backward selection becomes anchor 7, caret 4,
    // a forward one anchor 4, caret 7.
    const int replacedEnd = range.start + int(replacement.size());
    if (position < anchor) {
        result.anchor = replacedEnd;
        result.caret = range.start;
    } else {
        // An empty selection lands here too. That happens when the whole text was normalised,
        // which leaves the whole replacement selected with the caret at its end.
        result.anchor = range.start;
        result.caret = replacedEnd;
    }
}

// Carries the caller's offsets as given, unclamped, so a refused or unchanged edit hands the
// selection back exactly as it came.
SelectionEditResult startResult(int anchor, int position)
{
    SelectionEditResult result;
    result.anchor = anchor;
    result.caret = position;
    return result;
}

// Nothing can be rewritten until the chart transforms are installed; the
// request fails visibly instead of answering an unchanged text.
void refuseWithoutTransforms(SelectionEditResult& result, const QString& operation)
{
    result.message = QString::fromLatin1(ChartSelectionEdits::TransformsUnavailable);
    logging::writeLogLine(logging::LogChannel::Op, u"ChartTransform"_s,
        u"operation=%1 result=%2"_s.arg(operation, result.message), logging::LogFlag::None, logging::LogLevel::Warn);
}

QString translate(const QString& key)
{
    // The byte array made by toUtf8() lives until the end of this statement, so the lookup and
    // toString() have to stay in the same expression.
    return LocalizedText::translated(key.toUtf8().constData()).toString();
}

// The value keeps its own type (bool, int or string), the same one normalizeOptionsFromMap reads
// back for that key.
QVariantMap optionEntry(const QVariant& value, const char* labelKey)
{
    return QVariantMap { { u"value"_s, value }, { u"label"_s, LocalizedText::translated(labelKey).toString() } };
}

} // namespace

// The request service is held in a QPointer, so toasts simply stop once it is destroyed. The
// transforms are a plain pointer: withdraw them with setTransforms(nullptr) before their object
// goes away.
ChartSelectionEdits::ChartSelectionEdits(const ChartTransformPort* transforms, UiRequestService* requests,
    TimingProvider timing, NormalizeOptionsStore normalizeStore)
    : m_transforms(transforms)
    , m_requests(requests)
    , m_timing(std::move(timing))
    , m_normalizeStore(std::move(normalizeStore))
{
}

// Refusals come in a fixed order: no_selection, unknown_transform, then TransformsUnavailable.
// After them, one of three paths computes the replacement for the selected text alone.
SelectionEditResult ChartSelectionEdits::applyChartTransform(
    const QString& text, int anchor, int position, const QString& operationId) const
{
    SelectionEditResult result = startResult(anchor, position);
    const QList<ChartTransformSpec> table = chartTransformSpecs();
    const auto row = std::find_if(
        table.cbegin(), table.cend(), [&](const ChartTransformSpec& entry) { return entry.id == operationId; });
    const Range range = selectionRange(text, anchor, position);
    if (range.start == range.end) {
        result.message = u"no_selection"_s;
        // The row was looked up before this check so that the toast can name the command. For rows
        // without a subdivision step the call shows nothing.
        if (row != table.cend())
            showFailedTransformToast(*row, u"toast.selection_required"_s, false);
        return result;
    }
    if (row == table.cend()) {
        result.message = u"unknown_transform"_s;
        return result;
    }
    if (!m_transforms) {
        refuseWithoutTransforms(result, operationId);
        return result;
    }

    const QString selected = text.mid(range.start, range.end - range.start);
    // The selection is cut out of the unclipped text, and both sides go along, because the
    // selection transforms read it in its place in the chart.
    const chart_transform::SelectionContext context { text.left(range.start), text.mid(range.end) };
    QString replacement;
    // Tested before row->transform, since subdivision rows carry a callable as well. This call is
    // used instead because its result also reports what was skipped and why.
    if (row->usesSubdivisionStep) {
        const chart_transform::SubdivisionTransformResult sub = m_transforms->transformSubdivisionSelection(
            selected, context, chart_transform::SubdivisionStep(row->subdivisionStep));
        replacement = sub.text;
        if (sub.skippedCount > 0) {
            // Some of the selection was skipped. Text that still differs from the selection means
            // that part of it did change, which selects the "partially failed" wording.
            showFailedTransformToast(*row,
                sub.skipReason == 2 ? u"toast.subdivision_limit"_s : u"toast.subdivision_incompatible"_s,
                sub.text != selected);
            // The counts go to the log only; the toast gives just the reason.
            logging::writeLogLine(logging::LogChannel::Op, u"Subdivision"_s,
                u"operation=%1 changed=%2 skipped=%3 reason=%4"_s.arg(operationId)
                    .arg(sub.changedCount)
                    .arg(sub.skippedCount)
                    .arg(sub.skipReason),
                logging::LogFlag::None, logging::LogLevel::Warn);
        }
    } else if (row->transform) {
        int changed = 0;
        replacement = row->transform(*m_transforms, selected, context, &changed);
    } else {
        // Rows with an empty callable work on the whole text. Only the reset row is recognised by
        // its id and every other one runs clearCompleteElements, so a further row of this kind
        // needs its own branch.
        int changed = 0;
        const QString whole = row->id == "transform.reset_tap_notes"_L1
            ? m_transforms->resetTapNotes(text, range.start, range.end, &changed)
            : m_transforms->clearCompleteElements(text, range.start, range.end, &changed);
        // The text after the selection is taken to be unchanged in length, so the rewritten part
        // is what lies between. For 20 characters with [5, 12) selected the tail is 8; if 17 come
        // back, the replacement is the 17 - 8 - 5 = 4 characters from 5. The lower bound of 0
        // matters because mid() reads a length of -1 as "to the end".
        const qsizetype tail = text.size() - range.end;
        replacement = whole.mid(range.start, std::max<qsizetype>(whole.size() - tail - range.start, 0));
    }

    // Set even when nothing changes: the command ran, and a result without a replacement tells the
    // caller to leave the text alone.
    result.applied = true;
    if (replacement == selected)
        return result;
    takeReplacement(result, range, replacement, anchor, position);
    return result;
}

// Works like applyChartTransform, but an empty selection widens to the whole text instead of being
// refused, and the normaliser may move the range that gets replaced.
SelectionEditResult ChartSelectionEdits::applyNormalization(
    const QString& text, int anchor, int position, const QVariantMap& options) const
{
    SelectionEditResult result = startResult(anchor, position);
    Range range = selectionRange(text, anchor, position);
    if (range.start == range.end)
        range = { 0, int(text.size()) };
    if (!m_transforms) {
        refuseWithoutTransforms(result, u"normalize"_s);
        return result;
    }
    // Without a provider the normaliser gets default-constructed timing metadata.
    const simai::SimaiTimingMetadata timing = m_timing ? m_timing() : simai::SimaiTimingMetadata();
    const chart_transform::ChartNormalizationResult normalized = m_transforms->normalizeChartSelectionText(
        text, range.start, range.end, timing, normalizeOptionsFromMap(options));
    // The normaliser's own error becomes the message, and applied is not set.
    if (!normalized.ok) {
        result.message = normalized.error;
        return result;
    }
    // The normaliser takes whole steps: a range that cut one comes back grown.
    range = { normalized.start, normalized.end };
    const QString replacement
        = chart_transform::fitReplacementIntoSurroundings(text, range.start, range.end, normalized.text);
    result.applied = true;
    // Compared against the range the normaliser returned, not the one selected, since the
    // replacement covers the former.
    if (replacement == text.mid(range.start, range.end - range.start))
        return result;
    takeReplacement(result, range, replacement, anchor, position);
    return result;
}

QVariantMap ChartSelectionEdits::selectionBeatSummary(const QString& text, int anchor, int position)
{
    // A bare caret answers an exact zero without handing the text to the index.
    if (anchor == position)
        return { { u"totalCommaCount"_s, 0 }, { u"parts"_s, QVariantList() }, { u"exact"_s, true } };
    // The text has to be set first, as summarize() receives offsets only. The index is a member
    // that this changes, which is why the method is not const.
    m_beatIndex.setText(text);
    const chart_transform::SelectionBeatSummary summary = m_beatIndex.summarize(anchor, position);
    QVariantList parts;
    for (const chart_transform::SelectionBeatPart& part : summary.parts)
        parts.append(QVariantMap { { u"count"_s, part.count }, { u"denominator"_s, part.denominator } });
    return { { u"totalCommaCount"_s, summary.totalCommaCount }, { u"parts"_s, parts }, { u"exact"_s, summary.exact } };
}

// Accepts a partial or empty map. An empty one gives the 384 grid reduction on, sections of 4
// measures and segment-preserving syntax.
ChartNormalizationOptions ChartSelectionEdits::normalizeOptionsFromMap(const QVariantMap& options)
{
    ChartNormalizationOptions record;
    record.startAtNewMeasure = true;
    record.reduceTo384Grid = options.value(u"reduceTo384Grid"_s, true).toBool();
    // A missing key means 4, but a value that toInt() cannot convert gives 0, the entry labelled
    // as no sections.
    record.sectionMeasureCount
        = options.contains(u"sectionMeasureCount"_s) ? options.value(u"sectionMeasureCount"_s).toInt() : 4;
    // Case and outer blanks are ignored; an absent or unknown name falls back to segment
    // preserving.
    const QString syntax = options.value(u"syntax"_s).toString().trimmed().toLower();
    record.syntax = syntax == "compact_single_line"_L1 ? ChartNormalizationSyntax::CompactSingleLine
                                                       : ChartNormalizationSyntax::SegmentPreserving;
    // Derived from the count, never read from the map: 4 sets it, 2 and 0 clear it.
    record.splitEveryFourMeasures = record.sectionMeasureCount == 4;
    return record;
}

// An empty map means that nothing is stored or no loader is set; passed to normalizeOptionsFromMap
// it yields the defaults. Only the three keys that function reads are written, with the same
// spellings.
QVariantMap ChartSelectionEdits::normalizeOptions() const
{
    if (!m_normalizeStore.load)
        return {};
    const std::optional<ChartNormalizationOptions> stored = m_normalizeStore.load();
    if (!stored)
        return {};
    return { { u"reduceTo384Grid"_s, stored->reduceTo384Grid },
        { u"sectionMeasureCount"_s, stored->sectionMeasureCount },
        { u"syntax"_s,
            stored->syntax == ChartNormalizationSyntax::CompactSingleLine ? u"compact_single_line"_s
                                                                          : u"segment_preserving"_s } };
}

// Replaces the stored record as a whole: a key missing from the map is stored as its default, not
// kept from before.
void ChartSelectionEdits::setNormalizeOptions(const QVariantMap& options) const
{
    if (m_normalizeStore.store)
        m_normalizeStore.store(normalizeOptionsFromMap(options));
}

QVariantList ChartSelectionEdits::normalizeGridOptions()
{
    return { optionEntry(true, "preferences.on"), optionEntry(false, "preferences.off") };
}

// The values are measure counts, with 0 for no sections; 4 is also the default for a missing key.
QVariantList ChartSelectionEdits::normalizeSectionOptions()
{
    return { optionEntry(4, "document.chart_section_every_4_measures"),
        optionEntry(2, "document.chart_section_every_2_measures"), optionEntry(0, "document.chart_section_none") };
}

QVariantList ChartSelectionEdits::normalizeSyntaxOptions()
{
    return { optionEntry(u"segment_preserving"_s, "dialog.normalize.segment_preserving"),
        optionEntry(u"compact_single_line"_s, "dialog.normalize.compact_single_line") };
}

QStringList ChartSelectionEdits::chartTransformIds()
{
    QStringList ids;
    for (const ChartTransformSpec& entry : chartTransformSpecs())
        ids << entry.id;
    return ids;
}

// Keeps the order of the table, so moving a row there moves it in the menu.
QVariantList ChartSelectionEdits::chartTransformMenu()
{
    QVariantList menu;
    for (const ChartTransformSpec& entry : chartTransformSpecs()) {
        menu.append(QVariantMap { { u"id"_s, entry.id }, { u"labelKey"_s, entry.labelKey },
            { u"label"_s, translate(entry.labelKey) }, { u"section"_s, entry.section } });
    }
    return menu;
}

QString ChartSelectionEdits::chartTransformMoreLabel()
{
    return LocalizedText::translated("action.transform.more").toString();
}

// Finds the row by id and passes it to the private overload; an unknown id ends the loop without a
// toast.
void ChartSelectionEdits::showFailedTransformToast(
    const QString& transformId, const QString& reasonKey, bool partial) const
{
    for (const ChartTransformSpec& row : chartTransformSpecs()) {
        if (row.id == transformId) {
            showFailedTransformToast(row, reasonKey, partial);
            return;
        }
    }
}

void ChartSelectionEdits::showFailedTransformToast(
    const ChartTransformSpec& row, const QString& reasonKey, bool partial) const
{
    // Filtering here lets callers report a failure for any row without checking its kind first.
    if (!m_requests || !row.usesSubdivisionStep)
        return;
    // The label and the reason are translated separately and inserted into the outer message, in
    // that order.
    const LocalizedText text
        = LocalizedText::translated(partial ? "toast.operation_partially_failed" : "toast.operation_failed")
              .arg(LocalizedText::translated(row.labelKey.toUtf8().constData()),
                  LocalizedText::translated(reasonKey.toUtf8().constData()));
    m_requests->showToast(UiRequestService::Error, text);
}

} // namespace vorlane::ui
