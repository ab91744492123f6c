/*
 * Turns the slide catalogue into note templates and answers lookups by key. The first lookup makes
 * geometryIndex build one index: a slide section and a wifi section keyed by text, plus a table of
 * packed short keys that points into the slide section. Lookups for a note kind go through
 * findSlot, which picks the section; slideSegmentEntry serves chains and reads slides alone. The
 * index does not change once built, so the entry pointers handed out stay valid while the process
 * runs.
 */
#include "core/chart/parser/SlideGeometryCatalogue.h"

#include "core/chart/parser/internal/NoteKinds.h"
#include "core/chart/transform/SlideData.h"
#include "task/CancellationScope.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>

#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;
using vorlane::simai::detail::isKind;
using vorlane::task::pollCancellation;

namespace vorlane::simai {

namespace {

// Areas and times are parallel lists matched by index, so padTimes must be at least as long as
// padAreas.
QList<SlidePadEnterTime> padEnterTimes(const SlideCatalogueEntry& entry)
{
    QList<SlidePadEnterTime> pads;
    pads.reserve(entry.padAreas.size());
    for (qsizetype i = 0; i < entry.padAreas.size(); ++i)
        pads.append({ entry.padAreas.at(i), entry.padTimes.at(i) });
    return pads;
}

// One entry in each per-segment list the entry left empty (every wifi, a
// slide entry without samples), so that a note of one segment reads one
// entry per segment in each, as a chain does.
void padSingleSegment(TimelineSlideShape& shape, bool wifi)
{
    // Lists that already have entries are left alone, so this must run after the entry's own data
    // is in place. The element added is a default one, for a list of lists an empty inner list.
    const auto pad = [](auto& list) {
        if (list.isEmpty())
            list.append(typename std::remove_reference_t<decltype(list)>::value_type());
    };
    pad(shape.segmentPadEnterTimes);
    // A default element would be 0 here, so a wifi repeats its own proportion and a slide gets
    // 1.0.
    if (shape.segmentCriticalProportions.isEmpty())
        shape.segmentCriticalProportions.append(wifi ? shape.wifiCriticalProportion : 1.0);
    pad(shape.segmentSamplePoints);
    pad(shape.segmentSampleAngles);
    pad(shape.segmentArrowPoints);
    pad(shape.segmentArrowRotations);
    pad(shape.segmentTrackThresholds);
    pad(shape.segmentTrackCheckpoints);
    pad(shape.segmentTrackCutIndices);
}

// One for the segment and one for each of its arrows.
double arrowsOf(const TimelineSlideShape& shape)
{
    double arrows = 1.0;
    // value(0) gives an empty list when there is no segment, which leaves the result at 1. Groups
    // of 3 and 4 arrows give 8.
    for (const QList<QPointF>& group : shape.segmentArrowPoints.value(0))
        arrows += double(group.size());
    return arrows;
}

// Writes the end position and the slide shape; the note's kind is the caller's to set. Slide data
// goes to the segment lists as one segment, wifi data to the wifi and lane fields.
void fillTemplate(const SlideCatalogueEntry& entry, TimelineNoteMarker& geometry)
{
    TimelineSlidePath& path = geometry.editSlide();
    geometry.endPosition = entry.end;
    TimelineSlideShape& shape = path.editShape();
    shape.shapeKey = entry.key;
    shape.segmentShapeKeys = { entry.key };
    if (!entry.wifi) {
        shape.segmentPadEnterTimes = { padEnterTimes(entry) };
        shape.segmentCriticalProportions = { entry.criticalProportion };
        if (!entry.samplePoints.isEmpty()) {
            shape.segmentSamplePoints = { entry.samplePoints };
            shape.segmentSampleAngles = { entry.sampleAngles };
        }
        shape.segmentArrowPoints = { entry.arrowPoints };
        shape.segmentArrowRotations = { entry.arrowRotations };
        shape.segmentTrackThresholds = { entry.trackThresholds };
        shape.segmentTrackCheckpoints = { entry.trackCheckpoints };
        shape.segmentTrackCutIndices = { entry.trackCutIndices };
    } else {
        shape.wifiPadEnterTimes = padEnterTimes(entry);
        shape.wifiCriticalProportion = entry.criticalProportion;
        shape.laneSamplePoints = entry.lanePoints;
        shape.laneSampleAngles = entry.laneAngles;
        shape.wifiArrowPoints = entry.arrowPoints;
        shape.wifiArrowRotations = entry.arrowRotations;
        shape.wifiArrowImageIndices = entry.arrowImageIndices;
        shape.wifiTrackThresholds = entry.trackThresholds;
        shape.wifiTrackCheckpoints = entry.trackCheckpoints;
    }
    padSingleSegment(shape, entry.wifi);
    // A wifi counts 20 arrows and areas; a slide one per arrow and one more,
    // and its catalogue's areas (a chain adds up its segments').
    if (entry.wifi) {
        shape.arrowCount = 20.0;
        shape.judgeAreaCount = 20.0;
    } else {
        shape.arrowCount = arrowsOf(shape);
        // A negative judgeAreas means the catalogue gives no number, and the arrow count stands
        // in: 7 arrows and -1 give 8, while a stored 0 stays 0.
        shape.judgeAreaCount = entry.judgeAreas >= 0 ? double(entry.judgeAreas) : shape.arrowCount;
    }
}

// Sums the straight steps between neighbouring points: (0,0), (3,4), (3,10) gives 5 + 6 = 11.
// Fewer than two points give 0.
double pathLengthOf(const QList<QPointF>& points)
{
    double length = 0.0;
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF step = points.at(i) - points.at(i - 1);
        length += std::hypot(step.x(), step.y());
    }
    return length;
}

// What the index holds for one key. entry points into the catalogue itself, while the template is
// shared with the segment and with callers.
struct CatalogueSlot {
    const SlideCatalogueEntry* entry = nullptr;
    std::shared_ptr<const TimelineNoteMarker> geometry; // null for an entry without geometry
    double pathLength = 0.0;
    SlideSegmentEntry segment; // slides only
};

// Keys of up to four UTF-16 units below U+8000 packed into one number, the
// length in the top bits (so never 0), for a lookup without hashing and
// comparing strings: every segment of every chain is looked up.
constexpr qsizetype kPackedKeyLength = 4;

// Must hold before packedKey is called: each unit gets 15 bits, and a larger one would spill into
// its neighbour's.
bool packable(QChar start, QStringView rest)
{
    if (rest.size() + 1 > kPackedKeyLength || start.unicode() >= 0x8000)
        return false;
    return std::all_of(rest.begin(), rest.end(), [](QChar c) { return c.unicode() < 0x8000; });
}

// Four fields of 15 bits below a 4-bit length. For "1-5" the length 3 sits at bit 60, '1' at 45,
// '-' at 30 and '5' at 15, with the lowest field 0. The length keeps a short key apart from one
// that ends in U+0000.
quint64 packedKey(QChar start, QStringView rest)
{
    quint64 code = quint64(rest.size() + 1) << 60;
    code |= quint64(start.unicode()) << 45;
    int shift = 30;
    for (const QChar c : rest) {
        code |= quint64(c.unicode()) << shift;
        shift -= 15;
    }
    return code;
}

// An open-addressing table from packed keys to slide entries, at most half full.
class PackedSlideTable {
public:
    // Has to run before the first find, which would otherwise index an empty vector. The entries
    // are stored as pointers, so they must outlive the table and stay where they are.
    void build(const QList<std::pair<quint64, const SlideSegmentEntry*>>& entries)
    {
        // The capacity is a power of two, so that the mask can wrap indices, and at least twice
        // the entry count: 100 entries give 256 slots.
        qsizetype capacity = 16;
        while (capacity < 2 * entries.size())
            capacity *= 2;
        m_slots.assign(size_t(capacity), {});
        m_mask = quint64(capacity - 1);
        for (const auto& [code, entry] : entries) {
            quint64 i = slotOf(code);
            // Steps past slots taken by other codes; a code that is already present has its entry
            // replaced.
            while (m_slots[i].code != 0 && m_slots[i].code != code)
                i = (i + 1) & m_mask;
            m_slots[i] = { code, entry };
        }
    }

