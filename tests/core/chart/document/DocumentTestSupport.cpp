/*
 * Compares two SimaiDocuments field by field and reports the differences as text for a test's
 * failure message. documentDifferences appends one entry per differing field and returns an empty
 * string when it finds none, so a test can compare the result with QString(). The describe
 * overloads render the collections, and both they and the plain fields pass their text through
 * visible, which makes control characters readable.
 */
#include "DocumentTestSupport.h"

using namespace Qt::StringLiterals;

namespace vorlane::simai::test {

namespace {

// Keeps the list's own order, so two entries come out like ["a"="1", "b"="2"].
QString describe(const PropertyList& list)
{
    QStringList parts;
    for (const auto& entry : list)
        parts.append(
            QString::fromStdString(visible(entry.first)) + u'=' + QString::fromStdString(visible(entry.second)));
    return u"["_s + parts.join(u", "_s) + u']';
}

QString describe(const QMap<int, SimaiDifficulty>& slotMap)
{
    QStringList parts;
    for (const SimaiDifficulty& slot : slotMap) {
        // The three texts go into one arg call, which replaces their markers in a single pass.
        // Chained calls would also replace a "%5" that happens to stand inside a level or designer
        // text.
        parts.append(
            u"%1{#%2 lv=%3 des=%4 chart=%5}"_s.arg(slot.difficulty)
                .arg(slot.difficulty)
                .arg(QString::fromStdString(visible(slot.level)), QString::fromStdString(visible(slot.designer)),
                    QString::fromStdString(visible(slot.chart))));
    }
    return parts.join(u' ');
}

QString describe(const QMap<int, QString>& orphans)
{
    QStringList parts;
    for (auto it = orphans.cbegin(); it != orphans.cend(); ++it)
        parts.append(u"%1=%2"_s.arg(it.key()).arg(QString::fromStdString(visible(it.value()))));
    return parts.join(u' ');
}

// The keys are compared first so that b.value() below finds an entry for every key of a, instead
// of handing back a default-built slot.
bool sameSlots(const QMap<int, SimaiDifficulty>& a, const QMap<int, SimaiDifficulty>& b)
{
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const SimaiDifficulty& other = b.value(it.key());
        if (it->difficulty != other.difficulty || it->level != other.level || it->designer != other.designer
            || it->chart != other.chart)
            return false;
    }
    return true;
}

} // namespace

QString documentDifferences(const SimaiDocument& expected, const SimaiDocument& actual)
{
    QStringList out;
    // Null and empty strings compare equal in Qt, so a field that is null on one side and empty on
    // the other is not reported.
    auto field = [&out](const char* name, const QString& a, const QString& b) {
        if (a != b)
            out.append(u"%1: %2 != %3"_s.arg(
                QLatin1StringView(name), QString::fromStdString(visible(a)), QString::fromStdString(visible(b))));
    };
    field("title", expected.title, actual.title);
    field("artist", expected.artist, actual.artist);
    field("first", expected.first, actual.first);
    field("designer", expected.designer, actual.designer);
    field("video", expected.video, actual.video);
    field("preamble", expected.preamble, actual.preamble);
    if (expected.extraProperties != actual.extraProperties)
        out.append(
            u"extraProperties: "_s + describe(expected.extraProperties) + u" != "_s + describe(actual.extraProperties));
    if (!sameSlots(expected.difficulties, actual.difficulties))
        out.append(u"difficulties: "_s + describe(expected.difficulties) + u" != "_s + describe(actual.difficulties));
    if (expected.orphanDesigners != actual.orphanDesigners)
        out.append(
            u"orphanDesigners: "_s + describe(expected.orphanDesigners) + u" != "_s + describe(actual.orphanDesigners));
    return out.join(u'\n');
}

// A text of "a", a line feed and "b" comes out as "a\nb" on one line. The added quotes show where
// the text starts and ends, so trailing blanks and empty values can be seen.
std::string visible(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\n':
            out += u"\\n"_s;
            break;
        case u'\r':
            out += u"\\r"_s;
            break;
        case u'\t':
            out += u"\\t"_s;
            break;
        // A byte-order mark usually prints as nothing, so two texts differing just by it would
        // look the same in a message.
        case 0xFEFF:
            out += u"<BOM>"_s;
            break;
        default:
            out += c;
        }
    }
    return '"' + out.toStdString() + '"';
}

} // namespace vorlane::simai::test
