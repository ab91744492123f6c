/*
 * Converts cover designs to and from JSON and lifts older documents to the current format. Reading
 * checks the kind and version first, then migrates a copy step by step, and only then unpacks
 * fields, so the unpacking code knows a single layout format. Each migration step takes the whole
 * document but returns just its new layout, which the caller puts back before running the next
 * step. Layer settings that a step finds missing get defaults.
 */
#include "export/cover/CoverComposition.h"

#include "export/cover/internal/CoverJson.h"

#include <QDir>
#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace vorlane::cover_export {

namespace {

const QString kKind = u"vorlane-cover-composition"_s;
// Stamped on written and migrated documents and also the upper limit of what is accepted, so
// raising it calls for a further step in migrateCoverComposition.
constexpr int kVersion = 3;

int compositionVersion(const QJsonObject& document)
{
    // A document without a version counts as version 1.
    return internal::wholeNumber(document.value(u"version")).value_or(1);
}

// Applies `mend` to every element of the layout's "layers", non-objects made
// objects, and returns the layout with the mended array.
template <typename Mend> QJsonObject mendLayers(QJsonObject layout, QJsonArray layers, Mend mend)
{
    // The array hands out values, not references, so each mended copy has to be put back. The
    // layers come in apart from the layout because the version-1 step may have added some that the
    // layout does not hold yet.
    for (qsizetype i = 0; i < layers.size(); ++i) {
        QJsonObject layer = layers.at(i).toObject();
        mend(layer);
        layers.replace(i, layer);
    }
    layout.insert(u"layers"_s, layers);
    return layout;
}

} // namespace

QJsonObject writeCoverComposition(const CoverComposition& composition)
{
    QJsonObject document;
    document.insert(u"kind"_s, kKind);
    document.insert(u"version"_s, kVersion);
    document.insert(
        u"size"_s, QJsonObject { { u"w"_s, composition.size.width() }, { u"h"_s, composition.size.height() } });
    document.insert(u"background"_s, composition.background);
    document.insert(u"card"_s, composition.card);
    document.insert(u"layout"_s, composition.layout);
    if (!composition.outputFile.isEmpty())
        document.insert(u"outputFile"_s, composition.outputFile);
    return document;
}

bool isSupportedCompositionVersion(const QJsonObject& document)
{
    if (!document.contains(u"version"))
        return true;
    const std::optional<int> version = internal::wholeNumber(document.value(u"version"));
    return version && *version >= 1 && *version <= kVersion;
}

QJsonObject migrateLayoutFromVersion1(const QJsonObject& document)
{
    const QJsonObject layout = document.value(u"layout").toObject();
    QJsonArray layers = layout.value(u"layers").toArray();
    const QJsonObject legacy = document.value(u"chartFrame").toObject();
    // With no layers stored, the old "chartFrame" object is the only sign of a frame, so a card
    // layer and a frame layer are created for it. The card goes first in the array.
    if (layers.isEmpty() && document.contains(u"chartFrame")) {
        layers.append(QJsonObject { { u"key"_s, u"card"_s }, { u"kind"_s, u"card"_s } });
        layers.append(
            QJsonObject { { u"key"_s, u"chartFrame"_s }, { u"kind"_s, u"chartFrame"_s }, { u"visible"_s, true } });
    }
    return mendLayers(layout, layers, [&legacy](QJsonObject& layer) {
        const QString key = layer.value(u"key").toString();
        // Without a kind, a layer is told apart by its key: "card" is the card, and every other
        // key becomes a chart frame.
        if (!layer.contains(u"kind"))
            layer.insert(u"kind"_s, key == u"card" ? u"card"_s : u"chartFrame"_s);
        // The old document had one set of frame settings, so they go only to the layer with
        // exactly this key, replacing values already there. Missing settings read as an enabled
        // background at brightness 0.8.
        if (key == u"chartFrame") {
            layer.insert(u"frameBgEnabled"_s, legacy.value(u"innerBackground").toBool(true));
            layer.insert(u"frameBgBrightness"_s, legacy.value(u"innerBrightness").toDouble(0.8));
        }
        if (!layer.contains(u"opacity"))
            layer.insert(u"opacity"_s, 1.0);
    });
}

QJsonObject migrateLayoutFromVersion2(const QJsonObject& document)
{
    const QJsonObject layout = document.value(u"layout").toObject();
    return mendLayers(layout, layout.value(u"layers").toArray(), [](QJsonObject& layer) {
        // Either sign is enough, so a layer keyed "chartFrame2" is included even if its kind is
        // missing.
        const bool chartFrame = layer.value(u"kind").toString() == u"chartFrame"
            || layer.value(u"key").toString().startsWith(u"chartFrame");
        if (!chartFrame)
            return;
        // An existing mode wins over the old flag. For example, a version-1 "innerBackground" of
        // false became "frameBgEnabled" false in the step before, and here gives mode
        // "transparent" with transparency 1.0.
        if (!layer.contains(u"frameBgMode")) {
            const bool enabled = layer.value(u"frameBgEnabled").toBool(true);
            layer.insert(u"frameBgMode"_s, enabled ? u"image"_s : u"transparent"_s);
            if (!enabled && !layer.contains(u"frameBgTransparency"))
                layer.insert(u"frameBgTransparency"_s, 1.0);
        }
        // Has to follow the block above, which sets 1.0 for a disabled background; run earlier,
        // this default would claim the field first.
        if (!layer.contains(u"frameBgTransparency"))
            layer.insert(u"frameBgTransparency"_s, 0.5);
    });
}

QJsonObject migrateCoverComposition(const QJsonObject& document)
{
    if (!isSupportedCompositionVersion(document))
        return document;
    QJsonObject migrated = document;
    const int version = compositionVersion(document);
    // The steps run in order, each on the result of the last, so a version-1 document passes
    // through both. "chartFrame" is removed only after the first step has read it.
    if (version < 2) {
        migrated.insert(u"layout"_s, migrateLayoutFromVersion1(migrated));
        migrated.remove(u"chartFrame");
    }
    if (version < 3)
        migrated.insert(u"layout"_s, migrateLayoutFromVersion2(migrated));
    migrated.insert(u"version"_s, kVersion);
    return migrated;
}

bool readCoverComposition(const QJsonObject& document, CoverComposition* out, QString* error)
{
    auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (document.value(u"kind").toString() != kKind)
        return fail(u"not a Vorlane cover composition"_s);
    if (!isSupportedCompositionVersion(document))
        return fail(u"unsupported cover composition version"_s);
    // Without a target the call is a pure check of kind and version.
    if (!out)
        return true;

    const QJsonObject migrated = migrateCoverComposition(document);
    const QJsonObject size = migrated.value(u"size").toObject();
    CoverComposition composition;
    // A missing or non-whole width or height becomes 0 and does not make the read fail.
    composition.size = QSize(
        internal::wholeNumber(size.value(u"w")).value_or(0), internal::wholeNumber(size.value(u"h")).value_or(0));
    composition.background = migrated.value(u"background").toObject();
    composition.card = migrated.value(u"card").toObject();
    composition.layout = migrated.value(u"layout").toObject();
    composition.outputFile = migrated.value(u"outputFile").toString();
    // Some documents name an output folder instead of a file: "/covers" gives "/covers/card.jpg".
    // An explicit "outputFile" takes precedence.
    const QString outputFolder = migrated.value(u"output").toString();
    if (composition.outputFile.isEmpty() && !outputFolder.isEmpty())
        composition.outputFile = QDir(outputFolder).filePath(u"card.jpg"_s);
    *out = composition;
    return true;
}

} // namespace vorlane::cover_export