    const SlideSegmentEntry* find(quint64 code) const
    {
        // Ends because the table is at most half full, so a probe reaches either the code or an
        // empty slot.
        for (quint64 i = slotOf(code);; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (slot.code == code)
                return slot.entry;
            if (slot.code == 0)
                return nullptr;
        }
    }

private:
    // Code 0 marks an empty slot, which works because a packed key is never 0.
    struct Slot {
        quint64 code = 0;
        const SlideSegmentEntry* entry = nullptr;
    };
    // Multiplying spreads the key's high bits, and the shift takes the upper half of the product;
    // the low bits alone would depend on the last characters only.
    quint64 slotOf(quint64 code) const { return ((code * 0x9E3779B97F4A7C15ull) >> 32) & m_mask; }

    std::vector<Slot> m_slots;
    quint64 m_mask = 0;
};

// Every entry of the typed catalogue with its template, by section and key.
struct GeometryIndex {
    // Both sections are keyed by the catalogue text, so the same key may stand in each without a
    // clash.
    QHash<QString, CatalogueSlot> slides;
    QHash<QString, CatalogueSlot> wifi;
    // Every slide entry whose key packs.
    PackedSlideTable packedSlides;
};

const GeometryIndex& geometryIndex()
{
    // Built once; a cancellation during the build leaves it for the next caller.
    static const GeometryIndex index = [] {
        // Built in steps that depend on order: first all slots, then the segment data, then the
        // pointers between segments. An insertion could rehash and move the values, so no address
        // inside the hash is taken before the last insert.
        GeometryIndex built;
        const SlideCatalogue& catalogue = slideCatalogue();
        built.slides.reserve(catalogue.entries.size());
        for (const SlideCatalogueEntry& entry : catalogue.entries) {
            pollCancellation();
            CatalogueSlot slot;
            slot.entry = &entry;
            if (entry.hasGeometry) {
                auto geometry = std::make_shared<TimelineNoteMarker>();
                // The kind is set here because fillTemplate does not set it.
                geometry->kind = entry.wifi ? u"wifi"_s : u"slide"_s;
                fillTemplate(entry, *geometry);
                slot.geometry = std::move(geometry);
            }
            if (!entry.wifi)
                slot.pathLength = pathLengthOf(entry.samplePoints);
            (entry.wifi ? built.wifi : built.slides).insert(entry.key, std::move(slot));
        }
        // Segment entries point into the finished hash, which is never changed again.
        for (auto it = built.slides.begin(); it != built.slides.end(); ++it) {
            CatalogueSlot& slot = it.value();
            SlideSegmentEntry& segment = slot.segment;
            segment.key = slot.entry->key;
            segment.pathLength = slot.pathLength;
            segment.geometry = slot.geometry;
            segment.judgeAreas = slot.entry->judgeAreas;
            // Without a template the count is 1, the same as for a segment that has no arrows.
            segment.arrows = slot.geometry ? slot.geometry->slide().arrowCount() : 1.0;
            // Only a three-character key with '^' takes the catalogue's canonical key; any other
            // segment is its own canonical form.
            const bool caret = segment.key.size() == 3 && segment.key.contains(u'^');
            segment.canonicalKey = caret ? slot.entry->canonicalKey : segment.key;
        }
        QList<std::pair<quint64, const SlideSegmentEntry*>> packed;
        for (auto it = built.slides.begin(); it != built.slides.end(); ++it) {
            SlideSegmentEntry& segment = it.value().segment;
            const auto canonical = built.slides.constFind(segment.canonicalKey);
            // A key that is its own canonical form gets a pointer to its own segment, so a chain
            // can follow canonical without treating that case apart.
            segment.canonical = canonical == built.slides.cend() ? nullptr : &canonical.value().segment;
            const QString& key = segment.key;
            if (!key.isEmpty() && packable(key.at(0), QStringView(key).sliced(1)))
                packed.append({ packedKey(key.at(0), QStringView(key).sliced(1)), &segment });
        }
        built.packedSlides.build(packed);
        return built;
    }();
    return index;
}

// Null both for an unknown kind and for a key missing from that kind's section.
const CatalogueSlot* findSlot(const QString& key, const QString& kind)
{
    const GeometryIndex& index = geometryIndex();
    const QHash<QString, CatalogueSlot>* section = nullptr;
    if (isKind(kind, u"slide"))
        section = &index.slides;
    else if (isKind(kind, u"wifi"))
        section = &index.wifi;
    else
        return nullptr;
    const auto found = section->constFind(key);
    return found == section->cend() ? nullptr : &found.value();
}

} // namespace

