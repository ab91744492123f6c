#pragma once

#include "app/ui/commands/ChartTransformPort.h"

#include <QList>
#include <QString>

#include <functional>

namespace vorlane::ui {

// One chart transform command.
struct ChartTransformSpec {
    using Transform = std::function<QString(const ChartTransformPort& transforms, const QString& selected,
        const chart_transform::SelectionContext& context, int* changed)>;

    QString id;
    Transform transform; // empty for the rows run by a dedicated operation
    QString labelKey;
    int section = 0; // 0 mirror/rotate, 1 subdivision, 2 clear/reset, 3 toggles and random rotation
    int subdivisionStep = 0; // a SubdivisionStep value for subdivision rows
    bool usesSubdivisionStep = false;
};

// The fifteen transform commands in menu order, built afresh on every call.
QList<ChartTransformSpec> chartTransformSpecs();

} // namespace vorlane::ui
