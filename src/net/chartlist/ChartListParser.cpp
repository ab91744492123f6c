#include "net/chartlist/ChartListParser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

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
// characters, so each costs one comparison instead of one per tag held, and
// only with a tag of the same hash; ASCII texts are compared without
// folding. A row with more tags than a summary holds is dropped, so merging
// stops there.
class TagMerge {
public:
    explicit TagMerge(QStringList& tags)
        : m_tags(tags)
    {
        if (full())
            return;
        for (qsizetype i = 0; i < m_tags.size(); ++i)
            hold(i, fold(m_tags.at(i)));
    }

    bool full() const { return m_tags.size() > kMaxTags; }

    void add(const QString& text)
    {
        if (full())
            return;
        const QStringView tag = trimmedView(text);
        if (tag.isEmpty())
            return;
        const Folded folded = fold(tag);
        for (std::size_t slot = folded.hash & kMask; m_slots[slot] != 0; slot = (slot + 1) & kMask) {
            if (m_hashes[slot] != folded.hash)
                continue;
            const qsizetype index = m_slots[slot] - 1;
            const QString& held = m_tags.at(index);
            // Equal ignoring case, as QStringList::contains compares.
            if (held.size() == tag.size()
                && (folded.ascii && m_ascii[std::size_t(index)]
                        ? equalAsciiIgnoringCase(held, tag)
                        : QStringView(held).compare(tag, Qt::CaseInsensitive) == 0))
                return;
        }
        hold(m_tags.size(), folded);
        m_tags.append(tag.size() == text.size() ? text : tag.toString());
    }

    // The string elements of an array, in order; other elements read as
    // empty, so they are skipped.
    void addAll(const QJsonValue& value)
    {
        if (!value.isArray())
            return;
        const QJsonArray array = value.toArray();
        for (const QJsonValueConstRef element : array) {
            if (full())
                return;
            add(element.toString());
        }
    }

private:
    // Room for every tag a kept row holds and the one past the limit, at
    // most half full.
    static constexpr std::size_t kSlots = 1024;
    static constexpr std::size_t kMask = kSlots - 1;
    static_assert(kSlots >= 2 * (kMaxTags + 1));

    struct Folded {
        std::size_t hash;
        bool ascii;
    };

    // The text trimmed as QStringView::trimmed trims it; a text starting and
    // ending with printable ASCII or letters up to U+167F, no spaces among
    // them, is so already.
    static QStringView trimmedView(const QString& text)
    {
        const auto noSpace = [](QChar c) {
            const char16_t u = c.unicode();
            return (u > u' ' && u < 0x7f) || (u > 0xa0 && u < 0x1680);
        };
        if (!text.isEmpty() && noSpace(text.front()) && noSpace(text.back()))
            return text;
        return QStringView(text).trimmed();
    }

    // QChar::toCaseFolded, the latest few characters of the plane kept on
    // the side: a flood of tags repeats its characters.
    static char32_t caseFolded(char32_t c)
    {
        struct Known {
            char16_t c;
            char32_t folded;
        };
        // All zero, a true entry: 0 folds to itself.
        static thread_local std::array<Known, 256> known {};
        if (c < 0x80)
            return c >= u'A' && c <= u'Z' ? c + 0x20 : c;
        if (c > 0xffff)
            return QChar::toCaseFolded(c);
        Known& entry = known[c & 0xff];
        if (entry.c != c)
            entry = { char16_t(c), QChar::toCaseFolded(c) };
        return entry.folded;
    }

    // Four UTF-16 units of ASCII with A-Z lowered, each in its 16 bits; a
    // unit outside ASCII leaves its lane as it was.
    static quint64 lowered(quint64 units)
    {
        constexpr quint64 high = 0x0080008000800080ull;
        const quint64 fromA = units + 0x003f003f003f003full; // a lane from 'A' on reaches 0x80
        const quint64 pastZ = units + 0x0025002500250025ull; // a lane past 'Z' reaches 0x80
        return units | ((fromA & ~pastZ & high) >> 2);
    }

    // The units from i on, at most four, the lanes past the end empty.
    static quint64 unitsAt(QStringView text, qsizetype i)
    {
        const char16_t* at = text.utf16() + i;
        quint64 units = 0;
        if (text.size() - i >= 4) {
            std::memcpy(&units, at, sizeof units);
            return units;
        }
        for (qsizetype k = 0; k < text.size() - i; ++k)
            units |= quint64(at[k]) << (16 * k);
        return units;
    }

    static bool allAscii(quint64 units) { return (units & 0xff80ff80ff80ff80ull) == 0; }

