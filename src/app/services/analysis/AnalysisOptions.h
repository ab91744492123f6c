#pragma once

#include <QtGlobal>

#include <array>

namespace vorlane {

// Playability settings carried to the analyser unchanged. The meaning of the
// switches belongs to the analyser; the service only stores, copies and
// compares them.
struct AnalysisOptions {
    qint32 mode = 0;
    std::array<quint8, 9> flags { 1, 0, 0, 1, 0, 0, 0, 0, 1 };
    qint32 tapOnSlideThresholdMs = 30;

    friend bool operator==(const AnalysisOptions&, const AnalysisOptions&) = default;
};

} // namespace vorlane
