#include "Recording_collector.h"

#include <gtest/gtest.h>

using namespace Scintilla::Internal;
using vorlane::test::Painting_editor;
using vorlane::test::Recording_collector;
using vorlane::test::Report;

namespace {

bool same_rect(const Report_rect& a, const Report_rect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Logs the drawing calls a painter makes, with their rectangles.
class Logging_surface : public Surface_impl {
public:
    std::vector<std::string> calls;
    void FillRectangle(PRectangle rc, Fill fill) override
    {
        log("fill", rc);
        Surface_impl::FillRectangle(rc, fill);
    }
    void FillRectangleAligned(PRectangle rc, Fill fill) override
    {
        log("fill", rc);
        Surface_impl::FillRectangleAligned(rc, fill);
    }
    void DrawTextTransparent(PRectangle rc, const Font* f, XYPOSITION y, std::string_view t, ColourRGBA c) override
    {
        log("text:" + std::string(t), rc);
        Surface_impl::DrawTextTransparent(rc, f, y, t, c);
    }
    void DrawTextNoClip(
        PRectangle rc, const Font* f, XYPOSITION y, std::string_view t, ColourRGBA c, ColourRGBA b) override
    {
        log("text:" + std::string(t), rc);
        Surface_impl::DrawTextNoClip(rc, f, y, t, c, b);
    }
    void SetClip(PRectangle rc) override { log("clip", rc); }
    void PopClip() override { calls.push_back("pop"); }

private:
    void log(const std::string& what, PRectangle rc)
    {
        calls.push_back(what + "@" + std::to_string(rc.left) + "," + std::to_string(rc.top) + ","
            + std::to_string(rc.right) + "," + std::to_string(rc.bottom));
    }
};

std::vector<std::string> surface_calls(Painting_editor& editor, Render_collector* collector)
{
    editor.item.prepare_polish();
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    Logging_surface surface;
    surface.InitPainter(1, &painter);
    surface.set_painting_suppressed(true);
    paint_view(*editor.item.core_adapter(), surface, collector);
    return surface.calls;
}

} // namespace

TEST(TextAreaReports, TheBaseSelectionComesBeforeOrAfterItsBackgroundByPhaseMode)
{
    for (const int phases : { SC_PHASES_TWO, SC_PHASES_ONE }) {
        SCOPED_TRACE(phases);
        Painting_editor editor;
        editor.set_text("hello world");
        editor.item.send(SCI_SETPHASESDRAW, static_cast<Scintilla::uptr_t>(phases));
        editor.item.send(SCI_SETSEL, 0, 5);
        const Recording_collector r = editor.paint();
        const std::size_t selection = r.index_of("selection");
        ASSERT_NE(selection, std::string::npos);
        // The background of the same segment.
        std::size_t fill = std::string::npos;
        for (std::size_t i = 0; i < r.reports.size(); ++i)
            if (r.reports[i].op == "fill" && same_rect(r.reports[i].rect, r.reports[selection].rect))
                fill = i;
        ASSERT_NE(fill, std::string::npos);
        if (phases == SC_PHASES_TWO)
            EXPECT_LT(selection, fill);
        else
            EXPECT_GT(selection, fill);
        EXPECT_EQ(r.reports[selection].layer, 0);
        EXPECT_EQ(r.reports[selection].flag, 1) << "the main selection";
    }
}

TEST(TextAreaReports, SelectedTextKeepsItsOwnColourInTheRun)
{
    Painting_editor editor;
    editor.set_text("hello world");
    editor.item.send(SCI_STYLESETFORE, 0, 0x112233);
    editor.item.send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_SELECTION_TEXT, 0xFF0000FF);
    editor.item.send(SCI_SETPHASESDRAW, SC_PHASES_ONE);
    editor.item.send(SCI_SETSEL, 0, 5);
    const auto runs = editor.paint().of("run");
    ASSERT_EQ(runs.size(), 2u) << "the selection splits the text";
    EXPECT_EQ(runs[0].text, "hello");
    EXPECT_EQ(runs[0].colour, ColourRGBA(0x33, 0x22, 0x11));
    EXPECT_EQ(runs[1].colour, ColourRGBA(0x33, 0x22, 0x11));
}

