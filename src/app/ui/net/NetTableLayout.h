#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vorlane::ui {

// What the width rule reads of one column descriptor of the net result table.
struct NetTableColumn {
    QString title;
    double width = 0;   // fixed minimum; 0 = not given
    double minimum = 0; // minimum when `width` is not given; 0 = not given
    double weight = 0;  // share of the extra width; 0 = keeps its minimum
    bool number = false;
    bool checkbox = false;
    bool button = false; // the preview or the download column
};

// The geometry of the net result table: column widths, the row-number width
// and the insertion index of a row drop. The table's QML calls these so that
// the header, the rows and the measurement share one computation.
class NetTableLayout : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Shares `extra` among the weighted columns by cumulative rounding down,
    // so the shares add up to exactly `extra`; returns minimum + share per
    // column. Columns of weight 0, or all when the weights sum to 0, keep
    // their minimum.
    static QList<int> shareWidths(const QList<int>& minimums, const QList<double>& weights, int extra);
    // The minimum of a column: its width, else its minimum, else 100; at least
    // `numberWidth` for a number column; at least the title advance (rounded
    // up) plus 16 except for the check-box column.
    static int columnMinimum(const NetTableColumn& column, double titleAdvance, int numberWidth);
    // How far a column gives way when the minimums do not fit: a text column
    // down to its title advance (rounded up) plus 16, never past its minimum;
    // the row-number, check-box and button columns not at all.
    static int columnFloor(const NetTableColumn& column, double titleAdvance, int numberWidth);
    // Whole-pixel widths of the columns in `innerWidth` (rounded down); the
    // extra over the minimums is shared. When the minimums do not fit, every
    // text column gives up the same part of what lies between its minimum
    // and its floor; only past the floors are the columns wider than
    // `innerWidth`.
    static QList<int> layoutColumns(const QList<NetTableColumn>& columns, const QList<double>& titleAdvances,
                                   int numberWidth, double innerWidth);
    // `text` with every word (a run without white space) wider than `width`
    // elided at its right, so that a word wrap breaks only between words.
    static QString fitWords(const QString& text, const QFontMetricsF& metrics, double width);
    // Digits of the row count (one for 0) times the widest digit advance,
    // rounded up, plus 8.
    static int numberWidth(double widestDigitAdvance, int rowCount);
    // The insertion index of a drop on `row`: row + 1 when `y` lies strictly
    // below the middle of the row's height, else row.
    static int dropIndex(int row, double y, double rowHeight);

    static NetTableColumn columnFromDescriptor(const QVariant& descriptor);

    // QML forms: `columns` are the descriptors in display order, the fonts
    // those of the header and of the rows.
    Q_INVOKABLE QVariantList columnWidths(const QVariantList& columns, const QFont& headerFont, int numberWidth,
                                          double innerWidth) const;
    Q_INVOKABLE int numberWidth(const QFont& rowFont, int rowCount) const;
    Q_INVOKABLE QString fitWords(const QString& text, const QFont& font, double width) const;
    Q_INVOKABLE int insertionIndex(int row, double y, double rowHeight) const { return dropIndex(row, y, rowHeight); }
};

} // namespace vorlane::ui
