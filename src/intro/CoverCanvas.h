#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vorlane::cover_export {

class CoverLayer;

// The cover composer's geometry and hit testing for QML (the singleton
// `CoverCanvas` of Vorlane.Intro), over the pure functions of
// CoverCanvasGeometry.h.
class CoverCanvas : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit CoverCanvas(QObject* parent = nullptr);

    Q_INVOKABLE double cardAspect(const QVariantMap& bannerTemplate) const;
    // A text layer's font file: its own when set, else empty, and the layer
    // draws in the built-in display face (heavy).
    Q_INVOKABLE QUrl textFont(const QUrl& fontSource) const;
    Q_INVOKABLE QString defaultTextFamily() const;
    Q_INVOKABLE int defaultTextWeight() const;
    // A layer's box from its kind, size and content aspect on a canvas
    // `canvasHeight` high (values, so that bindings follow the layer).
    Q_INVOKABLE QSizeF boxSize(const QString& kind, double sizeFraction, double contentAspect, double canvasHeight,
        double cardAspect) const;
    Q_INVOKABLE double snapRotation(double degrees) const;
    Q_INVOKABLE double scaledBoxHeight(double startHeight, const QPointF& delta, double degrees, double canvasHeight) const;
    Q_INVOKABLE double bearing(const QPointF& centre, const QPointF& pointer) const;
    Q_INVOKABLE double scaleHandleHit(double canvasHeight) const;

    // The moved centre of `layer` (canvas pixels), snapped and kept on the canvas:
    // "x", "y", "guideX", "guideY" (-1 for none).
    Q_INVOKABLE QVariantMap moveCentre(
        QObject* layer, const QPointF& proposed, const QSizeF& canvas, double cardAspect) const;
    // The rotate handle of a box centred at `centre`: "x", "y" (offset from the
    // box centre in its own axes) and "outside" (the stem shows).
    Q_INVOKABLE QVariantMap rotateHandle(
        const QSizeF& box, const QPointF& centre, double degrees, const QSizeF& canvas) const;

    // What a press at `point` hits among `layers` (the model's list):
    // "top" the top layer's key (empty for none), "drag" the layer a drag
    // moves (null on a handle or a locked top layer), "handle" "scale",
    // "rotate" or "". The selection's handles count first when `editable` and
    // the selected layer is visible and not locked.
    Q_INVOKABLE QVariantMap hitTest(const QList<QObject*>& layers, const QPointF& point, const QSizeF& canvas,
        double cardAspect, const QString& selectedKey, bool editable) const;
};

} // namespace vorlane::cover_export
