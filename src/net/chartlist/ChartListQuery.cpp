/*
 * Checks a chart query, builds the search strings for it, and filters and sorts the records that
 * come back. filterChartList validates the query first, tests the records one by one, then hands
 * the kept ones to sortChartList. Sorting and compareChartListItems share one ordering, goesFirst,
 * which works on SortKey values, so the costly work of case folding and level parsing happens
 * before the comparison. The only static state is the constant list of accepted sort names.
 */
#include "net/chartlist/ChartListQuery.h"

#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace vorlane::net {

namespace {

// The sort names validateChartQuery accepts. sortField reads any unknown name as a title sort, so
// this list is what makes filterChartList refuse one.
const QStringList& sortKeys()
{
    static const QStringList keys { u"level_asc"_s, u"level_desc"_s, u"uploaded_asc"_s, u"uploaded_desc"_s,
        u"title_asc"_s, u"title_desc"_s };
    return keys;
}

// What the comparator looks at of one record, computed once per record and sort.
struct SortKey {
    // Stays -1 for a chart without a readable level, and also when the sort is not by level.
    double level = -1;
    qint64 uploadedMs = 0;
    QString foldedTitle;
    // Points into the record itself, so the record must stay in place and unchanged while keys are
    // compared.
    const QString* id = nullptr;
};

enum class SortField { Level, Uploaded, Title };

SortField sortField(const QString& key)
{
    if (key.startsWith("level_"_L1))
        return SortField::Level;
    if (key.startsWith("uploaded_"_L1))
        return SortField::Uploaded;
    return SortField::Title;
}

SortKey sortKeyOf(const NetChartListItem& record, SortField field)
{
    SortKey key;
    if (field == SortField::Level)
        key.level = chartLevelValue(record);
    else if (field == SortField::Uploaded)
        key.uploadedMs = record.timestamp.toMSecsSinceEpoch();
    // Filled for every sort field, because titles also break ties between equal levels or upload
    // times.
    key.foldedTitle = record.title.toCaseFolded();
    key.id = &record.id;
    return key;
}

template <typename T> int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool goesFirst(SortField field, bool descending, const SortKey& a, const SortKey& b)
{
    int c = 0;
    if (field == SortField::Level) {
        // Charts without a level go last in both directions.
        if ((a.level < 0) != (b.level < 0))
            return a.level >= 0;
        // Two charts without a level both hold -1 here, compare equal and fall through to the
        // title.
        c = threeWay(a.level, b.level);
    } else if (field == SortField::Uploaded) {
        c = threeWay(a.uploadedMs, b.uploadedMs);
    } else {
        c = threeWay(a.foldedTitle, b.foldedTitle);
    }
    if (c != 0)
        return descending ? c > 0 : c < 0;
    // Ties always ascending.
    const int titles = threeWay(a.foldedTitle, b.foldedTitle);
    if (titles != 0)
        return titles < 0;
    // Decides between equal folded titles; filterChartList keeps one record per id, so its result
    // has a single possible order.
    return *a.id < *b.id;
}

bool sameText(const QString& a, const QString& b, Qt::CaseSensitivity cs)
{
    return a.compare(b, cs) == 0;
}

} // namespace

QString normalizeChartTag(const QString& tag)
{
    QString text = tag.trimmed();
    // Only one prefix is removed: " Tag: pop " becomes "pop", while "tag:tag:pop" becomes
    // "tag:pop".
    if (text.startsWith("tag:"_L1, Qt::CaseInsensitive))
        text = text.mid(4).trimmed();
    return text;
}

QString validateChartQuery(const NetChartQuery& query)
{
    if (query.providerId != "taviro"_L1)
        return u"capability.unavailable"_s;
    // At least one text field must be filled; dates alone are not enough, and a tag of just "tag:"
    // counts as empty.
    if (query.search.trimmed().isEmpty() && query.uploader.trimmed().isEmpty() && normalizeChartTag(query.tag).isEmpty()
        && query.title.trimmed().isEmpty())
        return u"request.invalid"_s;
    if (!query.timeZone.isValid())
        return u"request.invalid"_s;
    if (!sortKeys().contains(query.sort))
        return u"request.invalid"_s;
    // The day after the last day of the range must still be a valid date. Reversed bounds are
    // accepted, so the later of the two is tested.
    if (query.endDate.isValid()) {
        const QDate later = query.startDate.isValid() ? std::max(query.startDate, query.endDate) : query.endDate;
        if (!later.addDays(1).isValid())
            return u"request.invalid"_s;
    }
    return {};
}

QStringList chartQuerySearchTerms(const NetChartQuery& query)
{
    // The first filled field in the order search, uploader, tag, title supplies all the terms. The
    // uploader, tag and title still act as local filters in filterChartList; the search text does
    // not.
    QStringList terms;
    const bool folding = !query.caseSensitive;
    const QString search = query.search.trimmed();
    const QString uploader = query.uploader.trimmed();
    const QString tag = normalizeChartTag(query.tag);
    const QString title = query.title.trimmed();
    if (!search.isEmpty()) {
        terms << search;
    } else if (!uploader.isEmpty()) {
        const QString prefix = u"uploader:"_s;
        terms << prefix + uploader;
        if (folding)
            terms << prefix + uploader.toLower() << prefix + uploader.toUpper() << uploader << uploader.toLower()
                  << uploader.toUpper();
    } else if (!tag.isEmpty()) {
        const QString prefix = u"tag:"_s;
        terms << prefix + tag << tag;
        if (folding)
            terms << prefix + tag.toLower() << tag.toLower() << prefix + tag.toUpper() << tag.toUpper();
    } else if (!title.isEmpty()) {
        terms << title;
        if (folding)
            terms << title.toLower() << title.toUpper();
    }
    // Case variants often coincide: uploader "abc" without case sensitivity leaves "uploader:abc",
    // "uploader:ABC", "abc" and "ABC", in that order.
    terms.removeDuplicates();
    return terms;
}

