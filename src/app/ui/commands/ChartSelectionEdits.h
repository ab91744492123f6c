#pragma once

#include "app/ui/commands/ChartTransformPort.h"
#include "app/ui/commands/ChartTransformTable.h"
#include "app/ui/commands/SelectionEditResult.h"
#include "core/chart/transform/selection/SelectionBeatIndex.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace vorlane {
class UiRequestService;
}

namespace vorlane::ui {

// The document model's edits of an editor selection: chart transforms,
// normalisation, the beat summary and the transform menu. GUI thread only.
class ChartSelectionEdits {
public:
    // Where the stored normalisation options live (the document session);
    // either callable may be empty while no session is published.
    struct NormalizeOptionsStore {
        std::function<std::optional<chart_transform::ChartNormalizationOptions>()> load;
        std::function<void(const chart_transform::ChartNormalizationOptions&)> store;
    };
    using TimingProvider = std::function<simai::SimaiTimingMetadata()>;

    // Message of a transform or normalisation asked for while no transforms
    // are installed; nothing is applied.
    static constexpr const char* TransformsUnavailable = "transforms_unavailable";

    // `transforms` and `requests` may be null: transforms then answer
    // TransformsUnavailable, toasts are skipped. Neither is owned.
    ChartSelectionEdits(const ChartTransformPort* transforms, UiRequestService* requests, TimingProvider timing,
        NormalizeOptionsStore normalizeStore);

    // Installs or withdraws (null) the chart transforms.
    void setTransforms(const ChartTransformPort* transforms) { m_transforms = transforms; }
    bool hasTransforms() const { return m_transforms != nullptr; }

    // Runs the transform command `operationId` over [anchor, position) of `text`.
    SelectionEditResult applyChartTransform(
        const QString& text, int anchor, int position, const QString& operationId) const;
    // Normalises the selection, or the whole text when nothing is selected.
    SelectionEditResult applyNormalization(
        const QString& text, int anchor, int position, const QVariantMap& options) const;
    // The error toast of a subdivision transform that could not change all of
    // a selection; nothing for other or unknown transforms.
    void showFailedTransformToast(const QString& transformId, const QString& reasonKey, bool partial) const;
    // {"totalCommaCount", "parts": [{"count", "denominator"}], "exact"}.
    QVariantMap selectionBeatSummary(const QString& text, int anchor, int position);

    QVariantMap normalizeOptions() const;
    void setNormalizeOptions(const QVariantMap& options) const;
    static chart_transform::ChartNormalizationOptions normalizeOptionsFromMap(const QVariantMap& options);
    // Option lists of the normalisation dialog, labels translated now.
    static QVariantList normalizeGridOptions();
    static QVariantList normalizeSectionOptions();
    static QVariantList normalizeSyntaxOptions();

    static QStringList chartTransformIds();
    // One map per transform: "id", "labelKey", "label" (translated now), "section".
    static QVariantList chartTransformMenu();
    static QString chartTransformMoreLabel();

private:
    void showFailedTransformToast(const ChartTransformSpec& row, const QString& reasonKey, bool partial) const;

    const ChartTransformPort* m_transforms;
    QPointer<UiRequestService> m_requests;
    TimingProvider m_timing;
    NormalizeOptionsStore m_normalizeStore;
    chart_transform::SelectionBeatIndex m_beatIndex;
};

} // namespace vorlane::ui