// Fills the caller's note in place, so its kind must be set beforehand, as it chooses the section.
// On false the note has not been touched.
bool resolveSlideGeometry(const QString& key, TimelineNoteMarker& geometry)
{
    if (key.isEmpty())
        return false;
    const CatalogueSlot* slot = findSlot(key, geometry.kind);
    if (!slot || !slot->entry->hasGeometry)
        return false;
    fillTemplate(*slot->entry, geometry);
    return true;
}

// Null also when the entry exists but has no geometry. The result is shared with the index, hence
// const; a caller that wants to edit takes cachedSlideGeometry.
std::shared_ptr<const TimelineNoteMarker> sharedSlideGeometry(const QString& key, const QString& kind)
{
    if (key.isEmpty())
        return nullptr;
    const CatalogueSlot* slot = findSlot(key, kind);
    return slot ? slot->geometry : nullptr;
}

std::optional<TimelineNoteMarker> cachedSlideGeometry(const QString& key, const QString& kind)
{
    const std::shared_ptr<const TimelineNoteMarker> geometry = sharedSlideGeometry(key, kind);
    if (!geometry)
        return std::nullopt;
    return *geometry;
}

// Looks in the slide section only; a key without an entry there comes back as given.
QString canonicalCatalogueKey(const QString& key)
{
    const CatalogueSlot* slot = findSlot(key, u"slide"_s);
    return slot ? slot->entry->canonicalKey : key;
}

