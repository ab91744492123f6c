/*
 * Checks the reports made while the text area is painted: text runs, backgrounds, selections,
 * caret line, indicators, annotations, fold text and line ends. A typical test sets up a
 * `Painting_editor` by messages, paints into a `Recording_collector` and compares fields and
 * indexes of the reports, the index being the paint order. `surface_calls` gives a second view, a
 * log of drawing calls, used to compare painting with and without a collector and to find text
 * that is drawn but not reported. Colours go in as Scintilla integers with red in the lowest byte
 * and are compared as `ColourRGBA`.
 */
#include "Recording_collector.h"

#include "ILexer.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Scintilla::Internal;
using vorlane::test::Painting_editor;
using vorlane::test::Recording_collector;
using vorlane::test::Report;

namespace {

// Compares without a tolerance, so it suits two reports made from the same box, not values rounded
// on different paths.
bool same_rect(const Report_rect& a, const Report_rect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Logs the drawing calls a painter makes, with their rectangles.
class Logging_surface : public Surface_impl {
public:
    std::vector<std::string> calls;
    // Both fill methods log the same word, so a test does not depend on which of them the painter
    // picks.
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
    // Clips are logged but not passed on to the base class. `PopClip` does the same, so the base
    // sees neither half of a pair.
    void SetClip(PRectangle rc) override { log("clip", rc); }
    void PopClip() override { calls.push_back("pop"); }

private:
    void log(const std::string& what, PRectangle rc)
    {
        calls.push_back(what + "@" + std::to_string(rc.left) + "," + std::to_string(rc.top) + ","
            + std::to_string(rc.right) + "," + std::to_string(rc.bottom));
    }
};

// Prepares the item and paints it once into a fresh log. `collector` may be null, which paints
// without reports.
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
        // There is no break, so the last fill with exactly the selection's rectangle counts.
        // Comparing rectangles leaves out fills of other segments and of the area behind the text.
        for (std::size_t i = 0; i < r.reports.size(); ++i)
            if (r.reports[i].op == "fill" && same_rect(r.reports[i].rect, r.reports[selection].rect))
                fill = i;
        ASSERT_NE(fill, std::string::npos);
        // With two phases the selection is reported ahead of the segment's background, with one
        // phase after it.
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
    // Red is the low byte: 0x112233 is red 0x33, green 0x22, blue 0x11, which is the colour
    // expected of both runs below.
    editor.item.send(SCI_STYLESETFORE, 0, 0x112233);
    // Opaque red for selected text. It must not turn up in the runs, as a run carries the colour
    // of its style even where it is selected.
    editor.item.send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_SELECTION_TEXT, 0xFF0000FF);
    editor.item.send(SCI_SETPHASESDRAW, SC_PHASES_ONE);
    editor.item.send(SCI_SETSEL, 0, 5);
    const auto runs = editor.paint().of("run");
    // Selecting 0 to 5 cuts the text into "hello" and " world".
    ASSERT_EQ(runs.size(), 2u) << "the selection splits the text";
    EXPECT_EQ(runs[0].text, "hello");
    EXPECT_EQ(runs[0].colour, ColourRGBA(0x33, 0x22, 0x11));
    EXPECT_EQ(runs[1].colour, ColourRGBA(0x33, 0x22, 0x11));
}

