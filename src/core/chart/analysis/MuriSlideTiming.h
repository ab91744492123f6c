#pragma once

#include "core/chart/analysis/MuriNoteKeys.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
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
    quint32 sourceKeyText = 0; // the note whose press clears it, by text or (top bit set) note index
    quint32 sourceKindText : 27 = 0;
    quint32 resolution : 2 = 3; // 3 not judged, 0 by the slide itself, 1 by another note
    quint32 pathMark : 1 = 0; // set by the judge-path evaluation
    // Kept by MuriCheckpointGroups: the judge starts a group, or stands for an
    // empty group.
    quint32 groupStart : 1 = 0;
    quint32 placeholder : 1 = 0;
};

// The texts checkpoint judges name, each kept once: text 0 is the empty
// text. Entries never move, so groups read them while more are added. A
// judge's areas are a code: up to ten judge areas by their index in
// judgeAreaNames(), else a run of texts. A note's key may be named by the
// note's index into the note keys instead of as a text of its own.
struct MuriCheckpointTextTable {
    std::deque<QString> texts = std::deque<QString>(1);
    MuriNoteKeys noteKeys;
};

class MuriCheckpointTexts {
public:
    MuriCheckpointTexts();
    // `noteKeys`: the keys addNote names by index.
    explicit MuriCheckpointTexts(const MuriNoteKeys& noteKeys);
    quint32 add(const QString& text);
    // The key of the note at `note`, named by its index when the table has
    // the note keys, else as the text `key`.
    quint32 addNote(qint32 note, const QString& key);
    quint64 padsCode(const QStringList& pads);
    // The table, for the groups whose judges name its texts.
    std::shared_ptr<const MuriCheckpointTextTable> table() const { return m_table; }

private:
    std::shared_ptr<MuriCheckpointTextTable> m_table;
    // Texts handed in are mostly shared copies of a few: found by their data.
    QHash<const void*, quint32> m_byData;
};

// Checkpoint judges in groups, kept flat: the judges one after the other,
// each group's first marked, an empty group standing as one unjudged
// placeholder. A group reads as a span of its judges.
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

    // The groups in order, each read from where it starts.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Group;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = Group;

        const_iterator() = default;
        const_iterator(const MuriCheckpointJudge* at, const MuriCheckpointJudge* end)
            : m_at(at)
            , m_end(end)
        {
        }
        Group operator*() const { return MuriCheckpointGroups::groupAt(m_at, m_end); }
        const_iterator& operator++()
        {
            m_at = MuriCheckpointGroups::nextGroup(m_at, m_end);
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_at == b.m_at; }

    private:
        const MuriCheckpointJudge* m_at = nullptr;
        const MuriCheckpointJudge* m_end = nullptr;
    };

    // Every judge of every group in order, the placeholders of empty groups
    // left out.
    class Judges {
    public:
        class const_iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = MuriCheckpointJudge;
            using difference_type = qsizetype;
            using pointer = const MuriCheckpointJudge*;
            using reference = const MuriCheckpointJudge&;

            const_iterator() = default;
            const_iterator(const MuriCheckpointJudge* at, const MuriCheckpointJudge* end)
                : m_at(at)
                , m_end(end)
            {
                skip();
            }
            const MuriCheckpointJudge& operator*() const { return *m_at; }
            const MuriCheckpointJudge* operator->() const { return m_at; }
            const_iterator& operator++()
            {
                ++m_at;
                skip();
                return *this;
            }
            const_iterator operator++(int)
            {
                const_iterator before = *this;
                ++*this;
                return before;
            }
            friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_at == b.m_at; }

        private:
            void skip()
            {
                while (m_at != m_end && m_at->placeholder)
                    ++m_at;
            }

            const MuriCheckpointJudge* m_at = nullptr;
            const MuriCheckpointJudge* m_end = nullptr;
        };

        Judges(const MuriCheckpointJudge* first, const MuriCheckpointJudge* end, qsizetype count)
            : m_first(first)
            , m_end(end)
            , m_count(count)
        {
        }
        qsizetype size() const { return m_count; }
        bool isEmpty() const { return m_count == 0; }
        const_iterator begin() const { return { m_first, m_end }; }
        const_iterator end() const { return { m_end, m_end }; }

    private:
        const MuriCheckpointJudge* m_first;
        const MuriCheckpointJudge* m_end;
        qsizetype m_count;
    };

    qsizetype size() const { return m_groups; }
    bool isEmpty() const { return m_groups == 0; }
    Group at(qsizetype group) const;
    Group operator[](qsizetype group) const { return at(group); }
    const_iterator begin() const { return { m_judges.constData(), m_judges.constData() + m_judges.size() }; }
    const_iterator end() const { return { m_judges.constData() + m_judges.size(), m_judges.constData() + m_judges.size() }; }
    Judges judges() const { return { m_judges.constData(), m_judges.constData() + m_judges.size(), m_judges.size() - m_emptyGroups }; }
    // A judge's texts, read from the texts its slide gave these groups.
    QStringList pads(const MuriCheckpointJudge& judge) const;
    QString sourceKey(const MuriCheckpointJudge& judge) const;
    const QString& sourceKind(const MuriCheckpointJudge& judge) const { return text(judge.sourceKindText); }
    const std::shared_ptr<const MuriCheckpointTextTable>& texts() const { return m_texts; }

    // Room for `groups` groups of `judges` judges, counting one for each
    // empty group.
    void reserve(qsizetype groups, qsizetype judges) { m_judges.reserve(std::max(groups, judges)); }
    // Starts a group, empty until judges are appended to it.
    void startGroup();
    // Appends to the last group started; its text indexes are into the
    // table given with setTexts.
    void append(const MuriCheckpointJudge& judge);
    void setTexts(std::shared_ptr<const MuriCheckpointTextTable> texts) { m_texts = std::move(texts); }

    // Equal when the groups hold the same judges with the same texts.
    friend bool operator==(const MuriCheckpointGroups& a, const MuriCheckpointGroups& b);

