#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace vorlane::ui {

// The tab strip's geometry for its QML: widths, slots, the drop target,
// auto-scroll, reveal, separators, the active-tab contour and the row model
// plan, each a stateless call over plain values (lists of numbers and keys,
// maps of named values).
class EditorTabLayout : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE double preferredWidth(double titleAdvance, double iconWidth) const;
    // { overflow, availableWidth, inactiveScale, widths, totalWidth }
    Q_INVOKABLE QVariantMap widths(const QVariantList& preferredWidths, int activeIndex, double stripWidth) const;
    // { visualOrder, positions }; `dragStartIndex` -1 without a drag.
    Q_INVOKABLE QVariantMap slotLayout(
        const QVariantList& widths, int dragStartIndex, int dragTargetIndex, double dragWidth) const;
    Q_INVOKABLE int dragTargetIndex(const QVariantList& widths, int dragStartIndex, double currentX) const;
    Q_INVOKABLE double autoScrollStep(
        double pointerX, double viewportWidth, double contentX, double contentWidth) const;
    Q_INVOKABLE double revealTarget(
        double left, double width, double contentX, double viewWidth, double totalWidth) const;
    Q_INVOKABLE bool separatorShown(const QVariantList& visualOrder, const QStringList& keys, int liveIndex,
        const QString& key, bool closing, const QString& activeKey, const QString& draggingKey) const;
    // Takes the named fields of TabContourInput; gives those of TabContourShape.
    Q_INVOKABLE QVariantMap contour(const QVariantMap& input) const;
    // { rebuild, fullReplacement, ops: [{ op: "close" | "revive" | "move" | "insert", index, to, key }] }
    Q_INVOKABLE QVariantMap syncPlan(
        const QStringList& rowKeys, const QVariantList& rowClosing, const QStringList& nextKeys,
        bool animationsReady) const;
};

} // namespace vorlane::ui