// On a translucent layer each selected range inside a line is one record of
// that layer over its own characters, under the line's text on the
// under-text layer and over it on the over-text layer; the base layer has
// no translucent records.
TEST(TextAreaReports, EachSelectedRangeOfALineIsRecordedOnTheTranslucentLayer)
{
    const ColourRGBA selection(0x40, 0x80, 0xC0, 0x60);
    for (const int layer : { SC_LAYER_BASE, SC_LAYER_UNDER_TEXT, SC_LAYER_OVER_TEXT }) {
        SCOPED_TRACE(testing::Message() << "layer " << layer);
        Painting_editor editor;
        editor.focus();
        editor.set_text("abcdef ghij\nkl");
        editor.item.send(SCI_SETSELECTIONLAYER, static_cast<Scintilla::uptr_t>(layer));
        // Read from the top byte down: alpha 0x60, blue 0xC0, green 0x80, red 0x40, the same
        // colour as `selection`.
        editor.item.send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_SELECTION_BACK, 0x60C08040);
        editor.item.send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_SELECTION_ADDITIONAL_BACK, 0x60C08040);
        editor.item.send(SCI_SETMULTIPLESELECTION, 1);
        // The caret comes first and the anchor second, so this selects 1 to 3 and the next message
        // adds 5 to 8.
        editor.item.send(SCI_SETSELECTION, 3, 1);
        editor.item.send(SCI_ADDSELECTION, 8, 5);
        // An added selection becomes the main one; this hands the role back to the first, which
        // the `main` column of `ranges` expects.
        editor.item.send(SCI_SETMAINSELECTION, 0);
        const Recording_collector r = editor.paint();
        const auto x = [&](int position) {
            return static_cast<float>(editor.item.send(SCI_POINTXFROMPOSITION, 0, position));
        };
        // Indexes are kept instead of copies because the records are compared with the runs by
        // position further down.
        std::vector<std::size_t> records;
        for (std::size_t i = 0; i < r.reports.size(); ++i)
            if (r.reports[i].op == "selection" && r.reports[i].layer != SC_LAYER_BASE)
                records.push_back(i);
        // On the base layer the selection is reported with layer 0, which the filter above drops,
        // so there is nothing further to compare.
        if (layer == SC_LAYER_BASE) {
            EXPECT_TRUE(records.empty());
            continue;
        }
        ASSERT_EQ(records.size(), 2u);
        const struct {
            int from, to, main;
        } ranges[] = { { 1, 3, 1 }, { 5, 8, 0 } };
        for (std::size_t k = 0; k < 2; ++k) {
            const Report& record = r.reports[records[k]];
            EXPECT_EQ(record.layer, layer);
            // The core answers positions in whole pixels.
            EXPECT_NEAR(record.rect.left, x(ranges[k].from), 1.0) << k;
            EXPECT_NEAR(record.rect.right, x(ranges[k].to), 1.0) << k;
            EXPECT_EQ(record.rect.top, 0.0f) << k;
            EXPECT_EQ(record.flag, ranges[k].main) << k;
            EXPECT_EQ(record.colour, selection) << k;
        }
        // Finds the first and last run of the first line. The scan stops at the first "end",
        // otherwise the run of "kl" on the second line would count as well. If there is no run at
        // all, the index is npos, the loop does not start and the assertion below stops the test.
        const std::size_t first_run = r.index_of("run");
        std::size_t last_run = first_run;
        for (std::size_t i = first_run; i < r.reports.size() && r.reports[i].op != "end"; ++i)
            if (r.reports[i].op == "run")
                last_run = i;
        ASSERT_NE(first_run, std::string::npos);
        // The strictest pair is compared in each case: the later record against the first run when
        // under the text, the earlier record against the last run when over it.
        if (layer == SC_LAYER_UNDER_TEXT)
            EXPECT_LT(records[1], first_run) << "under the line's text";
        else
            EXPECT_GT(records[0], last_run) << "over the line's text";
    }
}

