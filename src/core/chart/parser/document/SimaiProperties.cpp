/*
 * Splits chart text into an ordered list of key/value pairs and writes such a list back as text.
 * The scan finds property lines with a shared pattern, converts them to offsets in the caller's
 * string, and lets each value run up to the next property line, so a value may cover several
 * lines. The splitting functions copy keys and values from those offsets, and reserved keys can
 * then be filtered out. The line checker does not use the scan; it judges every line by itself.
 */
#include "core/chart/parser/document/SimaiProperties.h"
#include "core/chart/parser/document/PropertyLookup.h"

#include "common/SharedConstants.h"
#include "core/chart/parser/document/internal/PropertyScan.h"

using namespace Qt::StringLiterals;

namespace vorlane::simai {

namespace {

// Narrower than QChar::isSpace(): only space and U+0009 to U+000D count. An ideographic space
// therefore counts as content when lines are checked.
bool isAsciiWhiteSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

// Matches only at the very start of the subject, after optional white space, and needs at least
// one key character: "  &a=1" matches, "&=1" does not.
const QRegularExpression& leadingPropertyPattern()
{
    static const QRegularExpression pattern = [] {
        QRegularExpression re(u"\\A\\s*&[^\\r\\n=]+="_s);
        re.optimize();
        return re;
    }();
    return pattern;
}

// Built while the program loads rather than on the first parse, like the
// process-wide property-line pattern, so no caller pays for compiling it.
[[maybe_unused]] const QRegularExpression& kLeadingPropertyPatternAtLoad = leadingPropertyPattern();

// Same length as text: each unpaired surrogate becomes U+FFFD.
QString withoutUnpairedSurrogates(QStringView text)
{
    QString copy = text.toString();
    QChar* data = copy.data();
    const qsizetype n = copy.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A valid pair is stepped over as a unit; otherwise its low half would be taken for an
        // unpaired one on the next round.
        if (data[i].isHighSurrogate() && i + 1 < n && data[i + 1].isLowSurrogate())
            ++i;
        else if (data[i].isSurrogate())
            data[i] = QChar(QChar::ReplacementCharacter);
    }
    return copy;
}

const QString& clockCountKey()
{
    static const QString key = u"clock_count"_s;
    return key;
}

} // namespace

namespace internal {

qsizetype leadingByteOrderMarks(QStringView text)
{
    qsizetype n = 0;
    while (n < text.size() && text.at(n) == QChar(0xFEFF))
        ++n;
    return n;
}

// Empty text also counts as white space only.
bool isWhiteSpaceOnly(QStringView text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

QList<LineMatch> findPropertyLines(QStringView text)
{
    // The matcher refuses text that is not valid UTF-16 (it would then find
    // no line at all) and re-validates the subject on every step unless told
    // not to. Matching on a copy whose unpaired surrogates are replaced one
    // for one keeps every position valid for text and the scan linear.
    QString repaired;
    QStringView subject = text;
    if (!text.isValidUtf16()) {
        repaired = withoutUnpairedSurrogates(text);
        subject = repaired;
    }
    QList<LineMatch> lines;
    QRegularExpressionMatchIterator it = shared::chartPropertyLinePattern.globalMatch(
        subject, 0, QRegularExpression::NormalMatch, QRegularExpression::DontCheckSubjectStringMatchOption);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        lines.append({ match.capturedStart(0), match.capturedStart(1), match.capturedEnd(1) });
    }
    return lines;
}

bool startsWithPropertyLine(QStringView text)
{
    QString repaired;
    QStringView subject = text;
    if (!text.isValidUtf16()) {
        repaired = withoutUnpairedSurrogates(text);
        subject = repaired;
    }
    return leadingPropertyPattern()
        .match(subject, 0, QRegularExpression::NormalMatch, QRegularExpression::DontCheckSubjectStringMatchOption)
        .hasMatch();
}

// Offsets in the result refer to the whole text, not to the part after from. In
// "&title=abc\n&des=x" the first key ends at 6, so its value starts at 7; with the next line
// starting at 11, trimming the line feed sets valueEnd to 10.
QList<PropertySpan> scanPropertyLines(const QString& text, qsizetype from)
{
    QList<PropertySpan> spans;
    const QStringView view = QStringView(text).mid(from);
    for (const LineMatch& line : findPropertyLines(view)) {
        PropertySpan span;
        span.lineStart = from + line.lineStart;
        span.ampersand = from + line.keyStart - 1;
        span.valueStart = from + line.keyEnd + 1;
        span.key = view.sliced(line.keyStart, line.keyEnd - line.keyStart).toString();
        spans.append(std::move(span));
    }
    // Needs a second pass because a value's end depends on where the following span starts.
    // Trimming stops at valueStart, so a blank value becomes empty and never has a negative
    // length.
    for (qsizetype i = 0; i < spans.size(); ++i) {
        PropertySpan& span = spans[i];
        qsizetype end = i + 1 < spans.size() ? spans.at(i + 1).lineStart : text.size();
        while (end > span.valueStart && text.at(end - 1).isSpace())
            --end;
        span.valueEnd = end;
    }
    return spans;
}

// Returns 1 to 7, or 0 for any other key, and sets prefix only on success, as a view into key.
// "lv_5" and "lv_05" both give 5, while "LV_5" gives 0.
int difficultyKeyIndex(QStringView key, QStringView* prefix)
{
    const qsizetype underscore = key.lastIndexOf(u'_');
    if (underscore <= 0 || underscore == key.size() - 1)
        return 0;
    int value = 0;
    for (const QChar c : key.mid(underscore + 1)) {
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + (c.unicode() - u'0');
        // Leaving at once keeps a long run of digits from overflowing: "lv_10" stops when value
        // reaches 10.
        if (value > 7)
            return 0;
    }
    if (value < 1)
        return 0;
    const QStringView head = key.left(underscore);
    if (head != u"lv" && head != u"des" && head != u"inote")
        return 0;
    if (prefix)
        *prefix = head;
    return value;
}

} // namespace internal

