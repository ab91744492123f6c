#pragma once

#include <QList>
#include <QRectF>

#include <cstdint>

namespace vorlane::test {

class XcbTestClient;

// What the editor's window showed over time in two parts of its workbench, the
// chart's text and the preview's stage, read from the screen as fast as the X
// server answers. At the end, the moment each part first showed what it shows
// last tells when the user saw the workbench with the chart: a part shows its
// last look when the pixels drawn on its background are the same ones (their
// colours aside, so that text styled a moment later counts as shown).
class WorkbenchFrames {
public:
    enum Part { ChartText, Stage };

    WorkbenchFrames(XcbTestClient& x, std::uint32_t window);

    // Reads both parts once, stamped `atMs`; a look equal to the one before is
    // not kept. False when the window cannot be read.
    bool sample(qint64 atMs);
    // The stamp of the last change of either part, -1 before the first look.
    qint64 lastChangeMs() const;
    // Whether both parts' last looks have something drawn on their backgrounds.
    bool bothDrawn() const;
    // The earliest stamp from which `part` showed its last look; -1 when it
    // never did or its last look is blank.
    qint64 firstShowingLast(Part part) const;
    // The earliest stamp at which both parts showed their last looks.
    qint64 firstShowingBoth() const;

    // The part as a fraction of the window's rectangle, at the editor's first
    // layout: the lines of the chart in the source editor, and the stage's ring.
    static QRectF partRect(Part part);

private:
    struct Look {
        qint64 atMs = 0;
        QList<std::uint32_t> pixels; // every second pixel of every second row
    };
    bool sameAsLast(Part part, const Look& look) const;

    XcbTestClient& m_x;
    std::uint32_t m_window = 0;
    QList<Look> m_looks[2];
};

} // namespace vorlane::test