TEST(TextAreaReports, TabsHaveNoRunButArrowsAndGuides)
{
    Painting_editor editor;
    editor.set_text("\t\tx");
    editor.item.send(SCI_SETVIEWWS, SCWS_VISIBLEALWAYS);
    editor.item.send(SCI_SETINDENTATIONGUIDES, SC_IV_REAL);
    const Recording_collector r = editor.paint();
    const auto runs = r.of("run");
    // Only "x" makes a run; each of the two tabs appears as a whitespace mark instead.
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
    // The literal is split because a hex escape takes every hex digit that follows: written as one
    // piece, `\x01b` would be the single character 0x1B.
    editor.set_text("a\x01"
                    "b");
    const Recording_collector r = editor.paint();
    // The control character breaks the text into three runs: "a", the blob and "b".
    const auto runs = r.of("run");
    ASSERT_EQ(runs.size(), 3u);
    const Report& blob = runs[1];
    EXPECT_EQ(blob.text, "SOH");
    EXPECT_EQ(blob.style, STYLE_CONTROLCHAR);
    EXPECT_EQ(blob.sub, 1) << "substituted";
    EXPECT_EQ(blob.flag, 1) << "drawn as a blob";
    // A blob is a filled shape with its letters cut out of it, so the reported colour is the
    // style's back colour and not its fore colour.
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
    // The settings from here on provoke each kind of report at least once: arrows and dots,
    // underlines, a caret line band, an indicator on "one", a selection on "two" and an annotation
    // below the last line.
    editor.item.send(SCI_SETVIEWWS, SCWS_VISIBLEALWAYS);
    editor.item.send(SCI_STYLESETUNDERLINE, 0, 1);
    editor.item.send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_CARET_LINE_BACK, 0xFF00FFFF);
    editor.item.send(SCI_SETINDICATORCURRENT, 8);
    editor.item.send(SCI_INDICATORFILLRANGE, 0, 3);
    editor.item.send(SCI_SETSEL, 4, 7);
    editor.item.sends(SCI_ANNOTATIONSETTEXT, 2, "note");
    editor.item.send(SCI_ANNOTATIONSETVISIBLE, ANNOTATION_STANDARD);

    const Recording_collector all = editor.paint(true);
    // The same editor is painted again with nothing changed in between, so a difference in counts
    // comes from the collector's answer alone.
    const Recording_collector shapes = editor.paint(false);
    for (const char* op : { "line", "run", "whitespace", "underline", "annotation" }) {
        // Asking for more than zero in the full paint gives the zero in the next line a meaning:
        // the content was there and was held back.
        EXPECT_GT(all.count(op), 0u) << op;
        EXPECT_EQ(shapes.count(op), 0u) << op;
    }
    // "end" is still reported although "line" is not, so a collector without content sees line
    // ends that have no matching start.
    for (const char* op : { "fill", "selection", "caret", "indicator", "band", "end" })
        EXPECT_EQ(shapes.count(op), all.count(op)) << op;
    EXPECT_EQ(shapes.count("end"), 3u) << "one per text sub-line, none for the annotation";
    EXPECT_EQ(all.count("line"), 3u);
    EXPECT_GT(shapes.asked, 0);
}

TEST(TextAreaReports, CaretLineBandsByLayerAndFrame)
{
    // One combination of layer and frame width with the layer and framed flag expected in the
    // report. Any non-zero frame width gives 1: the cases use widths 1 and 2.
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
        // Lines count from 0, so the caret goes to "second".
        editor.item.send(SCI_GOTOLINE, 1);
        // Alpha 0x80, blue 0, green 0xFF, red 0. The half-transparent alpha must come through on
        // every layer, the base layer included.
        editor.item.send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_CARET_LINE_BACK, 0x8000FF00);
        editor.item.send(SCI_SETCARETLINELAYER, static_cast<Scintilla::uptr_t>(c.layer));
        editor.item.send(SCI_SETCARETLINEFRAME, static_cast<Scintilla::uptr_t>(c.frame));
        const Recording_collector r = editor.paint();
        const auto bands = r.of("band");
        // A framed band is still one report, not one per edge.
        ASSERT_EQ(bands.size(), 1u);
        EXPECT_EQ(bands[0].layer, c.expected_layer);
        EXPECT_EQ(bands[0].flag, c.expected_framed);
        EXPECT_EQ(bands[0].colour, ColourRGBA(0x00, 0xFF, 0x00, 0x80)) << "alpha as stored";
        if (c.layer == SC_LAYER_BASE && c.frame == 0) {
            // The caret is on the second line, so the search starts behind the first "line" and
            // the band is expected directly after the next one. The check covers only the unframed
            // base band, which lies under everything else on its line.
            const std::size_t line = r.index_of("line");
            const std::size_t second = r.index_of("line", line + 1);
            EXPECT_EQ(r.index_of("band"), second + 1) << "before anything else of its line";
        }
    }
}

