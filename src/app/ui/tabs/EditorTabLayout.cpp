/*
 * Converts variant lists and maps, as QML passes them, to typed values, calls the matching
 * `editor_tabs` function and packs its result struct into a map again. Nothing is kept between
 * calls, so a caller hands in the complete state each time and applies the answer itself. List
 * lengths and order survive the conversion in both directions, because tabs and rows are addressed
 * by index. The key strings of the maps are the contract with the caller: the compiler doesn't
 * check them against the struct fields.
 */
#include "app/ui/tabs/EditorTabLayout.h"

#include "app/ui/tabs/EditorTabGeometry.h"
#include "app/ui/tabs/TabContour.h"
#include "app/ui/tabs/TabModelSync.h"

using namespace Qt::StringLiterals;

namespace vorlane::ui {
namespace {

// An element that doesn't convert to a number becomes 0 instead of being dropped, so the entry at
// index i still belongs to tab i.
QList<double> toReals(const QVariantList& values)
{
    QList<double> reals;
    reals.reserve(values.size());
    for (const QVariant& value : values)
        reals.append(value.toDouble());
    return reals;
}

// As `toReals`, a value that can't be read as an integer stays in the list as 0.
QList<int> toInts(const QVariantList& values)
{
    QList<int> ints;
    ints.reserve(values.size());
    for (const QVariant& value : values)
        ints.append(value.toInt());
    return ints;
}

// The element type must convert implicitly to QVariant, as double and int do. An empty list gives
// an empty list, not an invalid value.
template <typename T> QVariantList toVariants(const QList<T>& values)
{
    QVariantList list;
    list.reserve(values.size());
    for (const T& value : values)
        list.append(value);
    return list;
}

} // namespace

double EditorTabLayout::preferredWidth(double titleAdvance, double iconWidth) const
{
    return editor_tabs::preferredTabWidth(titleAdvance, iconWidth);
}

QVariantMap EditorTabLayout::widths(const QVariantList& preferredWidths, int activeIndex, double stripWidth) const
{
    const editor_tabs::TabWidthLayout layout
        = editor_tabs::layoutTabWidths(toReals(preferredWidths), activeIndex, stripWidth);
    // A field added to TabWidthLayout reaches the caller only once it is also entered here.
    return { { u"overflow"_s, layout.overflow }, { u"availableWidth"_s, layout.availableWidth },
        { u"inactiveScale"_s, layout.inactiveScale }, { u"widths"_s, toVariants(layout.widths) },
        { u"totalWidth"_s, layout.totalWidth } };
}

QVariantMap EditorTabLayout::slotLayout(
    const QVariantList& widths, int dragStartIndex, int dragTargetIndex, double dragWidth) const
{
    const editor_tabs::TabSlotLayout layout
        = editor_tabs::layoutTabSlots(toReals(widths), dragStartIndex, dragTargetIndex, dragWidth);
    return { { u"visualOrder"_s, toVariants(layout.visualOrder) }, { u"positions"_s, toVariants(layout.positions) } };
}

int EditorTabLayout::dragTargetIndex(const QVariantList& widths, int dragStartIndex, double currentX) const
{
    return editor_tabs::dragTargetIndex(toReals(widths), dragStartIndex, currentX);
}

double EditorTabLayout::autoScrollStep(
    double pointerX, double viewportWidth, double contentX, double contentWidth) const
{
    return editor_tabs::autoScrollStep(pointerX, viewportWidth, contentX, contentWidth);
}

double EditorTabLayout::revealTarget(
    double left, double width, double contentX, double viewWidth, double totalWidth) const
{
    return editor_tabs::revealScrollTarget(left, width, contentX, viewWidth, totalWidth);
}

bool EditorTabLayout::separatorShown(const QVariantList& visualOrder, const QStringList& keys, int liveIndex,
    const QString& key, bool closing, const QString& activeKey, const QString& draggingKey) const
{
    // `visualOrder` holds tab indexes, hence the integer conversion; the key list passes through
    // as it is.
    return editor_tabs::separatorShown(toInts(visualOrder), keys, liveIndex, key, closing, activeKey, draggingKey);
}

// Copies the named values into a TabContourInput and the finished shape back out. A key missing
// from `input` reads as 0 or false, so a map without `presence` yields a shape that isn't visible.
QVariantMap EditorTabLayout::contour(const QVariantMap& input) const
{
    editor_tabs::TabContourInput in;
    in.activeLeft = input.value(u"activeLeft"_s).toDouble();
    in.activeRight = input.value(u"activeRight"_s).toDouble();
    in.atLeftEdge = input.value(u"atLeftEdge"_s).toBool();
    in.atRightEdge = input.value(u"atRightEdge"_s).toBool();
    in.presence = input.value(u"presence"_s).toDouble();
    in.leftCurve = input.value(u"leftCurve"_s).toDouble();
    in.rightCurve = input.value(u"rightCurve"_s).toDouble();
    // These two have explicit fallbacks, equal to the defaults in TabContourInput; a plain lookup
    // would turn a missing key into 0. Keep both places in step.
    in.outlineWidth = input.value(u"outlineWidth"_s, 1.0).toDouble();
    in.barHeight = input.value(u"barHeight"_s, 34.0).toDouble();
    in.stripWidth = input.value(u"stripWidth"_s).toDouble();
    const editor_tabs::TabContourShape shape = editor_tabs::tabContourShape(in);
    return { { u"separatorY"_s, shape.separatorY }, { u"topY"_s, shape.topY },
        { u"availableHeight"_s, shape.availableHeight }, { u"leftEdge"_s, shape.leftEdge },
        { u"rightEdge"_s, shape.rightEdge }, { u"leftCurve"_s, shape.leftCurve },
        { u"rightCurve"_s, shape.rightCurve }, { u"visible"_s, shape.visible }, { u"contour"_s, shape.contour },
        { u"fill"_s, shape.fill }, { u"band"_s, shape.band }, { u"separator"_s, shape.separator } };
}

QVariantMap EditorTabLayout::syncPlan(const QStringList& rowKeys, const QVariantList& rowClosing,
    const QStringList& nextKeys, bool animationsReady) const
{
    QList<editor_tabs::TabRow> rows;
    rows.reserve(rowKeys.size());
    // The two lists run in parallel. A `rowClosing` shorter than `rowKeys` is allowed: the rows
    // past its end count as live.
    for (qsizetype i = 0; i < rowKeys.size(); ++i)
        rows.append({ rowKeys.at(i), i < rowClosing.size() && rowClosing.at(i).toBool() });
    const editor_tabs::TabModelSyncPlan plan = editor_tabs::planTabModelSync(rows, nextKeys, animationsReady);
    // Indexed by TabModelOp::Kind, so the names must stand in the order of the enumerators; a new
    // kind needs an entry at its own position.
    static const QString names[] = { u"close"_s, u"revive"_s, u"move"_s, u"insert"_s };
    QVariantList ops;
    ops.reserve(plan.ops.size());
    for (const editor_tabs::TabModelOp& op : plan.ops) {
        // Each step carries the same four entries; `to` has meaning for a move only and is 0 for
        // the other kinds.
        ops.append(QVariantMap { { u"op"_s, names[op.kind] }, { u"index"_s, op.index }, { u"to"_s, op.to },
            { u"key"_s, op.key } });
    }
    return { { u"rebuild"_s, plan.rebuild }, { u"fullReplacement"_s, plan.fullReplacement }, { u"ops"_s, ops } };
}

} // namespace vorlane::ui