PropertyList splitProperties(const QString& text, bool keepLeadingText)
{
    PropertyList result;
    const qsizetype marks = internal::leadingByteOrderMarks(text);
    if (internal::isWhiteSpaceOnly(QStringView(text).mid(marks)))
        return result;

    QString prefixed;
    // The spans are offsets into whichever string was scanned, so values must be cut from source
    // and not from text. The prefixed copy already lacks the byte order marks, hence its scan
    // starts at 0.
    const QString* source = &text;
    qsizetype from = marks;
    if (keepLeadingText && !internal::startsWithPropertyLine(QStringView(text).mid(marks))) {
        prefixed = u"&dummy="_s;
        prefixed += QStringView(text).mid(marks);
        source = &prefixed;
        from = 0;
    }

    const QList<internal::PropertySpan> spans = internal::scanPropertyLines(*source, from);
    result.reserve(spans.size());
    for (const internal::PropertySpan& span : spans)
        result.append({ span.key, source->mid(span.valueStart, span.valueEnd - span.valueStart) });
    return result;
}

// Keeps the first entry with its value and key spelling, removes later ones, and appends "4" when
// there is none. Returns whether the list changed.
bool ensureSingleClockCount(PropertyList& properties)
{
    bool found = false;
    const qsizetype removed = properties.removeIf([&found](const QPair<QString, QString>& entry) {
        if (entry.first.compare(clockCountKey(), Qt::CaseInsensitive) != 0)
            return false;
        if (!found) {
            found = true;
            return false;
        }
        return true;
    });
    if (!found)
        properties.append({ clockCountKey(), u"4"_s });
    return removed > 0 || !found;
}

// Only clock_count ignores case; "Title" is not reserved and stays among the extra properties.
bool isReservedPropertyKey(const QString& key)
{
    if (key.compare(clockCountKey(), Qt::CaseInsensitive) == 0)
        return true;
    if (key == u"title" || key == u"artist" || key == u"first" || key == u"des" || key == u"video"
        || key == u"vorlane_bookmarks")
        return true;
    return internal::difficultyKeyIndex(key, nullptr) != 0;
}

PropertyList extraPropertiesFromText(const QString& text, bool keepLeadingText)
{
    PropertyList result = splitProperties(text, keepLeadingText);
    result.removeIf([](const QPair<QString, QString>& entry) { return isReservedPropertyKey(entry.first); });
    return result;
}

// For "  abc" the first non-blank index is 2, giving columns 3 to 5. Blank lines are skipped, and
// a CR before the LF is not counted.
QList<SimaiParseDiagnostic> checkPropertyLines(const QString& text)
{
    QList<SimaiParseDiagnostic> result;
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringView line = lines.at(i);
        if (line.endsWith(u'\r'))
            line.chop(1);
        qsizetype a = 0;
        while (a < line.size() && isAsciiWhiteSpace(line.at(a)))
            ++a;
        if (a == line.size())
            continue;
        if (line.at(a) == u'&') {
            const qsizetype equals = line.indexOf(u'=', a + 1);
            // The comparison rejects both a missing equals sign (-1) and an empty key; the trim
            // rejects a key made only of spaces.
            if (equals > a + 1 && !line.sliced(a + 1, equals - a - 1).trimmed().isEmpty())
                continue;
        }
        SimaiParseDiagnostic diagnostic;
        diagnostic.line = int(i + 1);
        diagnostic.column = int(a + 1);
        diagnostic.endColumn = int(std::max<qsizetype>(a + 1, line.size()));
        diagnostic.message = u"invalid_property"_s;
        result.append(std::move(diagnostic));
    }
    return result;
}

QString formatPropertyLine(const QString& key, const QString& value)
{
    QString line;
    line.reserve(key.size() + value.size() + 2);
    line += u'&';
    line += key;
    line += u'=';
    line += value;
    return line;
}

QString propertiesToText(const PropertyList& properties)
{
    QString text;
    for (const QPair<QString, QString>& entry : properties) {
        if (entry.first.isEmpty())
            continue;
        // Testing the text instead of the index means a skipped first entry leaves no blank line.
        if (!text.isEmpty())
            text += u'\n';
        text += formatPropertyLine(entry.first, entry.second);
    }
    return text;
}

// Returns the first match, or null. The pointer refers into the list and is valid only while the
// list lives unchanged.
const QString* findPropertyIgnoringCase(const PropertyList& properties, QLatin1StringView key)
{
    for (const auto& property : properties) {
        if (property.first.compare(key, Qt::CaseInsensitive) == 0)
            return &property.second;
    }
    return nullptr;
}

} // namespace vorlane::simai