TEST(TextAreaReports, CaretLineBandsNeedAnActiveCaretOrAlwaysShow)
{
    Painting_editor editor;
    // The editor is not given focus here, so its caret is inactive and the first paint has no
    // band.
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
    // Turns off the mode that highlights only the row holding the caret, so the band covers each
    // wrapped row.
    editor.item.send(SCI_SETCARETLINEHIGHLIGHTSUBLINE, 0);
    const Recording_collector r = editor.paint();
    const std::size_t sub_lines = r.count("line");
    ASSERT_GT(sub_lines, 1u);
    // The text is a single document line, so every "line" report is one of its rows and the counts
    // must match.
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
        // Takes a start and a length, so 1 and 3 cover "bcd" and leave plain text on both sides.
        editor.item.send(SCI_INDICATORFILLRANGE, 1, 3);
        const Recording_collector r = editor.paint();
        const auto indicators = r.of("indicator");
        ASSERT_EQ(indicators.size(), 1u);
        // For an "indicator" record `line` holds the indicator number.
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
        // `sub` is the row within the annotation, counted from 0, while `line` stays at the
        // document line that owns it.
        EXPECT_EQ(annotations[static_cast<std::size_t>(i)].sub, i);
        EXPECT_EQ(annotations[static_cast<std::size_t>(i)].line, 0);
        EXPECT_EQ(annotations[static_cast<std::size_t>(i)].flag, 1) << "boxed";
    }
    // Annotation rows bring no "line" of their own: only the two text lines do.
    EXPECT_EQ(r.count("line"), 2u);
    // Between the first line's end and the second line's start.
    EXPECT_GT(r.index_of("annotation"), r.index_of("end"));
    // The search for "line" starts at the first "end", so it finds the start of the second line
    // and not of the first.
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
    // Fold text and annotation follow the same line, so their boxes must not overlap: the
    // annotation starts to the right of where the fold box ends.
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
    // Paints the same state twice and compares the logs entry by entry, so an added, missing,
    // moved or reordered drawing call fails the test.
    EXPECT_EQ(surface_calls(editor, nullptr), surface_calls(editor, &recorder));

    // Multiple phases (set on the painter itself: the editor takes them as two)
    // are painted phase by phase over the whole view without a collector, and
    // in one pass with one.
    editor.item.core_adapter()->edit_view().phasesDraw = Scintilla::PhasesDraw::Multiple;
    const int line_height = static_cast<int>(editor.item.send(SCI_TEXTHEIGHT, 0));
    auto first_text = [](const std::vector<std::string>& calls) {
        // `rfind` with position 0 looks only at the start of the entry, which makes it a prefix
        // test.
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
    // Phase by phase, the second line already has its background when the first text is drawn, so
    // the text has the higher index.
    EXPECT_GT(first_text(phased), second_line_fill(phased)) << "backgrounds of every line before any text";
    const std::vector<std::string> one_pass = surface_calls(editor, &recorder);
    EXPECT_LT(first_text(one_pass), second_line_fill(one_pass)) << "line by line";
    // A fresh collector is needed, as `recorder` already holds the reports of earlier paints and
    // would count lines several times.
    Recording_collector counted;
    surface_calls(editor, &counted);
    // The text ends with a line feed, so an empty third line follows the two visible ones.
    EXPECT_EQ(counted.count("line"), 3u) << "each line reported once";
    EXPECT_EQ(counted.count("caret"), 1u);
}

