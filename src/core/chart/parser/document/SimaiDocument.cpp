/*
 * Reads chart text into a document of properties and difficulty slots and writes it back. parse()
 * has the property lines scanned, then files each value under a named field, a slot or the list of
 * extra properties; toText() writes them in a fixed order behind the preamble. A designer given
 * for an index without a slot waits in orphanDesigners until ensureDifficulty() makes that slot
 * and moves the name into it, so the designer methods look in both maps.
 */
#include "core/chart/parser/document/SimaiDocument.h"

#include "core/chart/parser/document/DifficultyNames.h"
#include "core/chart/parser/document/internal/PropertyScan.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::simai {

namespace {

bool isBlankLineChar(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\v' || u == u'\f';
}

// A value that is meant to stay on its own line must not smuggle in a line
// that reads back as a new "&key=" property: each line break that would start
// such a line (LF, with a CR right before it) is written as one blank. Other
// line breaks stay, as the format allows values over several lines.
QString withoutPropertyBreaks(const QString& value)
{
    if (!value.contains(u'\n'))
        return value;
    QList<qsizetype> breaks;
    for (const internal::LineMatch& line : internal::findPropertyLines(value)) {
        if (line.lineStart > 0)
            breaks.append(line.lineStart - 1);
    }
    if (breaks.isEmpty())
        return value;
    QString result;
    result.reserve(value.size());
    qsizetype from = 0;
    for (const qsizetype lf : breaks) {
        // A CR goes with its LF as one break, so "A", CR, LF, "&first=3" becomes "A &first=3". The
        // test against from keeps cut out of text already copied.
        qsizetype cut = lf;
        if (cut > from && value.at(cut - 1) == u'\r')
            --cut;
        result += QStringView(value).sliced(from, cut - from);
        result += u' ';
        from = lf + 1;
    }
    result += QStringView(value).sliced(from);
    return result;
}

// The first property line written after the preamble must still start a line.
bool preambleEndsAtLineStart(const QString& preamble)
{
    const qsizetype lf = preamble.lastIndexOf(u'\n');
    // Without a line break the check starts after the byte order marks, so marks alone, or with
    // blanks behind them, still count as a line start.
    qsizetype i = lf >= 0 ? lf + 1 : internal::leadingByteOrderMarks(preamble);
    for (; i < preamble.size(); ++i) {
        if (!isBlankLineChar(preamble.at(i)))
            return false;
    }
    return true;
}

// Keys that toText() leaves out when their value is only white space, in whatever case they are
// written.
bool dropsWhenBlank(const QString& key)
{
    return key.compare(u"wholebpm"_s, Qt::CaseInsensitive) == 0 || key.compare(u"pvstart"_s, Qt::CaseInsensitive) == 0
        || key.compare(u"pvlen"_s, Qt::CaseInsensitive) == 0;
}

// Indexes that have a slot or an orphan designer, ascending, once each.
QList<int> slotAndOrphanIndexes(const QMap<int, SimaiDifficulty>& slotMap, const QMap<int, QString>& orphanMap)
{
    QList<int> indexes = slotMap.keys();
    for (auto it = orphanMap.cbegin(); it != orphanMap.cend(); ++it) {
        if (!slotMap.contains(it.key()))
            indexes.append(it.key());
    }
    // Orphans were appended behind the slots: slots 3 and 5 with an orphan 4 arrive as 3, 5, 4.
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

class LineWriter {
public:
    explicit LineWriter(qsizetype expectedSize) { m_text.reserve(expectedSize); }

    void add(QStringView key, const QString& value)
    {
        // The break goes before each line but the first, so add() leaves none behind the last
        // value.
        if (m_any)
            m_text += u'\n';
        m_any = true;
        m_text += u'&';
        m_text += key;
        m_text += u'=';
        m_text += value;
    }

    QString take() { return std::move(m_text); }

private:
    QString m_text;
    bool m_any = false;
};

} // namespace

SimaiDocument::SimaiDocument()
{
    extraProperties.append({ u"clock_count"_s, u"4"_s });
}

SimaiDocument SimaiDocument::parse(const QString& text)
{
    SimaiDocument document;
    // Drops the clock_count the constructor put in, so the list holds only entries from the text
    // when ensureSingleClockCount() runs.
    document.extraProperties.clear();

    const qsizetype marks = internal::leadingByteOrderMarks(text);
    const QList<internal::PropertySpan> spans = internal::scanPropertyLines(text, marks);
    if (spans.isEmpty()) {
        document.preamble = text.left(marks);
        // Text without a property line is taken whole as the chart of difficulty 5, with the byte
        // order marks going to the preamble; blank text makes no slot.
        if (!internal::isWhiteSpaceOnly(QStringView(text).mid(marks)))
            document.ensureDifficulty(5).chart = text.mid(marks);
        ensureSingleClockCount(document.extraProperties);
        return document;
    }

    // The first line's leading blanks stay with the preamble, so that line is
    // written back as it stood.
    document.preamble = text.left(spans.first().ampersand);
    for (const internal::PropertySpan& span : spans) {
        QString value = text.mid(span.valueStart, span.valueEnd - span.valueStart);
        const QString& key = span.key;
        if (key == u"title") {
            document.title = std::move(value);
        } else if (key == u"artist") {
            document.artist = std::move(value);
        } else if (key == u"first") {
            document.first = std::move(value);
        } else if (key == u"des") {
            document.designer = std::move(value);
        } else if (key == u"video") {
            document.video = std::move(value);
        } else if (key == u"vorlane_bookmarks") {
            // Read and dropped, so toText() does not write it back.
            continue;
        } else {
            QStringView prefix;
            const int index = internal::difficultyKeyIndex(key, &prefix);
            if (index == 0) {
                document.extraProperties.append({ key, std::move(value) });
            } else if (prefix == u"lv") {
                document.ensureDifficulty(index).level = std::move(value);
            } else if (prefix == u"inote") {
                document.ensureDifficulty(index).chart = std::move(value);
            } else if (SimaiDifficulty* slot = document.mutableDifficulty(index)) {
                // A designer key makes no slot by itself. With "des_4" ahead of "lv_4" the name is
                // stored as an orphan below, and ensureDifficulty(4) takes it over later; after
                // "lv_4" it goes straight into the slot here.
                slot->designer = std::move(value);
            } else if (value.isEmpty()) {
                document.orphanDesigners.remove(index);
            } else {
                document.orphanDesigners.insert(index, std::move(value));
            }
        }
    }
    ensureSingleClockCount(document.extraProperties);
    return document;
}

QString SimaiDocument::toText() const
{
    qsizetype expected = preamble.size() + title.size() + artist.size() + 256;
    for (const SimaiDifficulty& slot : difficulties)
        expected += slot.chart.size() + slot.level.size() + slot.designer.size() + 32;
    LineWriter out(expected);

    out.add(u"title", withoutPropertyBreaks(title));
    out.add(u"artist", withoutPropertyBreaks(artist));
    const QString firstValue = withoutPropertyBreaks(first);
    // A blank value goes out as "0", which firstFieldSeconds() reads as the same time.
    out.add(u"first", internal::isWhiteSpaceOnly(firstValue) ? u"0"_s : firstValue);
    if (!designer.isEmpty())
        out.add(u"des", withoutPropertyBreaks(designer));
    if (!video.isEmpty())
        out.add(u"video", withoutPropertyBreaks(video));

    // ensureSingleClockCount() works on the list it is given, so this const method hands it a
    // copy.
    PropertyList extras = extraProperties;
    ensureSingleClockCount(extras);
    for (const QPair<QString, QString>& entry : std::as_const(extras)) {
        if (entry.first.isEmpty())
            continue;
        if (dropsWhenBlank(entry.first) && internal::isWhiteSpaceOnly(entry.second))
            continue;
        out.add(entry.first, withoutPropertyBreaks(entry.second));
    }

    const QList<int> indexes = slotAndOrphanIndexes(difficulties, orphanDesigners);
    for (const int index : std::as_const(indexes)) {
        const QString number = QString::number(index);
        const auto slot = difficulties.constFind(index);
        if (slot == difficulties.cend()) {
            // Writing only the des_ line lets the name come back as an orphan, without a slot,
            // when the text is parsed again.
            out.add(QString(u"des_"_s + number), withoutPropertyBreaks(orphanDesigners.value(index)));
            continue;
        }
        out.add(QString(u"lv_"_s + number), withoutPropertyBreaks(slot->level));
        out.add(QString(u"des_"_s + number), withoutPropertyBreaks(slot->designer));
        // Unlike the values above, the chart is written with its line breaks unchanged.
        out.add(QString(u"inote_"_s + number), slot->chart);
    }

    QString body = out.take();
    if (preamble.isEmpty())
        return body;
    if (preambleEndsAtLineStart(preamble))
        return preamble + body;
    return preamble + u'\n' + body;
}

const SimaiDifficulty* SimaiDocument::difficulty(int index) const
{
    const auto it = difficulties.constFind(index);
    return it == difficulties.cend() ? nullptr : &*it;
}

SimaiDifficulty* SimaiDocument::mutableDifficulty(int index)
{
    // Asked first because operator[] on the map would insert an empty slot for a missing index.
    if (!difficulties.contains(index))
        return nullptr;
    return &difficulties[index];
}

// Gives the existing slot or a new one. A waiting orphan name replaces the slot's designer and
// leaves the orphan map, so the index does not stay in both. The index is not range checked here.
SimaiDifficulty& SimaiDocument::ensureDifficulty(int index)
{
    SimaiDifficulty& slot = difficulties[index];
    slot.difficulty = index;
    const auto orphan = orphanDesigners.find(index);
    if (orphan != orphanDesigners.end()) {
        slot.designer = *orphan;
        orphanDesigners.erase(orphan);
    }
    return slot;
}

// The slot's designer goes with it and does not become an orphan.
void SimaiDocument::removeDifficulty(int index)
{
    difficulties.remove(index);
}

QList<int> SimaiDocument::difficultyIndexes() const
{
    return difficulties.keys();
}

QString SimaiDocument::difficultyDesigner(int index) const
{
    if (const SimaiDifficulty* slot = difficulty(index))
        return slot->designer;
    return orphanDesigners.value(index);
}

// Stores the name where difficultyDesigner() will find it, without making a slot. An empty name
// for an index without a slot removes the orphan entry.
void SimaiDocument::setDifficultyDesigner(int index, const QString& name)
{
    if (!isValidDifficultyIndex(index))
        return;
    if (SimaiDifficulty* slot = mutableDifficulty(index)) {
        slot->designer = name;
    } else if (name.isEmpty()) {
        orphanDesigners.remove(index);
    } else {
        orphanDesigners.insert(index, name);
    }
}

QString SimaiDocument::effectiveDesigner(int index) const
{
    const QString own = difficultyDesigner(index);
    // Only the test is trimmed; a name that is not blank is returned with its own spaces.
    return own.trimmed().isEmpty() ? designer : own;
}

// Compares the exact text, so an empty slot designer does not match a global "X", although
// effectiveDesigner() would return "X" for it. True when there is nothing to compare.
bool SimaiDocument::designersMatchGlobal() const
{
    for (const SimaiDifficulty& slot : difficulties) {
        if (slot.designer != designer)
            return false;
    }
    for (const QString& name : orphanDesigners) {
        if (name != designer)
            return false;
    }
    return true;
}

QList<SimaiDesignerSlot> SimaiDocument::designerSlots() const
{
    const QList<int> indexes = slotAndOrphanIndexes(difficulties, orphanDesigners);
    QList<SimaiDesignerSlot> result;
    result.reserve(indexes.size());
    for (const int index : std::as_const(indexes))
        result.append({ index, difficultyDesigner(index) });
    return result;
}

// Blank text gives 0 with ok true and "abc" gives 0 with ok false, so a caller needs ok to tell
// them apart. ok may be null.
double firstFieldSeconds(const QString& first, bool* ok)
{
    const QString text = first.trimmed();
    if (ok)
        *ok = true;
    if (text.isEmpty())
        return 0.0;
    bool parsed = false;
    const double seconds = text.toDouble(&parsed);
    if (parsed && std::isfinite(seconds))
        return seconds;
    if (ok)
        *ok = false;
    return 0.0;
}

} // namespace vorlane::simai
