/*
 * Gives the program's shared constants their values: editor and playback steps, clipboard formats,
 * the chart property pattern, tints and download names. Each is built from literals alone, so none
 * depends on another being built first.
 */
#include "common/SharedConstants.h"

namespace vorlane::shared {

namespace {

// One name fills both forms: "MSDEVColumnSelect" also becomes
// application/x-qt-windows-mime;value="MSDEVColumnSelect".
ClipboardFormat clipboardFormat(const QString& name)
{
    return { name, QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(name) };
}

} // namespace

const QList<double> editorLineSpacingChoices = { 1.0, 1.5, 2.0, 3.0, 5.0 };
const QList<double> playbackRateSteps = { 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0 };

// Spelled out because the two names differ ("image/gif" and "GIF"), while clipboardFormat puts one
// name in both.
const ClipboardFormat animatedImageClipboardFormat
    = { QStringLiteral("image/gif"), QStringLiteral("application/x-qt-windows-mime;value=\"GIF\"") };
const ClipboardFormat columnSelectionClipboardFormat = clipboardFormat(QStringLiteral("MSDEVColumnSelect"));
const ClipboardFormat lineCopyClipboardFormat
    = clipboardFormat(QStringLiteral("VisualStudioEditorOperationsLineCutCopyClipboardTag"));

// The key ends at the first "=": "  &des=a=b" captures "des". "&=x" does not match, as a key needs
// one character.
const QRegularExpression chartPropertyLinePattern(QStringLiteral("(?m)^[^\\S\\r\\n]*&([^\\r\\n=]+)="));

const ColourF effectTintA = { 1.0f, 0.99438930f, 0.46698111f, 1.0f };
const ColourF effectTintB = { 1.0f, 0.90004742f, 0.46666670f, 1.0f };
const Colour8 noteLayerColourC = { 247, 234, 99, 255 };
const Colour8 noteLayerColourCSecond = { 247, 234, 99, 255 };
const ColourF noteLayerColourD = { 1.0f, 0.995f, 0.35f, 1.0f };

const QList<ChartDownloadResource> chartDownloadResources = {
    { QStringLiteral("track"), QStringLiteral("track"), QStringLiteral("track.mp3") },
    { QStringLiteral("image"), QStringLiteral("image?fullImage=true"), QStringLiteral("bg.jpg") },
    { QStringLiteral("chart"), QStringLiteral("chart"), QStringLiteral("maidata.txt") },
    { QStringLiteral("video"), QStringLiteral("video"), QStringLiteral("pv.mp4") },
};

} // namespace vorlane::shared
