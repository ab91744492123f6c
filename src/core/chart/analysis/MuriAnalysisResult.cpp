#include "core/chart/analysis/MuriAnalysisResult.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string_view>

using namespace Qt::StringLiterals;

namespace vorlane::muri {

namespace {

// Code 0 is the empty name, 1..40 the stage's A1..E8, then the centre, the
// note kinds and a path's kind.
constexpr quint16 stageFirst = 1;
constexpr quint16 centreCode = 41;
constexpr quint16 kindFirst = 42;
constexpr std::array<std::u16string_view, 7> kindNames { u"tap", u"hold", u"touch", u"touch_hold", u"slide", u"wifi",
    u"normal" };
constexpr quint16 otherFirst = kindFirst + quint16(kindNames.size());

// Literals, so that copies of a row's names never touch a reference count
// that other threads share.
const std::array<QString, otherFirst>& fixedNames()
{
    static const std::array<QString, otherFirst> names { QString(), u"A1"_s, u"A2"_s, u"A3"_s, u"A4"_s, u"A5"_s,
        u"A6"_s, u"A7"_s, u"A8"_s, u"B1"_s, u"B2"_s, u"B3"_s, u"B4"_s, u"B5"_s, u"B6"_s, u"B7"_s, u"B8"_s, u"C1"_s,
        u"C2"_s, u"C3"_s, u"C4"_s, u"C5"_s, u"C6"_s, u"C7"_s, u"C8"_s, u"D1"_s, u"D2"_s, u"D3"_s, u"D4"_s, u"D5"_s,
        u"D6"_s, u"D7"_s, u"D8"_s, u"E1"_s, u"E2"_s, u"E3"_s, u"E4"_s, u"E5"_s, u"E6"_s, u"E7"_s, u"E8"_s, u"C"_s,
        u"tap"_s, u"hold"_s, u"touch"_s, u"touch_hold"_s, u"slide"_s, u"wifi"_s, u"normal"_s };
    return names;
}

// Names outside the fixed ones; the deque keeps each name where it is while
// others are added.
struct OtherNames {
    std::mutex mutex;
    std::deque<QString> names;
    QHash<QString, quint16> codes;
};

OtherNames& otherNames()
{
    static OtherNames names;
    return names;
}

} // namespace

MuriHandPathPoints::MuriHandPathPoints(const QList<QPointF>& points, double radius)
{
    Data* data = new Data;
    data->points = points;
    data->radius = radius;
    m_data = data;
}

const QList<QPointF>& MuriHandPathPoints::list() const
{
    static const QList<QPointF> none;
    return m_data ? m_data->points : none;
}

quint16 rowNameCode(const QString& name)
{
    const char16_t* text = reinterpret_cast<const char16_t*>(name.constData());
    const auto is = [&](std::u16string_view fixed) { return std::equal(fixed.begin(), fixed.end(), text); };
    // By size first: every row asks, so the fixed names skip the table.
    switch (name.size()) {
    case 0:
        return 0;
    case 1:
        if (text[0] == u'C')
            return centreCode;
        break;
    case 2:
        if (text[0] >= u'A' && text[0] <= u'E' && text[1] >= u'1' && text[1] <= u'8')
            return quint16(stageFirst + (text[0] - u'A') * 8 + (text[1] - u'1'));
        break;
    default:
        for (std::size_t k = 0; k < kindNames.size(); ++k) {
            if (std::size_t(name.size()) == kindNames[k].size() && is(kindNames[k]))
                return quint16(kindFirst + k);
        }
        break;
    }
    OtherNames& other = otherNames();
    const std::lock_guard lock(other.mutex);
    const auto found = other.codes.constFind(name);
    if (found != other.codes.constEnd())
        return found.value();
    if (other.names.size() >= std::size_t(0xffff - otherFirst))
        throw std::length_error("too many distinct row names");
    const quint16 code = quint16(otherFirst + other.names.size());
    other.names.push_back(name);
    other.codes.insert(name, code);
    return code;
}

const QString& rowName(quint16 code)
{
    if (code < otherFirst)
        return fixedNames()[code];
    OtherNames& other = otherNames();
    const std::lock_guard lock(other.mutex);
    return other.names.at(std::size_t(code - otherFirst));
}

} // namespace vorlane::muri