private:
    static Group groupAt(const MuriCheckpointJudge* at, const MuriCheckpointJudge* end);
    static const MuriCheckpointJudge* nextGroup(const MuriCheckpointJudge* at, const MuriCheckpointJudge* end);
    const QString& text(quint32 index) const;

    QList<MuriCheckpointJudge> m_judges;
    qint32 m_groups = 0;
    qint32 m_emptyGroups = 0;
    std::shared_ptr<const MuriCheckpointTextTable> m_texts; // none reads as text 0
};

struct MuriSegmentTiming {
    MuriCheckpointGroups checkpointGroups; // one group per arrow group
    double judgedAt = -1.0;
    double nominalEnd = -1.0; // the star enters the segment's last pad
    double criticalTime = -1.0; // start + critical proportion x duration

    friend bool operator==(const MuriSegmentTiming&, const MuriSegmentTiming&) = default;
};

// Lists of path values kept in one list: each list's size, then its values.
class MuriPathValues {
public:
    // The values of one list, valid while the lists are not changed.
    class Values {
    public:
        Values(const qint64* first, qsizetype count)
            : m_first(first)
            , m_count(count)
        {
        }
        qsizetype size() const { return m_count; }
        bool isEmpty() const { return m_count == 0; }
        qint64 at(qsizetype i) const { return m_first[i]; }
        const qint64* begin() const { return m_first; }
        const qint64* end() const { return m_first + m_count; }

    private:
        const qint64* m_first;
        qsizetype m_count;
    };

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Values;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = Values;

        const_iterator() = default;
        explicit const_iterator(const qint64* at)
            : m_at(at)
        {
        }
        Values operator*() const { return Values(m_at + 1, qsizetype(*m_at)); }
        const_iterator& operator++()
        {
            m_at += 1 + *m_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;

    private:
        const qint64* m_at = nullptr;
    };

    const_iterator begin() const { return const_iterator(m_values.constData()); }
    const_iterator end() const { return const_iterator(m_values.constData() + m_values.size()); }
    bool isEmpty() const { return m_values.isEmpty(); }
    // The number of lists.
    qsizetype size() const { return std::distance(begin(), end()); }
    void clear() { m_values.clear(); }
    void reserve(qsizetype lists, qsizetype values) { m_values.reserve(lists + values); }
    void append(const QList<qint64>& values)
    {
        m_values.append(values.size());
        m_values.append(values);
    }

    friend bool operator==(const MuriPathValues&, const MuriPathValues&) = default;

private:
    QList<qint64> m_values;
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
    MuriPathValues pathValues; // per segment list or wifi lane
    double wifiJudgedAt = -1.0;
    double wifiNominalEnd = -1.0;
    double pathTime = -1.0;
    double wifiCriticalTime = -1.0;
    double centreTime = -1.0; // wifis: when a release of the centre met its need of it; -1 when none did

    // "slide" or "wifi".
    const QString& kind() const;

    friend bool operator==(const MuriSlideTiming&, const MuriSlideTiming&) = default;
};

// The timing of the note at index `note` in a list of timings in note order,
// or null when it has none.
const MuriSlideTiming* findSlideTiming(const QList<MuriSlideTiming>& timings, qint32 note);

} // namespace vorlane::muri