NetChartList filterChartList(const NetChartList& records, const NetChartQuery& query)
{
    if (!validateChartQuery(query).isEmpty())
        return {};
    const Qt::CaseSensitivity cs = query.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QString uploader = query.uploader.trimmed();
    const QString tag = normalizeChartTag(query.tag);
    const QString title = query.title.trimmed();
    QDate lower = query.startDate;
    QDate upper = query.endDate;
    // Bounds given in reverse are swapped, so they select the same days as in the right order.
    if (lower.isValid() && upper.isValid() && lower > upper)
        std::swap(lower, upper);
    const bool dated = lower.isValid() || upper.isValid();

    NetChartList kept;
    QSet<QString> seen;
    seen.reserve(records.size());
    for (const NetChartListItem& record : records) {
        if (record.id.isEmpty() || !record.timestamp.isValid() || seen.contains(record.id))
            continue;
        if (!uploader.isEmpty() && !sameText(record.uploader, uploader, cs))
            continue;
        if (!title.isEmpty() && !record.title.contains(title, cs))
            continue;
        if (!tag.isEmpty() && std::none_of(record.tags.begin(), record.tags.end(), [&tag, cs](const QString& entry) {
                return entry.contains(tag, cs);
            }))
            continue;
        if (dated) {
            // The calendar day depends on the zone: 23:30 UTC on 1 May is already 2 May at UTC+9.
            const QDate day = record.timestamp.toTimeZone(query.timeZone).date();
            if ((lower.isValid() && day < lower) || (upper.isValid() && day > upper))
                continue;
        }
        // Recorded only after every filter has passed, so a rejected record does not block a later
        // one with the same id.
        seen.insert(record.id);
        kept.append(record);
    }
    sortChartList(kept, query.sort);
    return kept;
}

// The direction comes from context.descending; a suffix in the key is not looked at. Both keys are
// rebuilt on each call, whereas sortChartList builds them once per record.
bool compareChartListItems(const ChartSortContext& context, const NetChartListItem& a, const NetChartListItem& b)
{
    const SortField field = sortField(context.key);
    return goesFirst(field, context.descending, sortKeyOf(a, field), sortKeyOf(b, field));
}

void sortChartList(NetChartList& records, const QString& sortKey)
{
    const SortField field = sortField(sortKey);
    const bool descending = sortKey.endsWith("_desc"_L1);
    std::vector<SortKey> keys;
    keys.reserve(size_t(records.size()));
    for (const NetChartListItem& record : std::as_const(records))
        keys.push_back(sortKeyOf(record, field));
    // Positions are sorted instead of records, which keeps the keys and their id pointers valid:
    // an order of 2, 0, 1 puts the third record first.
    std::vector<qsizetype> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
        [&](qsizetype a, qsizetype b) { return goesFirst(field, descending, keys[size_t(a)], keys[size_t(b)]); });
    NetChartList sorted;
    sorted.reserve(records.size());
    // Comparing is finished, so the records can be moved out; the id pointers in the keys must not
    // be read from here on.
    for (const qsizetype index : order)
        sorted.append(std::move(records[index]));
    records = std::move(sorted);
}

double chartLevelValue(const NetChartListItem& record)
{
    // No sign is accepted in an entry, so any parsed level is at least 0 and -1 stays distinct.
    double best = -1;
    for (const QString& entry : record.levels) {
        // The whole trimmed text must read [0-9]+(\.[0-9]+)?\+? : scanned by hand, the sort asks for
        // this once per record and level, and a regular expression costs a microsecond each time.
        const QStringView text = QStringView(entry).trimmed();
        const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
        qsizetype at = 0;
        while (at < text.size() && isDigit(text[at]))
            ++at;
        if (at == 0)
            continue;
        if (at < text.size() && text[at] == u'.') {
            const qsizetype fraction = at + 1;
            at = fraction;
            while (at < text.size() && isDigit(text[at]))
                ++at;
            // A point needs a digit after it, so "13." is skipped.
            if (at == fraction)
                continue;
        }
        const QStringView number = text.first(at);
        // For "13+" the scan stops at 2, the plus makes 3, which is the full length, and the value
        // becomes 13 + 0.5. "14?" stops at 2 of 3 characters and is skipped.
        const bool plus = at < text.size() && text[at] == u'+';
        if (at + (plus ? 1 : 0) != text.size())
            continue;
        // Only ASCII digits and a point here, so the C locale's reading is from_chars's.
        QVarLengthArray<char, 32> latin(number.size());
        for (qsizetype i = 0; i < number.size(); ++i)
            latin[i] = char(number[i].unicode());
        double value = 0;
        // Also skips a run of digits too large for a double.
        if (std::from_chars(latin.data(), latin.data() + latin.size(), value).ec != std::errc())
            continue;
        if (plus)
            value += 0.5;
        best = std::max(best, value);
    }
    return best;
}

QString uploaderPageReferer(const QString& siteAddress, const QString& uploader)
{
    QString root = siteAddress;
    if (!root.endsWith(u'/'))
        root += u'/';
    // Encoding keeps characters such as "&" inside the id value: "a b&c" becomes "a%20b%26c".
    return root + "space?id="_L1 + QString::fromLatin1(QUrl::toPercentEncoding(uploader.trimmed()));
}

} // namespace vorlane::net