namespace {

// The fills and selections of the first line from its line end rightwards, in
// report order: "F" for a fill, "S" for a selection, then the layer.
struct Line_end_reports {
    std::vector<Report> reports;
    std::string kinds() const
    {
        std::string out;
        // An op other than "fill" becomes "S", which holds because `line_end_reports` lets only
        // fills and selections through. The blank is added from the second entry on, giving for
        // example "F0 S1 F0".
        for (const Report& r : reports)
            out += std::string(out.empty() ? "" : " ") + (r.op == "fill" ? "F" : "S") + std::to_string(r.layer);
        return out;
    }
};

Line_end_reports line_end_reports(const Recording_collector& r, double line_end, double top)
{
    Line_end_reports found;
    // Tops must match exactly, while the left edge has one pixel of slack because the core answers
    // positions in whole pixels: with an answer of 21, a box that starts at 20.6 is still kept.
    for (const Report& report : r.reports)
        if ((report.op == "fill" || report.op == "selection") && report.rect.top == top
            && report.rect.left > line_end - 1)
            found.reports.push_back(report);
    return found;
}

// Declares Unicode line ends and styles everything 0: with it, NEL, LS and PS end lines.
class Unicode_line_end_lexer : public Scintilla::ILexer5 {
public:
    int SCI_METHOD Version() const override { return Scintilla::lvRelease5; }
    // Does nothing because the lexer is a local variable of the test, so there is no heap object
    // to delete.
    void SCI_METHOD Release() override { }
    const char* SCI_METHOD PropertyNames() override { return ""; }
    int SCI_METHOD PropertyType(const char*) override { return 0; }
    const char* SCI_METHOD DescribeProperty(const char*) override { return ""; }
    // -1 tells Scintilla that the change needs no new lexing.
    Sci_Position SCI_METHOD PropertySet(const char*, const char*) override { return -1; }
    const char* SCI_METHOD DescribeWordListSets() override { return ""; }
    Sci_Position SCI_METHOD WordListSet(int, const char*) override { return -1; }
    void SCI_METHOD Lex(Sci_PositionU start, Sci_Position length, int, Scintilla::IDocument* document) override
    {
        // Styling has to be started at `start` before `SetStyleFor` writes, as that call continues
        // from the current styling position.
        document->StartStyling(static_cast<Sci_Position>(start));
        document->SetStyleFor(length, 0);
    }
    void SCI_METHOD Fold(Sci_PositionU, Sci_Position, int, Scintilla::IDocument*) override { }
    void* SCI_METHOD PrivateCall(int, void*) override { return nullptr; }
    // One of two conditions for Unicode line ends; the other is the set of types allowed by
    // message on the editor.
    int SCI_METHOD LineEndTypesSupported() override { return SC_LINE_END_TYPE_UNICODE; }
    int SCI_METHOD AllocateSubStyles(int, int) override { return -1; }
    int SCI_METHOD SubStylesStart(int) override { return -1; }
    int SCI_METHOD SubStylesLength(int) override { return 0; }
    int SCI_METHOD StyleFromSubStyle(int style) override { return style; }
    int SCI_METHOD PrimaryStyleFromStyle(int style) override { return style; }
    void SCI_METHOD FreeSubStyles() override { }
    void SCI_METHOD SetIdentifiers(int, const char*) override { }
    int SCI_METHOD DistanceToSecondaryStyles() override { return 0; }
    const char* SCI_METHOD GetSubStyleBases() override { return ""; }
    int SCI_METHOD NamedStyles() override { return 0; }
    const char* SCI_METHOD NameOfStyle(int) override { return ""; }
    const char* SCI_METHOD TagsOfStyle(int) override { return ""; }
    const char* SCI_METHOD DescriptionOfStyle(int) override { return ""; }
    const char* SCI_METHOD GetName() override { return "unicode_line_ends"; }
    int SCI_METHOD GetIdentifier() override { return 0; }
    const char* SCI_METHOD PropertyGet(const char*) override { return ""; }
};

} // namespace

