/*
 * Works out popup rectangles by plain arithmetic, without touching a window or item. A
 * toolkit-style position is first turned into a request with a side, an anchor and a gap, and
 * placing that request yields the final rectangle. The placement logic exists for the vertical
 * axis only; the horizontal sides swap the axes, run through it and swap back. Two small helpers
 * reconcile the window's size with the layer's.
 */
#include "app/ui/shell/PopupGeometry.h"

#include <algorithm>

namespace vorlane::ui {

namespace {

// Its own inverse, so placePopup() uses it both on the way in and on the way out.
QRectF transposed(const QRectF& r) { return QRectF(r.y(), r.x(), r.height(), r.width()); }

// Below or Above, with the main axis vertical.
QRectF placeVertically(const PopupRequest& r, bool preferAbove)
{
    const qreal top = r.margin;
    // Margins larger than the room would put bottom above top; the maximum keeps the range valid
    // for std::clamp.
    const qreal bottom = std::max(top, r.room.height() - r.margin);
    const qreal left = r.margin;
    const qreal right = std::max(left, r.room.width() - r.margin);

    const qreal below = bottom - (r.anchor.bottom() + r.gap);
    const qreal above = (r.anchor.top() - r.gap) - top;
    const qreal wanted = std::max<qreal>(0, r.size.height());
    bool onAbove = preferAbove;
    qreal height = wanted;
    const qreal first = preferAbove ? above : below;
    const qreal other = preferAbove ? below : above;
    // With a room 300 high, margin 7, no gap and an anchor from 200 to 220, there is 73 below and
    // 193 above. A popup of 100 asked for below flips and lands at y = 100; one of 250 fits
    // neither side, goes above, is cut to 193 and starts at 7.
    if (wanted > first && wanted <= other) {
        onAbove = !preferAbove;
    } else if (wanted > first) {
        // Equal space keeps the preferred side.
        onAbove = other > first ? !preferAbove : preferAbove;
        height = std::max<qreal>(0, std::max(first, other));
        // Neither side has room: over the anchor, as large as the room allows.
        if (height <= 0)
            height = wanted;
    }
    // An anchor outside the room can make one side seem larger than the room itself. The cap also
    // keeps the clamp's upper bound from falling under its lower one.
    height = std::min(height, bottom - top);
    qreal y = onAbove ? r.anchor.top() - r.gap - height : r.anchor.bottom() + r.gap;
    y = std::clamp(y, top, bottom - height);

    const qreal width = std::min(std::max<qreal>(0, r.size.width()), right - left);
    // Uses the width already cut, so an End popup keeps its right edge on the anchor's unless the
    // clamp moves it.
    qreal x = r.align == PopupAlign::Start ? r.anchor.left() : r.anchor.right() - width;
    x = std::clamp(x, left, right - width);
    return QRectF(x, y, width, height);
}

} // namespace

QRectF placePopup(const PopupRequest& request)
{
    switch (request.side) {
    case PopupSide::Below:
    case PopupSide::Above:
        return placeVertically(request, request.side == PopupSide::Above);
    case PopupSide::After:
    case PopupSide::Before: {
        // With the axes exchanged, After becomes Below and Before becomes Above; alignment, gap
        // and margin carry over as they are.
        PopupRequest across = request;
        across.anchor = transposed(request.anchor);
        across.size = request.size.transposed();
        across.room = request.room.transposed();
        return transposed(placeVertically(across, request.side == PopupSide::Before));
    }
    }
    return QRectF();
}

PopupRequest popupRequestAt(
    const QRectF& parent, const QPointF& position, const QSizeF& size, const QSizeF& room, qreal margin)
{
    // Positions come from QML arithmetic; a hair off an edge is on it.
    constexpr qreal slack = 0.5;
    PopupRequest request;
    request.size = size;
    request.room = room;
    request.margin = margin;
    const QPointF at = parent.topLeft() + position;
    // The vertical test comes first, so a popup past both the bottom and the right edge counts as
    // below.
    if (position.y() >= parent.height() - slack || position.y() + size.height() <= slack) {
        const bool below = position.y() >= parent.height() - slack;
        request.side = below ? PopupSide::Below : PopupSide::Above;
        // The slack can let a slightly negative distance through: y = 29.8 under a parent 30 high
        // is below, with a gap of 0 and not -0.2.
        request.gap = std::max<qreal>(0, below ? position.y() - parent.height() : -(position.y() + size.height()));
        // No width, at the popup's own x, so that Start alignment gives that x back.
        request.anchor = QRectF(at.x(), parent.top(), 0, parent.height());
    } else if (position.x() >= parent.width() - slack || position.x() + size.width() <= slack) {
        const bool after = position.x() >= parent.width() - slack;
        request.side = after ? PopupSide::After : PopupSide::Before;
        request.gap = std::max<qreal>(0, after ? position.x() - parent.width() : -(position.x() + size.width()));
        request.anchor = QRectF(parent.left(), at.y(), parent.width(), 0);
    } else {
        request.side = PopupSide::Below;
        request.anchor = QRectF(at, QSizeF(0, 0));
    }
    return request;
}

QSizeF popupRoom(const QSizeF& window, const QSizeF& layer)
{
    // A window of 800 over a layer of 1000 leaves 800; over a layer of 640 it leaves 640.
    return QSizeF(std::max<qreal>(0, std::min(window.width(), layer.width())),
        std::max<qreal>(0, std::min(window.height(), layer.height())));
}

qreal toolkitFarMargin(qreal windowExtent, qreal roomExtent, qreal margin)
{
    // A window of 1200, a room of 800 and a margin of 7 give 407, and 1200 - 407 = 793 is 7 inside
    // the room.
    return margin + std::max<qreal>(0, windowExtent - roomExtent);
}

QDebug operator<<(QDebug debug, PopupSide side)
{
    // Restores the caller's quoting and spacing on return.
    const QDebugStateSaver saver(debug);
    switch (side) {
    case PopupSide::Below:
        return debug.noquote() << "below";
    case PopupSide::Above:
        return debug.noquote() << "above";
    case PopupSide::After:
        return debug.noquote() << "after";
    case PopupSide::Before:
        return debug.noquote() << "before";
    }
    return debug;
}

QDebug operator<<(QDebug debug, const PopupRequest& request)
{
    const QDebugStateSaver saver(debug);
    debug.nospace() << "PopupRequest(" << request.side << (request.align == PopupAlign::Start ? " start" : " end")
                    << " anchor " << request.anchor << " size " << request.size << " room " << request.room
                    << " gap " << request.gap << " margin " << request.margin << ')';
    return debug;
}

} // namespace vorlane::ui
