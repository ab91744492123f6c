/*
 * Counts text layouts to check that the renderer does not lay out the same run again without need.
 * The first test calls shared_run_layout directly and watches the cache hit, fill up and drop. The
 * second draws frames and compares text_layouts_made before and after a grab. It builds on a rule
 * the first one checks, that right-to-left runs are not cached, to tell the cache apart from the
 * standby build kept for a line.
 */
#include "Render_window.h"

#include "editor/render/Scene_graph_renderer.h"

#include <QTextLayout>

#include <gtest/gtest.h>

using namespace Scintilla::Internal;
using vorlane::test::Frame_item;
using vorlane::test::Window_with;

namespace {

QFont mono()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(14);
    return font;
}

Render_line line_of(int number, double top, const QString& text, int direction = 0)
{
    Render_line line;
    line.line = number;
    line.top = top;
    line.baseline = top + 14;
    line.rect = QRectF(0, top, 320, 18);
    Text_run run;
    run.text = text;
    run.x = 4;
    run.baseline = top + 14;
    run.width = 120;
    run.fore = Qt::black;
    run.font = mono();
    run.direction = direction;
    line.runs.push_back(run);
    return line;
}

void set_lines(Render_state& s, int first, int count, int direction = 0)
{
    s.frame.lines.clear();
    for (int i = 0; i < count; ++i)
        s.frame.lines.push_back(
            line_of(first + i, i * 18.0, QStringLiteral("line %1 text").arg(first + i), direction));
    ++s.generation;
}

} // namespace

TEST(RunLayoutCache, SharesIdenticalRunsAndDropsWholeAtItsLimit)
{
    const QFont font = mono();
    const Run_layout a = shared_run_layout(QStringLiteral("shared"), font, Qt::red, 0, 50);
    // The run width differs, 80 against 50, so a shared left-to-right layout must not depend on
    // it.
    const Run_layout b = shared_run_layout(QStringLiteral("shared"), font, Qt::red, 0, 80);
    EXPECT_EQ(a.layout, b.layout) << "same text, font and colour share one layout";
    EXPECT_GT(a.ascent, 0.0);
    EXPECT_NE(shared_run_layout(QStringLiteral("shared"), font, Qt::blue, 0, 50).layout, a.layout);
    const std::size_t before = run_layout_cache_size();
    const Run_layout rtl1 = shared_run_layout(QStringLiteral("abc"), font, Qt::red, 1, 40);
    const Run_layout rtl2 = shared_run_layout(QStringLiteral("abc"), font, Qt::red, 1, 40);
    EXPECT_NE(rtl1.layout, rtl2.layout) << "right-to-left runs are laid out afresh";
    EXPECT_EQ(run_layout_cache_size(), before);
    EXPECT_EQ(rtl1.layout->textOption().textDirection(), Qt::RightToLeft);
    EXPECT_DOUBLE_EQ(rtl1.layout->lineAt(0).width(), 40.0) << "within the run's own width";
    EXPECT_EQ(shared_run_layout(QStringLiteral("abc"), font, Qt::red, 2, 0).layout->lineAt(0).width(), 1.0);

    // Starting at the present size makes the fill exact whatever is already cached: with 5
    // entries, the loop adds fill 5, fill 6 and so on, one entry each, and stops at the limit. The
    // first of them is then asked for again as a sure hit.
    const std::size_t first_fill = run_layout_cache_size();
    for (std::size_t i = first_fill; i < run_layout_cache_limit; ++i)
        shared_run_layout(QStringLiteral("fill %1").arg(i), font, Qt::black, 0, 10);
    EXPECT_EQ(run_layout_cache_size(), run_layout_cache_limit);
    shared_run_layout(QStringLiteral("fill %1").arg(first_fill), font, Qt::black, 0, 10);
    EXPECT_EQ(run_layout_cache_size(), run_layout_cache_limit) << "a hit adds nothing";
    shared_run_layout(QStringLiteral("one more"), font, Qt::black, 0, 10);
    EXPECT_EQ(run_layout_cache_size(), 1u) << "the full cache is dropped, then the new entry goes in";
    EXPECT_NE(a.layout->lineCount(), 0) << "layouts held elsewhere stay alive";
}

TEST(LineTextReuse, ScrollingBackLaysOutNothingAndRestoredLinesComeFromStandby)
{
    Window_with<Frame_item> w(QSize(320, 400));
    Render_state& s = w.item->state;
    s.size = QSizeF(320, 400);
    s.frame.text_area = QRectF(0, 0, 320, 400);
    set_lines(s, 0, 20);
    w.grab();
    set_lines(s, 1, 20);
    w.grab();
    // Every line seen before: both scroll positions are now laid out.
    const std::uint64_t warm = text_layouts_made();
    set_lines(s, 0, 20);
    w.grab();
    set_lines(s, 1, 20);
    w.grab();
    EXPECT_EQ(text_layouts_made(), warm) << "scrolling between laid-out positions lays out nothing";

    // Right-to-left runs bypass the cache, so only the standby slot can save a layout.
    set_lines(s, 0, 3, 1);
    w.grab();
    std::uint64_t before = text_layouts_made();
    s.frame.lines[1].runs[0].text = QStringLiteral("edited");
    ++s.generation;
    w.grab();
    EXPECT_EQ(text_layouts_made(), before + 1) << "only the edited line is laid out";
    before = text_layouts_made();
    s.frame.lines[1].runs[0].text = QStringLiteral("line 1 text");
    ++s.generation;
    w.grab();
    EXPECT_EQ(text_layouts_made(), before) << "the restored line swaps its standby build back";
    // Two edits later the first content is gone from standby.
    s.frame.lines[1].runs[0].text = QStringLiteral("edited once");
    ++s.generation;
    w.grab();
    s.frame.lines[1].runs[0].text = QStringLiteral("edited twice");
    ++s.generation;
    w.grab();
    before = text_layouts_made();
    s.frame.lines[1].runs[0].text = QStringLiteral("line 1 text");
    ++s.generation;
    w.grab();
    EXPECT_EQ(text_layouts_made(), before + 1);
}
