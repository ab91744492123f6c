#include "net/chartlist/ChartListParser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <array>
#include <cstddef>

using namespace Qt::StringLiterals;

namespace vorlane::net {

namespace {

// What a chart summary holds at most, in characters (code points).
constexpr qsizetype kMaxTextLength = 4096;
constexpr qsizetype kMaxLevels = 64;
constexpr qsizetype kMaxLevelLength = 32;
constexpr qsizetype kMaxTags = 256;
constexpr qsizetype kMaxTagLength = 256;

QString stringValue(const QJsonObject& object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

qsizetype codePointLength(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()))
            ++count;
    }
    return count;
}

// A row's tags as the merge of "tags", "contestTag" and "tag" leaves them:
// each trimmed entry is appended unless an equal one, ignoring case, is
// there. The entries are found through a hash of their case-folded
// characters, so each costs one comparison instead of one per tag held. A
// row with more tags than a summary holds is dropped, so merging stops there.
class TagMerge {
public:
    explicit TagMerge(QStringList& tags)
        : m_tags(tags)
    {
        if (full())
            return;
        for (qsizetype i = 0; i < m_tags.size(); ++i)
            m_slots[freeSlot(foldedHash(m_tags.at(i)))] = qint16(i + 1);
    }

    bool full() const { return m_tags.size() > kMaxTags; }

    void add(const QString& text)
    {
        if (full())
            return;
        const QStringView tag = QStringView(text).trimmed();
        if (tag.isEmpty())
            return;
        const std::size_t hash = foldedHash(tag);
        for (std::size_t slot = hash & kMask; m_slots[slot] != 0; slot = (slot + 1) & kMask) {
            const QString& held = m_tags.at(m_slots[slot] - 1);
            // Equal ignoring case, as QStringList::contains compares.
            if (held.size() == tag.size() && QStringView(held).compare(tag, Qt::CaseInsensitive) == 0)
                return;
        }
        m_slots[freeSlot(hash)] = qint16(m_tags.size() + 1);
        m_tags.append(tag.size() == text.size() ? text : tag.toString());
    }

    // The string elements of an array, in order; other elements read as
    // empty and are skipped.
    void addAll(const QJsonValue& value)
    {
        if (!value.isArray())
            return;
        const QJsonArray array = value.toArray();
        for (const QJsonValue& element : array) {
            if (full())
                return;
            if (element.isString())
                add(element.toString());
        }
    }

private:
    // Room for every tag a kept row holds and the one past the limit, at
    // most half full.
    static constexpr std::size_t kSlots = 1024;
    static constexpr std::size_t kMask = kSlots - 1;
    static_assert(kSlots >= 2 * (kMaxTags + 1));

    // Texts equal ignoring case fold to the same characters, so hash alike.
    static std::size_t foldedHash(QStringView text)
    {
        std::size_t hash = 14695981039346656037ull;
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t c = text[i].unicode();
            if (c < 0x80) {
                if (c >= u'A' && c <= u'Z')
                    c += 0x20;
            } else {
                if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                    c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
                c = QChar::toCaseFolded(c);
            }
            hash = (hash ^ c) * 1099511628211ull;
        }
        return hash ^ (hash >> 29);
    }

    std::size_t freeSlot(std::size_t hash) const
    {
        std::size_t slot = hash & kMask;
        while (m_slots[slot] != 0)
            slot = (slot + 1) & kMask;
        return slot;
    }

    QStringList& m_tags;
    std::array<qint16, kSlots> m_slots {}; // a tag's index + 1; 0 for a free slot
};

bool fitsLength(QStringView text, qsizetype limit)
{
    // UTF-16 units are never fewer than code points.
    return text.size() <= limit || codePointLength(text) <= limit;
}

bool allFit(const QStringList& list, qsizetype count, qsizetype length)
{
    if (list.size() > count)
        return false;
    for (const QString& entry : list) {
        if (!fitsLength(entry, length))
            return false;
    }
    return true;
}

// A row that would break the result schema would fail every page of the query.
bool fitsSummary(const NetChartListItem& item)
{
    if (!isChartReferenceSyntax(item.id))
        return false;
    for (const QString* text : { &item.title, &item.artist, &item.designer, &item.uploader }) {
        if (!fitsLength(*text, kMaxTextLength))
            return false;
    }
    const int year = item.timestamp.date().year();
    return year >= 1 && year <= 9999 && allFit(item.levels, kMaxLevels, kMaxLevelLength)
        && allFit(item.tags, kMaxTags, kMaxTagLength);
}

} // namespace

bool isChartReferenceSyntax(QStringView text)
{
    if (text.isEmpty() || text.size() > 128)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool alnum = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        if (!alnum && (i == 0 || (c != u'_' && c != u'.' && c != u':' && c != u'-')))
            return false;
    }
    return true;
}

QStringList jsonStringList(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return {};
    const QJsonArray array = value.toArray();
    QStringList list;
    list.reserve(array.size());
    for (const QJsonValue& element : array)
        list.append(element.isString() ? element.toString() : QString());
    return list;
}

NetChartList parseNetChartList(const QByteArray& body, QString* errorMessage, qsizetype* elementCount)
{
    if (elementCount)
        *elementCount = 0;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        if (errorMessage)
            *errorMessage = u"Net returned an invalid chart list."_s;
        return {};
    }
    const QJsonArray array = document.array();
    if (elementCount)
        *elementCount = array.size();
    NetChartList records;
    records.reserve(array.size());
    const QString levelsKey = u"levels"_s;
    const QString publicTagsKey = u"publicTags"_s;
    const QString tagsKey = u"tags"_s;
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        NetChartListItem item;
        item.id = stringValue(object, "id"_L1);
        if (item.id.isEmpty())
            continue;
        item.title = stringValue(object, "title"_L1);
        item.artist = stringValue(object, "artist"_L1);
        item.designer = stringValue(object, "designer"_L1);
        item.uploader = stringValue(object, "uploader"_L1);
        item.hash = stringValue(object, "hash"_L1);
        item.levels = jsonStringList(object, levelsKey);
        item.tags = jsonStringList(object, publicTagsKey);
        TagMerge tags(item.tags);
        tags.addAll(object.value(tagsKey));
        tags.add(stringValue(object, "contestTag"_L1));
        tags.add(stringValue(object, "tag"_L1));
        if (tags.full())
            continue;
        const QString stamp = stringValue(object, "timestamp"_L1);
        QDateTime timestamp = QDateTime::fromString(stamp, Qt::ISODateWithMs);
        if (!timestamp.isValid())
            timestamp = QDateTime::fromString(stamp, Qt::ISODate);
        if (!timestamp.isValid())
            continue;
        item.timestamp = timestamp.toUTC();
        if (!fitsSummary(item))
            continue;
        records.append(std::move(item));
    }
    return records;
}

} // namespace vorlane::net