// A selection across the first line's end: on the base layer the end-of-line
// area is reported as an opaque selection; on a translucent layer as its
// background and then the selection with its alpha. Shown line-end characters
// come first, each as a box of its own. Filling to the line end paints the
// remainder in the selection colour too, always as a fill.
TEST(TextAreaReports, ALineEndInASelectionOnEachLayer)
{
    struct Case {
        int layer;
        bool view_eol;
        bool fill_to_end;
        // In "F0 S1 F0 S1 F0" the first pair is the line-end box with the selection over it, the
        // second pair the end-of-line area, and the last fill the remainder. In "F0 S1 F0 F1" the
        // remainder has its background first and then a layer 1 fill in the selection colour.
        const char* kinds; // line-end box, end-of-line area, remainder
    };
    const Case cases[] = {
        { SC_LAYER_BASE, false, false, "S0 F0" },
        { SC_LAYER_UNDER_TEXT, false, false, "F0 S1 F0" },
        { SC_LAYER_OVER_TEXT, false, false, "F0 S2 F0" },
        { SC_LAYER_BASE, true, false, "S0 S0 F0" },
        { SC_LAYER_UNDER_TEXT, true, false, "F0 S1 F0 S1 F0" },
        { SC_LAYER_OVER_TEXT, true, false, "F0 S2 F0 S2 F0" },
        { SC_LAYER_BASE, false, true, "S0 F0" },
        { SC_LAYER_UNDER_TEXT, false, true, "F0 S1 F0 F1" },
        { SC_LAYER_OVER_TEXT, false, true, "F0 S2 F0 F2" },
    };
    const ColourRGBA selection(0x40, 0x80, 0xC0, 0x60);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layer " << c.layer << (c.view_eol ? ", line ends shown" : "")
                                        << (c.fill_to_end ? ", filled to the line end" : ""));
        Painting_editor editor;
        editor.focus();
        editor.set_text("ab\ncd");
        editor.item.send(SCI_SETSELECTIONLAYER, static_cast<Scintilla::uptr_t>(c.layer));
        editor.item.send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_SELECTION_BACK, 0x60C08040);
        editor.item.send(SCI_SETVIEWEOL, c.view_eol);
        editor.item.send(SCI_SETSELEOLFILLED, c.fill_to_end);
        // Positions 1 to 4 cover "b", the line feed at 2 and "c", so the first line's end lies
        // inside the selection and the last line's does not.
        editor.item.send(SCI_SETSEL, 1, 4);
        // Position 2 is behind "ab", where the line-end boxes begin.
        const double line_end = static_cast<double>(editor.item.send(SCI_POINTXFROMPOSITION, 0, 2));
        const Recording_collector r = editor.paint();
        const Line_end_reports found = line_end_reports(r, line_end, 0);
        ASSERT_EQ(found.kinds(), c.kinds);
        for (const Report& report : found.reports) {
            if (report.op == "selection") {
                EXPECT_EQ(report.flag, 1) << "the main selection";
                // Nothing is blended on the base layer, so its selection is reported with full
                // alpha; the translucent layers keep alpha 0x60.
                EXPECT_EQ(report.colour, c.layer == SC_LAYER_BASE ? selection.Opaque() : selection);
            }
        }
        // Each report starts where the one before it ended, or on the same box.
        for (std::size_t i = 1; i < found.reports.size(); ++i) {
            const Report_rect& before = found.reports[i - 1].rect;
            const Report_rect& now = found.reports[i].rect;
            EXPECT_TRUE(same_rect(before, now) || now.left == before.right) << i;
        }
        // The list cannot be empty here, as every expected string has at least two entries and the
        // assertion above has matched it.
        const Report& remainder = found.reports.back();
        ASSERT_FALSE(r.of("line").empty());
        EXPECT_EQ(remainder.rect.right, r.of("line")[0].rect.right) << "to the line's right edge";
        // The remainder takes the selection colour only when filling to the line end is on, and
        // even then as a "fill", which is why the loop over selections above does not check it.
        if (c.fill_to_end) {
            EXPECT_EQ(remainder.colour, c.layer == SC_LAYER_BASE ? selection.Opaque() : selection);
        } else {
            EXPECT_EQ(remainder.colour, editor.item.core_adapter()->view_style().styles[STYLE_DEFAULT].back);
        }

        // The last line's end is never reported as selected.
        editor.item.send(SCI_SELECTALL);
        const double last_end = static_cast<double>(editor.item.send(SCI_POINTXFROMPOSITION, 0, 5));
        // The top is asked for as well because position 5 is on the second line, and the filter
        // takes reports of one row only.
        const double last_top = static_cast<double>(editor.item.send(SCI_POINTYFROMPOSITION, 0, 5));
        const Line_end_reports last = line_end_reports(editor.paint(), last_end, last_top);
        EXPECT_EQ(last.kinds(), "F0 F0") << "the end-of-line area and the remainder, unselected";
    }
}

// A line ended by a character of bytes 0x80 and more that has no representation
// shows its lead byte as a box "x" and two upper-case hex digits, on the
// surface only: the report is the box's background, and no run.
TEST(TextAreaReports, HighBytesAtALineEndAreBoxesWithoutRuns)
{
    // Declared before the editor and so destroyed after it: even if an assertion leaves the test
    // early, the editor does not outlive the lexer it points to.
    Unicode_line_end_lexer lexer;
    Painting_editor editor;
    editor.item.send(SCI_SETILEXER, 0, reinterpret_cast<Scintilla::sptr_t>(&lexer));
    editor.item.send(SCI_SETLINEENDTYPESALLOWED, SC_LINE_END_TYPE_UNICODE);
    // The active types are those both allowed and supported by the lexer, so this confirms that
    // the two steps above worked together.
    ASSERT_EQ(editor.item.send(SCI_GETLINEENDTYPESACTIVE), SC_LINE_END_TYPE_UNICODE);
    // Scintilla shows NEL by a name by default. Removing that representation leaves the bytes to
    // be shown as hex; the argument is the character in UTF-8, C2 85.
    editor.item.send(SCI_CLEARREPRESENTATION, reinterpret_cast<Scintilla::uptr_t>("\xC2\x85"));
    editor.item.send(SCI_SETVIEWEOL, 1);
    // The literal is split after `\x85` because "c" and "d" are hex digits and would be read as
    // part of the escape.
    editor.set_text("ab\xC2\x85"
                    "cd");
    ASSERT_EQ(editor.item.send(SCI_GETLINECOUNT), 2) << "NEL ends the first line";
    const double line_end = static_cast<double>(editor.item.send(SCI_POINTXFROMPOSITION, 0, 2));
    Recording_collector r = editor.paint();
    const Line_end_reports found = line_end_reports(r, line_end, 0);
    // The lead byte's box spans the whole character; the second byte's box has
    // no width, so it reports nothing.
    ASSERT_EQ(found.kinds(), "F0 F0 F0") << "the box, the end-of-line area and the remainder";
    EXPECT_NEAR(found.reports[0].rect.left, line_end, 1.0);
    EXPECT_GT(found.reports[0].rect.right, found.reports[0].rect.left);
    EXPECT_EQ(found.reports[1].rect.left, found.reports[0].rect.right);
    // Neither byte may show up in a run, since the boxes are drawn without one.
    for (const Report& run : r.of("run")) {
        EXPECT_EQ(run.text.find("xC2"), std::string::npos);
        EXPECT_EQ(run.text.find("x85"), std::string::npos);
    }
    Recording_collector again;
    const std::vector<std::string> calls = surface_calls(editor, &again);
    // The "@" that ends the text in a log entry is part of the prefix, so only a text of exactly
    // `xC2` matches.
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("text:xC2@", 0) == 0; }))
        << "drawn on the surface";
    // Detaches the lexer while both objects still exist, so the editor does not keep a pointer to
    // a local variable.
    editor.item.send(SCI_SETILEXER, 0, 0);
}

