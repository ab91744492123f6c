/*
 * Samples two parts of a window over time and later works out when they first looked as they do at
 * the end. sample() adds a look only when a part's pixels changed, so a kept look stands until the
 * next one in its list. Stamps must not go backwards, as the searches take the lists to be in
 * order of time. The answers compare with the last look kept so far, so another sample can change
 * them.
 */
#include "support/WorkbenchFrames.h"

#include "support/XcbTestClient.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>

namespace vorlane::test {

namespace {

bool near(std::uint32_t a, std::uint32_t b)
{
    // Antialiased edges and dithered gradients differ a little from frame to frame.
    constexpr int kTolerance = 24;
    // Each colour channel is compared by itself: 0x101010 and 0x282828 are 24 apart in each and
    // count as near, while 0x102910 is 25 off in one and does not.
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(int((a >> shift) & 0xffu) - int((b >> shift) & 0xffu)) > kTolerance)
            return false;
    }
    return true;
}

std::uint32_t commonest(const QList<std::uint32_t>& pixels)
{
    QHash<std::uint32_t, int> counts;
    std::uint32_t best = 0;
    int bestCount = 0;
    for (const std::uint32_t pixel : pixels) {
        const int count = ++counts[pixel];
        // On a tie the colour that reached the count first stays; an empty list gives 0.
        if (count > bestCount) {
            bestCount = count;
            best = pixel;
        }
    }
    return best;
}

// Whether `look` has the pixels drawn on the background of `last` in the same
// places, and few others; false for a blank last look.
bool shows(const QList<std::uint32_t>& look, const QList<std::uint32_t>& last)
{
    // Pixels are matched by index, which means nothing once the part has changed its size.
    if (look.size() != last.size() || last.isEmpty())
        return false;
    // Both looks are measured against the last look's background, so one with another background
    // colour counts as drawn nearly everywhere and fails on the extra pixels.
    const std::uint32_t background = commonest(last);
    qsizetype drawn = 0;
    qsizetype matched = 0;
    qsizetype extra = 0;
    for (qsizetype i = 0; i < last.size(); ++i) {
        const bool inLast = !near(last.at(i), background);
        const bool inLook = !near(look.at(i), background);
        drawn += inLast;
        matched += inLast && inLook;
        extra += inLook && !inLast;
    }
    // A few stray pixels do not make a drawn part: of 10000 sampled pixels at least 50 must stand
    // out, and never fewer than 20.
    if (drawn < std::max<qsizetype>(20, last.size() / 200))
        return false;
    // With 200 pixels drawn, at least 180 must be there and at most 20 others may be.
    return matched * 10 >= drawn * 9 && extra * 10 <= drawn;
}

} // namespace

WorkbenchFrames::WorkbenchFrames(XcbTestClient& x, std::uint32_t window)
    : m_x(x)
    , m_window(window)
{
}

QRectF WorkbenchFrames::partRect(Part part)
{
    // The editor's text column right of the line numbers, and the inside of the
    // stage's ring, in a window of the default size or larger.
    return part == ChartText ? QRectF(0.25, 0.22, 0.30, 0.33) : QRectF(0.66, 0.17, 0.28, 0.52);
}

bool WorkbenchFrames::sample(qint64 atMs)
{
    // Asked anew for each sample, so the parts follow a window that moves or changes its size.
    const QRect window = m_x.windowGeometry(m_window);
    if (window.isEmpty())
        return false;
    for (const Part part : { ChartText, Stage }) {
        const QRectF fraction = partRect(part);
        const QRect rect(window.x() + int(fraction.x() * window.width()),
            window.y() + int(fraction.y() * window.height()), int(fraction.width() * window.width()),
            int(fraction.height() * window.height()));
        const QList<std::uint32_t> all = m_x.readPixels(rect);
        if (all.isEmpty())
            return false;
        Look look { atMs, {} };
        look.pixels.reserve(all.size() / 4 + rect.height());
        for (int y = 0; y < rect.height(); y += 2) {
            for (int x = 0; x < rect.width(); x += 2)
                look.pixels.append(all.at(qsizetype(y) * rect.width() + x));
        }
        // This test is exact, without the tolerance of near(), so even a slight change of colour
        // is kept and moves lastChangeMs().
        if (!sameAsLast(part, look))
            m_looks[part].append(std::move(look));
    }
    return true;
}

bool WorkbenchFrames::sameAsLast(Part part, const Look& look) const
{
    return !m_looks[part].isEmpty() && m_looks[part].constLast().pixels == look.pixels;
}

qint64 WorkbenchFrames::lastChangeMs() const
{
    qint64 last = -1;
    for (const QList<Look>& looks : m_looks) {
        if (!looks.isEmpty())
            last = std::max(last, looks.constLast().atMs);
    }
    return last;
}

bool WorkbenchFrames::bothDrawn() const
{
    // Compared with itself a look matches fully and has nothing extra, so only the test for enough
    // drawn pixels is left.
    for (const QList<Look>& looks : m_looks) {
        if (looks.isEmpty() || !shows(looks.constLast().pixels, looks.constLast().pixels))
            return false;
    }
    return true;
}

qint64 WorkbenchFrames::firstShowingLast(Part part) const
{
    const QList<Look>& looks = m_looks[part];
    // The last look matches itself unless it is blank, so -1 means no looks or a blank last one. A
    // part that matched, changed and matched again gets the first stamp.
    for (const Look& look : looks) {
        if (shows(look.pixels, looks.constLast().pixels))
            return look.atMs;
    }
    return -1;
}

qint64 WorkbenchFrames::firstShowingBoth() const
{
    // Both parts are read at each stamp; a part keeps its look until its next one.
    QList<bool> showing[2];
    QList<qint64> stamps;
    for (const Part part : { ChartText, Stage }) {
        for (const Look& look : m_looks[part]) {
            showing[part].append(shows(look.pixels, m_looks[part].constLast().pixels));
            stamps.append(look.atMs);
        }
    }
    std::sort(stamps.begin(), stamps.end());
    for (const qint64 at : stamps) {
        bool both = true;
        for (const Part part : { ChartText, Stage }) {
            const QList<Look>& looks = m_looks[part];
            // Finds the first look after the stamp; the one before it is what the part showed
            // then. With looks at 10 and 40, stamp 25 uses the look of 10, and stamp 5 finds none,
            // so the part does not count as showing.
            const auto after = std::upper_bound(
                looks.cbegin(), looks.cend(), at, [](qint64 stamp, const Look& look) { return stamp < look.atMs; });
            both = both && after != looks.cbegin() && showing[part].at(after - looks.cbegin() - 1);
        }
        if (both)
            return at;
    }
    return -1;
}

} // namespace vorlane::test
