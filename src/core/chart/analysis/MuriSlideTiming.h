#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <iterator>
#include <memory>

namespace vorlane::muri {

// The judgement of one checkpoint of one arrow group. Its texts are kept in a
// table shared by many slides: read its pads, source key and source kind
// through the MuriCheckpointGroups holding it.
struct MuriCheckpointJudge {
    double proportion = 0.0; // along the segment, 0..1
    double judgedAt = -1.0;
    quint64 padsCode = 0; // areas whose press clears the checkpoint, see MuriCheckpointTexts
    quint32 sourceKeyText = 0; // the note whose press clears it, by text index
    quint32 sourceKindText : 29 = 0;
    quint32 resolution : 2 = 3; // 3 not judged, 0 by the slide itself, 1 by another note
    quint32 pathMark : 1 = 0; // set by the judge-path evaluation
};

// The texts checkpoint judges name, each kept once: text 0 is the empty
// text. Entries never move, so groups read them while more are added. A
// judge's areas are a code: up to ten judge areas by their index in
// judgeAreaNames(), else a run of texts.
using MuriCheckpointTextTable = std::deque<QString>;

class MuriCheckpointTexts {
public:
    MuriCheckpointTexts();
    quint32 add(const QString& text);
    quint64 padsCode(const QStringList& pads);
    // The table, for the groups whose judges name its texts.
    std::shared_ptr<const MuriCheckpointTextTable> table() const { return m_table; }

private:
    std::shared_ptr<MuriCheckpointTextTable> m_table;
    // Texts handed in are mostly shared copies of a few: found by their data.
    QHash<const void*, quint32> m_byData;
};

// Checkpoint judges in groups, kept flat: the judges one after the other and
// where each group ends. A group reads as a span of its judges.
class MuriCheckpointGroups {
public:
    // The judges of one group, valid while the groups are not changed.
    class Group {
    public:
        Group() = default;
        Group(const MuriCheckpointJudge* first, qsizetype count)
            : m_first(first)
            , m_count(count)
        {
        }
        qsizetype size() const { return m_count; }
        bool isEmpty() const { return m_count == 0; }
        const MuriCheckpointJudge& at(qsizetype i) const { return m_first[i]; }
        const MuriCheckpointJudge& operator[](qsizetype i) const { return m_first[i]; }
        const MuriCheckpointJudge* begin() const { return m_first; }
        const MuriCheckpointJudge* end() const { return m_first + m_count; }

    private:
        const MuriCheckpointJudge* m_first = nullptr;
        qsizetype m_count = 0;
    };

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Group;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = Group;

        const_iterator() = default;
        const_iterator(const MuriCheckpointGroups* groups, qsizetype index)
            : m_groups(groups)
            , m_index(index)
        {
        }
        Group operator*() const { return m_groups->at(m_index); }
        const_iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_index;
            return before;
        }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;

    private:
        const MuriCheckpointGroups* m_groups = nullptr;
        qsizetype m_index = 0;
    };

    qsizetype size() const { return m_ends.size(); }
    bool isEmpty() const { return m_ends.isEmpty(); }
    Group at(qsizetype group) const
    {
        const qsizetype from = group == 0 ? 0 : m_ends.at(group - 1);
        return Group(m_judges.constData() + from, m_ends.at(group) - from);
    }
    Group operator[](qsizetype group) const { return at(group); }
    const_iterator begin() const { return { this, 0 }; }
    const_iterator end() const { return { this, size() }; }
    // Every judge of every group, in order.
    const QList<MuriCheckpointJudge>& judges() const { return m_judges; }
    // A judge's texts, read from the texts its slide gave these groups.
    QStringList pads(const MuriCheckpointJudge& judge) const;
    const QString& sourceKey(const MuriCheckpointJudge& judge) const { return text(judge.sourceKeyText); }
    const QString& sourceKind(const MuriCheckpointJudge& judge) const { return text(judge.sourceKindText); }
    const std::shared_ptr<const MuriCheckpointTextTable>& texts() const { return m_texts; }

    void reserve(qsizetype groups, qsizetype judges)
    {
        m_ends.reserve(groups);
        m_judges.reserve(judges);
    }
    // Starts a group, empty until judges are appended to it.
    void startGroup() { m_ends.append(qint32(m_judges.size())); }
    // Appends to the last group started; its text indexes are into the
    // table given with setTexts.
    void append(const MuriCheckpointJudge& judge)
    {
        m_judges.append(judge);
        ++m_ends.last();
    }
    void setTexts(std::shared_ptr<const MuriCheckpointTextTable> texts) { m_texts = std::move(texts); }

    // Equal when the groups hold the same judges with the same texts.
    friend bool operator==(const MuriCheckpointGroups& a, const MuriCheckpointGroups& b);

private:
    const QString& text(quint32 index) const;

    QList<MuriCheckpointJudge> m_judges;
    QList<qint32> m_ends; // per group, the index after its last judge
    std::shared_ptr<const MuriCheckpointTextTable> m_texts; // none reads as text 0
};

struct MuriSegmentTiming {
    MuriCheckpointGroups checkpointGroups; // one group per arrow group
    double judgedAt = -1.0;
    double nominalEnd = -1.0; // the star enters the segment's last pad
    double criticalTime = -1.0; // start + critical proportion x duration

    friend bool operator==(const MuriSegmentTiming&, const MuriSegmentTiming&) = default;
};

// When the game would judge one slide or wifi, and whether that is outside
// its critical window.
struct MuriSlideTiming {
    qint32 note = -1; // index of the note in the analysed list, which names its key
    qint32 line = 1;
    qint32 column = 1;
    bool wifi = false;
    bool outsideCriticalWindow = false;
    double time = 0.0;
    double endTime = 0.0;
    double tailJudgedAt = -1.0;
    QList<MuriSegmentTiming> segments; // slides only
    QList<MuriCheckpointGroups> pathCheckpointGroups; // per segment or wifi lane, one group per step
    QList<QList<qint64>> pathValues;
    double wifiJudgedAt = -1.0;
    double wifiNominalEnd = -1.0;
    double pathTime = -1.0;
    double wifiCriticalTime = -1.0;

    // "slide" or "wifi".
    const QString& kind() const;

    friend bool operator==(const MuriSlideTiming&, const MuriSlideTiming&) = default;
};

// The timing of the note at index `note` in a list of timings in note order,
// or null when it has none.
const MuriSlideTiming* findSlideTiming(const QList<MuriSlideTiming>& timings, qint32 note);

} // namespace vorlane::muri