// The direction class of each run, only with bidirectional display on (the
// editor's documents are always UTF-8). The editor keeps the display left to
// right, so the flag is set on the core for the one paint.
TEST(TextAreaReports, RunsCarryTheirDirectionOnlyWithBidirectionalDisplay)
{
    struct Case {
        bool bidirectional;
        std::vector<int> directions;
    };
    const Case cases[] = {
        { false, { 0, 0, 0 } },
        { true, { 0, 1, 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bidirectional ? "on" : "off");
        Painting_editor editor;
        ASSERT_EQ(editor.item.send(SCI_GETCODEPAGE), SC_CP_UTF8);
        // Latin, Hebrew, then Latin and Hebrew mixed, each in a style of its own;
        // the caret on a line below the view.
        std::string text = "abc \xD7\xA9\xD7\x9C"
                           "x\xD7\x90";
        // Forty more lines reach beyond the 200 pixel high view, so the caret at the end of the
        // text is on a line that is not painted.
        for (int i = 0; i < 40; ++i)
            text += "\nline";
        editor.set_text(text.c_str());
        editor.item.send(SCI_SETEMPTYSELECTION, text.size());
        // Puts the first line at the top, because the runs of interest must be the first ones
        // reported.
        editor.item.send(SCI_SETFIRSTVISIBLELINE, 0);
        editor.item.send(SCI_STARTSTYLING, 0);
        // The lengths are in bytes: "abc " is 4, two Hebrew letters are 4, and "x" with one Hebrew
        // letter is 3, together 11. The text has 11 + 40 * 5 = 211 bytes, so the last call styles
        // the remaining 200. A change of style starts a new run, which keeps the three pieces
        // apart.
        editor.item.send(SCI_SETSTYLING, 4, 0);
        editor.item.send(SCI_SETSTYLING, 4, 1);
        editor.item.send(SCI_SETSTYLING, 3, 2);
        editor.item.send(SCI_SETSTYLING, static_cast<Scintilla::uptr_t>(text.size() - 11), 0);
        editor.item.prepare_polish();
        auto& core = *editor.item.core_adapter();
        // Set after `prepare_polish` and directly before the paint. `editor.paint()` prepares and
        // paints in one call and leaves no place for this, so the steps are written out here.
        core.bidirectional = c.bidirectional ? Scintilla::Bidirectional::L2R : Scintilla::Bidirectional::Disabled;
        Recording_collector r;
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        Surface_impl surface;
        surface.InitPainter(1, &painter);
        surface.set_painting_suppressed(true);
        paint_view(core, surface, &r);
        // Put back at once, so the flag covers this one paint and nothing the editor does later.
        core.bidirectional = Scintilla::Bidirectional::Disabled;
        std::vector<int> directions;
        for (const Report& run : r.of("run"))
            if (directions.size() < 3)
                directions.push_back(run.kind);
        EXPECT_EQ(directions, c.directions);
    }
}