TEST(TextAreaReports, TabsHaveNoRunButArrowsAndGuides)
{
    Painting_editor editor;
    editor.set_text("\t\tx");
    editor.item.send(SCI_SETVIEWWS, SCWS_VISIBLEALWAYS);
    editor.item.send(SCI_SETINDENTATIONGUIDES, SC_IV_REAL);
    const Recording_collector r = editor.paint();
    const auto runs = r.of("run");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "x");
    const auto marks = r.of("whitespace");
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].kind, 1);
    EXPECT_GE(r.count("guide"), 1u);
}

TEST(TextAreaReports, ControlCharactersAreReportedAsBlobs)
{
    Painting_editor editor;
    editor.set_text("a\x01"
                    "b");
    const Recording_collector r = editor.paint();
    const auto runs = r.of("run");
    ASSERT_EQ(runs.size(), 3u);
    const Report& blob = runs[1];
    EXPECT_EQ(blob.text, "SOH");
    EXPECT_EQ(blob.style, STYLE_CONTROLCHAR);
    EXPECT_EQ(blob.sub, 1) << "substituted";
    EXPECT_EQ(blob.flag, 1) << "drawn as a blob";
    const ColourRGBA background = editor.item.core_adapter()->view_style().styles[STYLE_CONTROLCHAR].back;
    EXPECT_EQ(blob.colour, background) << "the glyphs take the segment's background";
    // Its run sits two pixels inside the segment.
    EXPECT_GT(blob.rect.left, runs[0].rect.right);
}

TEST(TextAreaReports, WithoutCollectingOnlyAreasAndShapesAreReported)
{
    Painting_editor editor;
    editor.focus();
    editor.set_text("one two\n\tthree\nfour");
    editor.item.send(SCI_SETVIEWWS, SCWS_VISIBLEALWAYS);
    editor.item.send(SCI_STYLESETUNDERLINE, 0, 1);
    editor.item.send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_CARET_LINE_BACK, 0xFF00FFFF);
    editor.item.send(SCI_SETINDICATORCURRENT, 8);
    editor.item.send(SCI_INDICATORFILLRANGE, 0, 3);
    editor.item.send(SCI_SETSEL, 4, 7);
    editor.item.sends(SCI_ANNOTATIONSETTEXT, 2, "note");
    editor.item.send(SCI_ANNOTATIONSETVISIBLE, ANNOTATION_STANDARD);

    const Recording_collector all = editor.paint(true);
    const Recording_collector shapes = editor.paint(false);
    for (const char* op : { "line", "run", "whitespace", "underline", "annotation" }) {
        EXPECT_GT(all.count(op), 0u) << op;
        EXPECT_EQ(shapes.count(op), 0u) << op;
    }
    for (const char* op : { "fill", "selection", "caret", "indicator", "band", "end" })
        EXPECT_EQ(shapes.count(op), all.count(op)) << op;
    EXPECT_EQ(shapes.count("end"), 3u) << "one per text sub-line, none for the annotation";
    EXPECT_EQ(all.count("line"), 3u);
    EXPECT_GT(shapes.asked, 0);
}

