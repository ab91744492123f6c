#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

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

// A colour of single-precision components 0..1 (kept as given, not rounded
// to 8 or 16 bits per channel).
struct ColourF {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;
};

// A colour of 8-bit components.
struct Colour8 {
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
    quint8 alpha = 255;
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

// The one "&key=" line matcher of the program: a line starting with optional
// blanks (not CR/LF), "&", a key without CR, LF or "=", then "=". Capture 1 is
// the key exactly as written. Readers of chart text that may hold unpaired
// surrogates mend them before matching (see simai::splitProperties).
extern const QRegularExpression chartPropertyLinePattern;

// Tints of the preview's effect textures.
extern const ColourF effectTintA;
extern const ColourF effectTintB;
// Painted sprites of the preview's note layers (C: two separate constants of one value).
extern const Colour8 noteLayerColourC;
extern const Colour8 noteLayerColourCSecond;
extern const ColourF noteLayerColourD;

// "track", "image", "chart", "video", in this order.
extern const QList<ChartDownloadResource> chartDownloadResources;

} // namespace vorlane::shared
