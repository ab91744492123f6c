#pragma once

#include <QString>

// The export's environment switches, read once per export.
namespace vorlane::video_export {

struct ExportEnvironmentOverrides {
    QString forceEncoder; // empty: automatic choice
    bool skipEncoderRuntimeProbe = false;
    int encoderThreads = -1;
    int filterThreads = -1;
    bool gpuRenderRequested = true;
    bool offscreenPbo = true;
    bool diagRepeat = false;
    int diagCropBottom = 0;
    int diagMaxLines = 400;
    bool diagLogAllRepeats = false;
    bool diagObjectHash = true;
    bool diagObjectTrace = false;
    int diagObjectTraceMaxLines = 5000;
    int diagObjectDiffThreshold = 8;
    bool diagCompareRenderPaths = false;
    bool diagPipeHash = false;
    int diagPipeHashMaxLines = 400;
    QString diagRawDumpPath; // empty: no raw dump

    friend bool operator==(const ExportEnvironmentOverrides&, const ExportEnvironmentOverrides&) = default;
};

// Every VORLANE_EXPORT_* switch with its default and rule.
ExportEnvironmentOverrides readExportEnvironmentOverrides();

} // namespace vorlane::video_export
