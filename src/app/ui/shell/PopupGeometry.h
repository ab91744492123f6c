#pragma once

#include <QDebug>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace vorlane::ui {

// Where a popup opens against its anchor: under it, over it, after its right
// edge or before its left edge.
enum class PopupSide { Below, Above, After, Before };

// Along the anchor's other axis: the popup's left (top) edge on the anchor's
// left (top) edge, or its right (bottom) edge on the anchor's right (bottom) edge.
enum class PopupAlign { Start, End };

// A popup to place in the window's popup layer. Every length is in the layer's
// units, which the interface zoom scales: the window's pixels are no measure.
struct PopupRequest {
    QRectF anchor;  // an empty rectangle for a point
    QSizeF size;    // the popup's own size
    QSizeF room;    // the part of the layer popups may cover (popupRoom)
    PopupSide side = PopupSide::Below;
    PopupAlign align = PopupAlign::Start;
    qreal gap = 0;     // between the anchor and the popup
    qreal margin = 7;  // kept from every edge of the room
};

// The popup's rectangle in the layer: on `side` when it fits there, else on the
// opposite side when it fits there, else on the side with more room, cut to that
// room (over the anchor, as large as the room allows, when neither side has any).
// Along the other axis at the aligned edge, pushed inside the margins and never
// longer than they leave.
QRectF placePopup(const PopupRequest& request);

// The request that a popup position of the toolkit's kind stands for: the
// popup's top-left corner `position` relative to its parent, whose rectangle in
// the layer is `parent`. Under the parent when the popup starts at or below its
// bottom edge, over it when it ends at or above its top edge, after or before it
// when it starts past its right edge or ends before its left edge (the gap is
// the distance kept from that edge); otherwise at that point, opening below it.
// The popup keeps its place along the other axis (Start alignment).
PopupRequest popupRequestAt(const QRectF& parent, const QPointF& position, const QSizeF& size, const QSizeF& room,
    qreal margin);

// The part of a `layer` popups may cover in a `window` of that size in pixels:
// the whole layer, but at a zoom below 1, where the layer is larger than the
// window, only what the toolkit's positioner lets popups reach (the window's
// size in layer units from its top-left corner).
QSizeF popupRoom(const QSizeF& window, const QSizeF& layer);

// The right (or bottom) margin to give a popup so that the toolkit's positioner,
// which keeps popups inside the window's pixel size `windowExtent` but measures
// them in layer units, keeps them `margin` inside `roomExtent` instead.
qreal toolkitFarMargin(qreal windowExtent, qreal roomExtent, qreal margin);

QDebug operator<<(QDebug debug, PopupSide side);
QDebug operator<<(QDebug debug, const PopupRequest& request);

} // namespace vorlane::ui
