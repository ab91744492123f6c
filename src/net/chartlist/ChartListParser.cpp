#include "net/chartlist/ChartListParser.h"

#include "net/download/ChartDownloadHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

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
        for (const QString& tag : jsonStringList(object, tagsKey))
            appendUniqueTag(item.tags, tag);
        appendUniqueTag(item.tags, stringValue(object, "contestTag"_L1));
        appendUniqueTag(item.tags, stringValue(object, "tag"_L1));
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