TEST(TextAreaReports, CaretLineBandsByLayerAndFrame)
{
    struct Case {
        const char* name;
        int layer;
        int frame;
        int expected_layer;
        int expected_framed;
    };
    const Case cases[] = {
        { "base", SC_LAYER_BASE, 0, 0, 0 },
        { "base framed", SC_LAYER_BASE, 2, 0, 1 },
        { "under text", SC_LAYER_UNDER_TEXT, 0, 1, 0 },
        { "over text framed", SC_LAYER_OVER_TEXT, 1, 2, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Painting_editor editor;
        editor.focus();
        editor.set_text("first\nsecond\nthird");
        editor.item.send(SCI_GOTOLINE, 1);
        editor.item.send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_CARET_LINE_BACK, 0x8000FF00);
        editor.item.send(SCI_SETCARETLINELAYER, static_cast<Scintilla::uptr_t>(c.layer));
        editor.item.send(SCI_SETCARETLINEFRAME, static_cast<Scintilla::uptr_t>(c.frame));
        const Recording_collector r = editor.paint();
        const auto bands = r.of("band");
        ASSERT_EQ(bands.size(), 1u);
        EXPECT_EQ(bands[0].layer, c.expected_layer);
        EXPECT_EQ(bands[0].flag, c.expected_framed);
        EXPECT_EQ(bands[0].colour, ColourRGBA(0x00, 0xFF, 0x00, 0x80)) << "alpha as stored";
        if (c.layer == SC_LAYER_BASE && c.frame == 0) {
            const std::size_t line = r.index_of("line");
            const std::size_t second = r.index_of("line", line + 1);
            EXPECT_EQ(r.index_of("band"), second + 1) << "before anything else of its line";
        }
    }
}

TEST(TextAreaReports, CaretLineBandsNeedAnActiveCaretOrAlwaysShow)
{
    Painting_editor editor;
    editor.set_text("abc");
    editor.item.send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_CARET_LINE_BACK, 0xFF00FF00);
    EXPECT_EQ(editor.paint().count("band"), 0u);
    editor.item.send(SCI_SETCARETLINEVISIBLEALWAYS, 1);
    EXPECT_EQ(editor.paint().count("band"), 1u);
}

TEST(TextAreaReports, AWrappedCaretLineHasABandOnEverySubLine)
{
    Painting_editor editor(QSizeF(160, 200));
    editor.focus();
    editor.set_text("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii");
    editor.item.send(SCI_SETWRAPMODE, SC_WRAP_WORD);
    editor.item.send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_CARET_LINE_BACK, 0xFF00FF00);
    editor.item.send(SCI_SETCARETLINEHIGHLIGHTSUBLINE, 0);
    const Recording_collector r = editor.paint();
    const std::size_t sub_lines = r.count("line");
    ASSERT_GT(sub_lines, 1u);
    EXPECT_EQ(r.count("band"), sub_lines);
}

TEST(TextAreaReports, EachIndicatorRunIsReportedOnce)
{
    for (const bool under : { false, true }) {
        SCOPED_TRACE(under);
        Painting_editor editor;
        editor.set_text("abcdef");
        editor.item.send(SCI_INDICSETSTYLE, 9, INDIC_BOX);
        editor.item.send(SCI_INDICSETUNDER, 9, under);
        editor.item.send(SCI_INDICSETFORE, 9, 0x0000FF);
        editor.item.send(SCI_SETINDICATORCURRENT, 9);
        editor.item.send(SCI_INDICATORFILLRANGE, 1, 3);
        const Recording_collector r = editor.paint();
        const auto indicators = r.of("indicator");
        ASSERT_EQ(indicators.size(), 1u);
        EXPECT_EQ(indicators[0].line, 9);
        EXPECT_EQ(indicators[0].style, INDIC_BOX);
        EXPECT_EQ(indicators[0].flag, under ? 1 : 0);
        EXPECT_EQ(indicators[0].colour, ColourRGBA(0xFF, 0, 0));
    }
}

TEST(TextAreaReports, AnnotationLinesAreOneRecordEachOutsideTheLineBrackets)
{
    Painting_editor editor;
    editor.set_text("text\nmore");
    editor.item.sends(SCI_ANNOTATIONSETTEXT, 0, "first\nsecond\nthird");
    editor.item.send(SCI_ANNOTATIONSETVISIBLE, ANNOTATION_BOXED);
    const Recording_collector r = editor.paint();
    const auto annotations = r.of("annotation");
    ASSERT_EQ(annotations.size(), 3u);
    const char* texts[] = { "first", "second", "third" };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(annotations[static_cast<std::size_t>(i)].text, texts[i]);
        EXPECT_EQ(annotations[static_cast<std::size_t>(i)].sub, i);
        EXPECT_EQ(annotations[static_cast<std::size_t>(i)].line, 0);
        EXPECT_EQ(annotations[static_cast<std::size_t>(i)].flag, 1) << "boxed";
    }
    EXPECT_EQ(r.count("line"), 2u);
    // Between the first line's end and the second line's start.
    EXPECT_GT(r.index_of("annotation"), r.index_of("end"));
    EXPECT_LT(r.index_of("annotation"), r.index_of("line", r.index_of("end")));
}

