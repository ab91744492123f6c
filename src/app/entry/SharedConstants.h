#pragma once

#include <QColor>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QtGui/qrgbafloat.h>

// Constant objects shared by several areas. They are built during static
// initialisation (before main) and destroyed after main returns; never use
// them from another static initialiser or after exit.
namespace vorlane::shared {

// A clipboard format under its own name and under the form the Windows
// clipboard bridge uses ("application/x-qt-windows-mime;value=\"...\"").
struct ClipboardFormat {
    QString mimeType;
    QString windowsMimeType;
};

// One downloadable resource of a shared chart: requested as the chart's
// resource path plus `pathSegment`, stored as `localFileName`.
struct ChartDownloadResource {
    QString key;
    QString pathSegment;
    QString localFileName;
};

// Editor line-spacing factors offered to the user; stored factors snap to the nearest.
extern const QList<double> editorLineSpacingChoices;
// Playback rates the rate step up/down moves through.
extern const QList<double> playbackRateSteps;

extern const ClipboardFormat animatedImageClipboardFormat;
// Marks a rectangular selection on the clipboard.
extern const ClipboardFormat columnSelectionClipboardFormat;
// Marks a whole-line cut or copy on the clipboard.
extern const ClipboardFormat lineCopyClipboardFormat;

// Finds "&key=" property lines in chart text; capture 1 is the key.
extern const QRegularExpression chartPropertyLinePattern;

extern const QRgbaFloat32 effectTintA;
extern const QRgbaFloat32 effectTintB;
extern const QColor noteLayerColourC;
extern const QColor noteLayerColourCSecond;
extern const QRgbaFloat32 noteLayerColourD;

// "track", "image", "chart", "video", in this order.
extern const QList<ChartDownloadResource> chartDownloadResources;

} // namespace vorlane::shared
