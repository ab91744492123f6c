#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace vorlane::simai::internal {

// One property line found in a text; positions index the scanned text.
struct PropertySpan {
    qsizetype lineStart = 0; // start of the line, before its leading blanks
    qsizetype ampersand = 0; // the "&" after those blanks
    qsizetype valueStart = 0; // just after the "="
    qsizetype valueEnd = 0; // end of the value with trailing white space removed
    QString key;
};

// One match of the property-line pattern; positions index the matched text.
struct LineMatch {
    qsizetype lineStart = 0;
    qsizetype keyStart = 0; // just after the "&"
    qsizetype keyEnd = 0; // the "="
};

// Every property line of text, in order; also for text that is not valid UTF-16.
QList<LineMatch> findPropertyLines(QStringView text);

// True when text, after any ASCII white space (line ends included), begins
// with "&", a key and "=".
bool startsWithPropertyLine(QStringView text);

// Number of U+FEFF characters at the start of text. A byte-order mark left in
// by decoding is not content, and must not hide a property on the first line.
qsizetype leadingByteOrderMarks(QStringView text);

// Every property line of text at or after from, in order.
QList<PropertySpan> scanPropertyLines(const QString& text, qsizetype from);

// True when text is empty or holds only (Unicode) white space.
bool isWhiteSpaceOnly(QStringView text);

// For lv_N, des_N and inote_N with N (decimal digits, leading zeros allowed)
// from 1 to 7: returns N and stores the part before the last "_" in prefix.
// Returns 0 for every other key.
int difficultyKeyIndex(QStringView key, QStringView* prefix);

} // namespace vorlane::simai::internal
