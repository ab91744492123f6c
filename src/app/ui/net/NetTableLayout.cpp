/*
 * Turns column descriptors, font metrics and row counts into whole-pixel widths, elided text and
 * drop positions for a table. The member functions called from QML measure the fonts and hand
 * plain numbers to the static functions, which do the arithmetic. The widths come together in
 * layoutColumns, which gets a minimum and a floor per column and has shareWidths spread the
 * remaining pixels over one or the other. No state is kept between calls, so they may come in any
 * order.
 */
#include "app/ui/net/NetTableLayout.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace vorlane::ui {

QList<int> NetTableLayout::shareWidths(const QList<int>& minimums, const QList<double>& weights, int extra)
{
    QList<int> widths = minimums;
    double totalWeight = 0;
    // A missing or negative weight counts as 0 here and in the loop below, so the weight list may
    // be shorter than the minimums.
    for (qsizetype i = 0; i < minimums.size(); ++i)
        totalWeight += i < weights.size() && weights[i] > 0 ? weights[i] : 0;
    if (totalWeight <= 0 || extra <= 0)
        return widths;
    double runningWeight = 0;
    qint64 handedOut = 0;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        const double weight = i < weights.size() && weights[i] > 0 ? weights[i] : 0;
        if (weight <= 0)
            continue;
        runningWeight += weight;
        // A share is the difference between two rounded running totals, so rounding losses carry
        // over to later columns. With extra 10 and weights 1, 1, 1 the totals are 3, 6 and 10, the
        // shares 3, 3 and 4.
        const auto upTo = qint64(std::floor(double(extra) * runningWeight / totalWeight));
        widths[i] += int(upTo - handedOut);
        handedOut = upTo;
    }
    return widths;
}

int NetTableLayout::columnMinimum(const NetTableColumn& column, double titleAdvance, int numberWidth)
{
    double minimum = column.width > 0 ? column.width : column.minimum > 0 ? column.minimum : 100;
    if (column.number)
        minimum = std::max(minimum, double(numberWidth));
    if (!column.checkbox)
        minimum = std::max(minimum, std::ceil(titleAdvance) + 16);
    return int(std::ceil(minimum));
}

int NetTableLayout::columnFloor(const NetTableColumn& column, double titleAdvance, int numberWidth)
{
    const int minimum = columnMinimum(column, titleAdvance, numberWidth);
    if (column.number || column.checkbox || column.button)
        return minimum;
    // columnMinimum already includes the title width plus 16 for these columns, so the floor never
    // exceeds the minimum and the rooms in layoutColumns are never negative.
    return std::min(minimum, int(std::ceil(titleAdvance)) + 16);
}

QList<int> NetTableLayout::layoutColumns(const QList<NetTableColumn>& columns, const QList<double>& titleAdvances,
                                        int numberWidth, double innerWidth)
{
    QList<int> minimums;
    QList<int> floors;
    QList<double> weights;
    QList<double> rooms;
    qint64 sum = 0;
    qint64 floorSum = 0;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const double advance = i < titleAdvances.size() ? titleAdvances[i] : 0;
        minimums << columnMinimum(columns[i], advance, numberWidth);
        floors << columnFloor(columns[i], advance, numberWidth);
        weights << columns[i].weight;
        rooms << minimums.last() - floors.last();
        sum += minimums.last();
        floorSum += floors.last();
    }
    const auto available = qint64(std::floor(innerWidth));
    // The cap keeps a very large surplus within the int that shareWidths takes.
    if (available >= sum)
        return shareWidths(minimums, weights, int(std::min<qint64>(available - sum, 1 << 30)));
    // Shared in proportion to the rooms, the width over the floors leaves each
    // text column the same part of its room.
    return shareWidths(floors, rooms, int(std::max<qint64>(0, available - floorSum)));
}

QString NetTableLayout::fitWords(const QString& text, const QFontMetricsF& metrics, double width)
{
    static const QRegularExpression word(QStringLiteral("\\S+"));
    QString fitted;
    qsizetype done = 0;
    for (QRegularExpressionMatchIterator it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The white space between words is copied as it stands, so line breaks in the text
        // survive.
        fitted += QStringView(text).mid(done, match.capturedStart() - done);
        const QString run = match.captured();
        fitted += metrics.horizontalAdvance(run) > width ? metrics.elidedText(run, Qt::ElideRight, width) : run;
        done = match.capturedEnd();
    }
    fitted += QStringView(text).mid(done);
    return fitted;
}

int NetTableLayout::numberWidth(double widestDigitAdvance, int rowCount)
{
    int digits = 1;
    // For 1234 rows the loop runs three times and gives 4 digits; a negative count is treated as
    // 0.
    for (qint64 count = std::max(0, rowCount); count >= 10; count /= 10)
        ++digits;
    return int(std::ceil(widestDigitAdvance * digits)) + 8;
}

int NetTableLayout::dropIndex(int row, double y, double rowHeight)
{
    return y > rowHeight / 2 ? row + 1 : row;
}

NetTableColumn NetTableLayout::columnFromDescriptor(const QVariant& descriptor)
{
    // A key that is absent converts to 0, false or an empty string, which are the "not given"
    // values of NetTableColumn.
    const QVariantMap map = descriptor.toMap();
    NetTableColumn column;
    column.title = map.value(QStringLiteral("title")).toString();
    column.width = map.value(QStringLiteral("width")).toDouble();
    column.minimum = map.value(QStringLiteral("minimum")).toDouble();
    column.weight = map.value(QStringLiteral("weight")).toDouble();
    column.number = map.value(QStringLiteral("number")).toBool();
    column.checkbox = map.value(QStringLiteral("checkbox")).toBool();
    column.button = map.value(QStringLiteral("preview")).toBool() || map.value(QStringLiteral("download")).toBool();
    return column;
}

QVariantList NetTableLayout::columnWidths(const QVariantList& columns, const QFont& headerFont, int numberWidth,
                                          double innerWidth) const
{
    const QFontMetricsF metrics(headerFont);
    QList<NetTableColumn> parsed;
    QList<double> advances;
    for (const QVariant& descriptor : columns) {
        parsed << columnFromDescriptor(descriptor);
        advances << metrics.horizontalAdvance(parsed.last().title);
    }
    QVariantList widths;
    for (const int width : layoutColumns(parsed, advances, numberWidth, innerWidth))
        widths << width;
    return widths;
}

QString NetTableLayout::fitWords(const QString& text, const QFont& font, double width) const
{
    return fitWords(text, QFontMetricsF(font), width);
}

int NetTableLayout::numberWidth(const QFont& rowFont, int rowCount) const
{
    const QFontMetricsF metrics(rowFont);
    double widest = 0;
    // Digits are measured one by one, as they need not be equally wide in a proportional font.
    for (const QChar digit : QStringLiteral("0123456789"))
        widest = std::max(widest, metrics.horizontalAdvance(digit));
    return numberWidth(widest, rowCount);
}

} // namespace vorlane::ui