TEST(TextAreaReports, FoldTextComesBeforeTheEndOfLineAnnotation)
{
    Painting_editor editor;
    editor.set_text("header\nbody\nafter");
    editor.item.send(SCI_SETFOLDLEVEL, 0, SC_FOLDLEVELBASE | SC_FOLDLEVELHEADERFLAG);
    editor.item.send(SCI_SETFOLDLEVEL, 1, SC_FOLDLEVELBASE + 1);
    editor.item.send(SCI_SETFOLDLEVEL, 2, SC_FOLDLEVELBASE);
    editor.item.send(SCI_FOLDDISPLAYTEXTSETSTYLE, SC_FOLDDISPLAYTEXT_BOXED);
    editor.item.sends(SCI_TOGGLEFOLDSHOWTEXT, 0, "...");
    editor.item.sends(SCI_EOLANNOTATIONSETTEXT, 0, "note");
    editor.item.send(SCI_EOLANNOTATIONSETVISIBLE, EOLANNOTATION_STANDARD);
    const Recording_collector r = editor.paint();
    const auto folds = r.of("fold");
    const auto eols = r.of("eol");
    ASSERT_EQ(folds.size(), 1u);
    ASSERT_EQ(eols.size(), 1u);
    EXPECT_LT(r.index_of("fold"), r.index_of("eol"));
    EXPECT_EQ(folds[0].text, "...");
    EXPECT_EQ(folds[0].style, STYLE_FOLDDISPLAYTEXT);
    EXPECT_EQ(folds[0].flag, 1) << "boxed";
    EXPECT_EQ(eols[0].text, "note");
    EXPECT_GT(eols[0].rect.left, folds[0].rect.right) << "one average character apart";
    EXPECT_EQ(r.count("line"), 2u) << "the folded body is hidden";
}

TEST(TextAreaReports, ANullCollectorLeavesTheSurfaceCallsAsTheyWere)
{
    Painting_editor editor;
    editor.focus();
    editor.set_text("alpha beta\n\tgamma\n");
    editor.item.send(SCI_SETSEL, 2, 8);
    editor.item.send(SCI_SETVIEWWS, SCWS_VISIBLEALWAYS);
    Recording_collector recorder;
    EXPECT_EQ(surface_calls(editor, nullptr), surface_calls(editor, &recorder));

    // Multiple phases (set on the painter itself: the editor takes them as two)
    // are painted phase by phase over the whole view without a collector, and
    // in one pass with one.
    editor.item.core_adapter()->edit_view().phasesDraw = Scintilla::PhasesDraw::Multiple;
    const int line_height = static_cast<int>(editor.item.send(SCI_TEXTHEIGHT, 0));
    auto first_text = [](const std::vector<std::string>& calls) {
        return std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("text:", 0) == 0; })
            - calls.begin();
    };
    // The first fill on the second line.
    auto second_line_fill = [line_height](const std::vector<std::string>& calls) {
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].rfind("fill@", 0) != 0)
                continue;
            const std::string rest = calls[i].substr(calls[i].find(',') + 1);
            if (std::stod(rest) >= line_height)
                return static_cast<std::ptrdiff_t>(i);
        }
        return std::ptrdiff_t(-1);
    };
    const std::vector<std::string> phased = surface_calls(editor, nullptr);
    EXPECT_GT(first_text(phased), second_line_fill(phased)) << "backgrounds of every line before any text";
    const std::vector<std::string> one_pass = surface_calls(editor, &recorder);
    EXPECT_LT(first_text(one_pass), second_line_fill(one_pass)) << "line by line";
    Recording_collector counted;
    surface_calls(editor, &counted);
    EXPECT_EQ(counted.count("line"), 3u) << "each line reported once";
    EXPECT_EQ(counted.count("caret"), 1u);
}