// A miss in the packed table is final for a key that packs. The text hash serves just the rest:
// more than four units, or a unit from U+8000 up.
const SlideSegmentEntry* slideSegmentEntry(QChar start, QStringView rest)
{
    const GeometryIndex& index = geometryIndex();
    if (packable(start, rest)) {
        // Every slide key that packs is in packedSlides.
        return index.packedSlides.find(packedKey(start, rest));
    }
    // Catalogue keys are a few characters long; the probe lives on the stack.
    constexpr qsizetype kProbeSize = 8;
    QChar probe[kProbeSize];
    QString key;
    if (rest.size() + 1 > kProbeSize) {
        key = start;
        key.append(rest);
    } else {
        probe[0] = start;
        std::copy(rest.begin(), rest.end(), probe + 1);
        // fromRawData does not copy, so key borrows probe and must not outlive this call. It
        // serves only for the lookup, and the pointer returned leads into the index.
        key = QString::fromRawData(probe, rest.size() + 1);
    }
    const auto found = index.slides.constFind(key);
    return found == index.slides.cend() ? nullptr : &found.value().segment;
}

// Segments of length 300 and 100 with a total of 2.0 get 1.5 and 0.5. New times go after those
// already in durations, and the list is not touched until all polling is done, so a cancelled call
// leaves it as it was.
bool splitDurationByPathLength(
    const SlideSegmentEntry* const* entries, qsizetype count, double total, QList<double>& durations)
{
    QVarLengthArray<double, 8> weights;
    double sum = 0.0;
    for (qsizetype i = 0; i < count; ++i) {
        pollCancellation();
        const double length = entries[i] ? entries[i]->pathLength : 0.0;
        // The floor of 1 gives an unknown or zero-length segment a small share of the time and
        // keeps the sum above zero.
        const double weight = std::max(length, 1.0);
        weights.append(weight);
        sum += weight;
    }
    // Written as a negation so that a NaN sum is turned away along with the zero sum of an empty
    // chain.
    if (!(sum > 0.0))
        return false;
    durations.reserve(durations.size() + weights.size());
    for (const double weight : weights)
        durations.append(weight * total / sum);
    return true;
}

} // namespace vorlane::simai
