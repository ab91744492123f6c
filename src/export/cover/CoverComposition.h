#pragma once

#include <QJsonObject>
#include <QSize>
#include <QString>

namespace vorlane::cover_export {

// One cover design: output size, background and card settings, the layer
// layout (an object holding "layers") and the output image file, if any.
// Background, card and layout are carried through unchanged.
struct CoverComposition {
    QSize size;
    QJsonObject background;
    QJsonObject card;
    QJsonObject layout;
    QString outputFile; // absolute; empty when none
};

// The version-3 document; "outputFile" only when there is one.
QJsonObject writeCoverComposition(const CoverComposition& composition);

// Checks the kind and the version, migrates older documents and, when `out` is
// given, unpacks the result into it. On failure returns false, leaves `out`
// alone and writes a plain English message into `error` when given.
bool readCoverComposition(const QJsonObject& document, CoverComposition* out = nullptr, QString* error = nullptr);

// True without a "version", or for a whole number from 1 to 3.
bool isSupportedCompositionVersion(const QJsonObject& document);

// The document brought to version 3; an unsupported one comes back unchanged.
QJsonObject migrateCoverComposition(const QJsonObject& document);

// The version-1 and version-2 steps of the migration, each returning the
// document's "layout" object with its "layers" brought forward.
QJsonObject migrateLayoutFromVersion1(const QJsonObject& document);
QJsonObject migrateLayoutFromVersion2(const QJsonObject& document);

} // namespace vorlane::cover_export