    // Texts equal ignoring case fold to the same code points, so hash alike:
    // the folded code points are hashed four at a time, sixteen bits each,
    // and four of ASCII are folded at once.
    static Folded fold(QStringView text)
    {
        std::size_t hash = 14695981039346656037ull;
        const auto mix = [&hash](quint64 value) { hash = (hash ^ value) * 0x9e3779b97f4a7c15ull; };
        const auto finish = [&](quint64 block, qsizetype lanes, bool ascii) {
            mix(block | quint64(lanes) << 62);
            return Folded { hash ^ (hash >> 29), ascii };
        };
        qsizetype i = 0;
        for (; i + 4 <= text.size(); i += 4) {
            const quint64 units = unitsAt(text, i);
            if (!allAscii(units))
                return foldFrom(text, i, mix, finish);
            mix(lowered(units));
        }
        const quint64 units = i < text.size() ? unitsAt(text, i) : 0;
        if (!allAscii(units))
            return foldFrom(text, i, mix, finish);
        return finish(lowered(units), text.size() - i, true);
    }

    // fold() from a unit on, where a text is not all ASCII.
    template <typename Mix, typename Finish>
    static Folded foldFrom(QStringView text, qsizetype i, const Mix& mix, const Finish& finish)
    {
        quint64 block = 0;
        int lanes = 0;
        while (i < text.size()) {
            // Four units with no surrogate among them fold one by one.
            if (lanes == 0 && i + 4 <= text.size()) {
                const quint64 units = unitsAt(text, i);
                const quint64 apart = (units & 0xf800f800f800f800ull) ^ 0xd800d800d800d800ull; // 0 for a surrogate
                if (((apart - 0x0001000100010001ull) & ~apart & 0x8000800080008000ull) == 0) {
                    quint64 folded = 0;
                    for (int k = 0; k < 4; ++k) {
                        const char32_t c = caseFolded(char16_t(units >> (16 * k)));
                        folded |= quint64(quint16(c ^ (c >> 16))) << (16 * k);
                    }
                    mix(folded);
                    i += 4;
                    continue;
                }
            }
            char32_t c = text[i++].unicode();
            if (QChar::isHighSurrogate(c) && i < text.size() && text[i].isLowSurrogate())
                c = QChar::surrogateToUcs4(char16_t(c), text[i++].unicode());
            c = caseFolded(c);
            block |= quint64(quint16(c ^ (c >> 16))) << (16 * lanes);
            if (++lanes == 4) {
                mix(block);
                block = 0;
                lanes = 0;
            }
        }
        return finish(block, lanes, false);
    }

    // Two ASCII texts of one length equal ignoring case: only A-Z fold.
    static bool equalAsciiIgnoringCase(QStringView a, QStringView b)
    {
        for (qsizetype i = 0; i < a.size(); i += 4) {
            if (lowered(unitsAt(a, i)) != lowered(unitsAt(b, i)))
                return false;
        }
        return true;
    }

    void hold(qsizetype index, const Folded& folded)
    {
        std::size_t slot = folded.hash & kMask;
        while (m_slots[slot] != 0)
            slot = (slot + 1) & kMask;
        m_slots[slot] = qint16(index + 1);
        m_hashes[slot] = folded.hash;
        m_ascii[std::size_t(index)] = folded.ascii;
    }

    QStringList& m_tags;
    std::array<qint16, kSlots> m_slots {}; // a tag's index + 1; 0 for a free slot
    std::array<std::size_t, kSlots> m_hashes; // the folded hash of a taken slot's tag
    std::array<bool, kMaxTags + 2> m_ascii; // per tag held, whether it is all ASCII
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

bool isNumberCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// A JSON number by its grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumberText(QByteArrayView token)
{
    qsizetype i = 0;
    const auto digits = [&] {
        const qsizetype start = i;
        while (i < token.size() && token[i] >= '0' && token[i] <= '9')
            ++i;
        return i > start;
    };
    if (i < token.size() && token[i] == '-')
        ++i;
    if (i < token.size() && token[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < token.size() && token[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == token.size();
}

// The body with every number that no double holds (1e999, 1e-999) written as
// null, which the JSON reader refuses for the whole document otherwise. The
// rows read only strings, so such a number changes nothing a row keeps.
QByteArray withUnreadableNumbersAsNull(const QByteArray& body)
{
    QByteArray out;
    out.reserve(body.size());
    qsizetype i = 0;
    while (i < body.size()) {
        const char c = body[i];
        if (c == '"') {
            const qsizetype start = i++;
            while (i < body.size() && body[i] != '"')
                i += body[i] == '\\' ? 2 : 1;
            i = std::min(i + 1, body.size());
            out += QByteArrayView(body).sliced(start, i - start);
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const qsizetype start = i;
            while (i < body.size() && isNumberCharacter(body[i]))
                ++i;
            const QByteArrayView token = QByteArrayView(body).sliced(start, i - start);
            bool held = false;
            static_cast<void>(token.toDouble(&held));
            out += isJsonNumberText(token) && !held ? QByteArrayView("null") : token;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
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
    QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::IllegalNumber)
        document = QJsonDocument::fromJson(withUnreadableNumbersAsNull(body), &error);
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
