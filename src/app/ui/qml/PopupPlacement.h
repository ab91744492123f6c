#pragma once

#include "app/ui/shell/PopupGeometry.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace vorlane::ui {

// The popups' placement in the window's popup layer for their QML: stateless
// calls over plain values in layer units (see PopupGeometry.h).
class PopupPlacement : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Side { Below = int(PopupSide::Below), Above = int(PopupSide::Above), After = int(PopupSide::After),
        Before = int(PopupSide::Before) };
    Q_ENUM(Side)
    enum Align { Start = int(PopupAlign::Start), End = int(PopupAlign::End) };
    Q_ENUM(Align)

    using QObject::QObject;

    Q_INVOKABLE QRectF place(const QRectF& anchor, const QSizeF& size, const QSizeF& room, int side, int align,
        qreal gap, qreal margin) const
    {
        PopupRequest request;
        request.anchor = anchor;
        request.size = size;
        request.room = room;
        request.side = PopupSide(side);
        request.align = PopupAlign(align);
        request.gap = gap;
        request.margin = margin;
        return placePopup(request);
    }

    // `position` is the popup's top-left corner relative to its parent, whose
    // rectangle in the layer is `parent`.
    Q_INVOKABLE QRectF placeAt(
        const QRectF& parent, const QPointF& position, const QSizeF& size, const QSizeF& room, qreal margin) const
    {
        return placePopup(popupRequestAt(parent, position, size, room, margin));
    }

    Q_INVOKABLE QSizeF room(const QSizeF& window, const QSizeF& layer) const { return popupRoom(window, layer); }

    Q_INVOKABLE qreal farMargin(qreal windowExtent, qreal roomExtent, qreal margin) const
    {
        return toolkitFarMargin(windowExtent, roomExtent, margin);
    }
};

} // namespace vorlane::ui
