// Writes the preview's own skins, note guides and judge-line outlines into an
// asset folder: skin/skinSD, skin/skinDX, noteguide and background. Fails (exit
// code 1) when a picture cannot be written.

#include "EffectPainter.h"
#include "SkinPainter.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace skingen;

namespace {

// Set by save() and never cleared, so one bad picture makes the whole run end with 1 while the
// remaining pictures are still written.
bool g_failed = false;

// Writes one PNG and records a failure in g_failed instead of returning it, which lets the writers
// below be plain lists of calls.
void save(const QString& folder, const QString& name, const QImage& image)
{
    // mkpath also creates missing parents and succeeds when the folder is already there. Its
    // result is not read here: without the folder, the image.save below fails and reports the
    // path.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    // The null test comes first, so a painter that returned no picture is reported with the same
    // message as a failed write.
    if (image.isNull() || !image.save(path, "PNG")) {
        std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
        g_failed = true;
    }
}

// Ties a colour family to the part it adds to a file name. The suffix is read through
// QLatin1String, so it must stay a Latin-1 literal.
struct FamilyName {
    Family family;
    const char* suffix; // "" for the plain note
};

// Both looks go through this one list, so skinSD and skinDX end up with identical file names and
// differ just in the pixels that the painters derive from the style.
void writeSkin(const QString& folder, const SkinStyle& style)
{
    const FamilyName tapFamilies[] = { { Family::Normal, "" }, { Family::Each, "_each" }, { Family::Break, "_break" },
        { Family::Ex, "_ex" }, { Family::Mine, "_mine" } };
    for (const auto& f : tapFamilies)
        save(folder, u"tap%1.png"_s.arg(QLatin1String(f.suffix)), tapImage(style, f.family));

    for (const auto& f : tapFamilies) {
        const QString base = u"hold%1"_s.arg(QLatin1String(f.suffix));
        save(folder, base + u".png"_s, holdImage(style, f.family, 0));
        // Ex and Mine get no lit picture: the loop leaves hold_on.png, hold_each_on.png and
        // hold_break_on.png.
        if (f.family == Family::Normal || f.family == Family::Each || f.family == Family::Break)
            save(folder, base + u"_on.png"_s, holdImage(style, f.family, 1));
    }
    // A single off picture, drawn in the Normal family, rather than one per family.
    save(folder, u"hold_off.png"_s, holdImage(style, Family::Normal, 2));

    for (const auto& f : tapFamilies) {
        const QString base = u"star%1"_s.arg(QLatin1String(f.suffix));
        save(folder, base + u".png"_s, starImage(style, f.family, false));
        save(folder, base + u"_double.png"_s, starImage(style, f.family, true));
    }

    const FamilyName slideFamilies[] = { { Family::Normal, "" }, { Family::Each, "_each" },
        { Family::Break, "_break" }, { Family::Mine, "_mine" } };
    for (const auto& f : slideFamilies) {
        save(folder, u"slide%1.png"_s.arg(QLatin1String(f.suffix)), slideArrow(style, f.family));
        // Both ends count, giving eleven frames numbered 0 to 10, for example wifi_each_10.png.
        // The fan arrows in the slide catalogue carry an image_index over the same range.
        for (int frame = 0; frame <= 10; ++frame)
            save(folder, u"wifi%1_%2.png"_s.arg(QLatin1String(f.suffix)).arg(frame), wifiFrame(style, f.family, frame));
    }

    // Touch notes: the break pieces under their first name.
    const FamilyName touchFamilies[] = { { Family::Normal, "" }, { Family::Each, "_each" },
        { Family::Break, "_break" }, { Family::Mine, "_mine" } };
    for (const auto& f : touchFamilies) {
        const QString s = QLatin1String(f.suffix);
        save(folder, u"touch%1.png"_s.arg(s), touchPiece(style, f.family));
        // Break puts its family word before the part name, as in touch_break_border_2.png, while
        // the others put it last, as in touch_border_2_each.png. One pattern cannot produce both.
        if (f.family == Family::Break) {
            save(folder, u"touch_break_border_2.png"_s, touchBorder(style, f.family, 2));
            save(folder, u"touch_break_border_3.png"_s, touchBorder(style, f.family, 3));
            save(folder, u"touch_break_point.png"_s, touchPoint(style, f.family));
        } else {
            save(folder, u"touch_border_2%1.png"_s.arg(s), touchBorder(style, f.family, 2));
            save(folder, u"touch_border_3%1.png"_s.arg(s), touchBorder(style, f.family, 3));
            save(folder, u"touch_point%1.png"_s.arg(s), touchPoint(style, f.family));
        }
    }
    // The quarter number moves as well: touchhold_break_0.png has it at the end,
    // touchhold_0_mine.png before the family.
    for (int q = 0; q < 4; ++q) {
        save(folder, u"touchhold_%1.png"_s.arg(q), touchHoldPiece(style, q, false, false));
        save(folder, u"touchhold_break_%1.png"_s.arg(q), touchHoldPiece(style, q, true, false));
        save(folder, u"touchhold_%1_mine.png"_s.arg(q), touchHoldPiece(style, q, false, true));
    }
    save(folder, u"touchhold_border.png"_s, touchHoldBorder(style, false, false));
    save(folder, u"touchhold_break_border.png"_s, touchHoldBorder(style, true, false));
    save(folder, u"touchhold_border_mine.png"_s, touchHoldBorder(style, false, true));

    // Judge words, in the skin folder and again under JudgeTextSkins.
    const struct {
        const char* file;
        QString word;
        QColor colour;
    } judges[] = {
        { "judge_text_normal.png", u"PERFECT"_s, QColor(0xff, 0xe0, 0x70) },
        { "judge_text_break.png", u"PERFECT"_s, QColor(0xff, 0x9a, 0x2e) },
        { "judge_text_good.png", u"GOOD"_s, QColor(0x5c, 0xd6, 0x6e) },
        { "judge_text_great.png", u"GREAT"_s, QColor(0xff, 0x6f, 0xc0) },
        { "judge_text_perfect.png", u"PERFECT"_s, QColor(0xff, 0xe0, 0x70) },
        { "judge_text_cPerfect.png", u"CRITICAL"_s, QColor(0xff, 0xf4, 0xb0) },
        { "judge_text_miss.png", u"MISS"_s, QColor(0xb8, 0xb8, 0xc8) },
    };
    for (const auto& j : judges) {
        // Drawn once and saved twice, so the copies in the two folders come from the same pixels.
        const QImage image = judgeText(style, j.word, j.colour);
        save(folder, QString::fromLatin1(j.file), image);
        save(folder + u"/JudgeTextSkins"_s, QString::fromLatin1(j.file), image);
    }
    save(folder, u"fast.png"_s, judgeText(style, u"FAST"_s, QColor(0x4f, 0xb4, 0xff)));
    save(folder, u"late.png"_s, judgeText(style, u"LATE"_s, QColor(0xff, 0x5a, 0x5a)));

    // The 36 slide judges, in the skin folder and again under SlideOKSkins.
    const char* const pieces[6] = { "str_l", "str_r", "curv_l", "curv_r", "wifi_u", "wifi_d" };
    // The fast rows share the colour of fast.png and the late rows that of late.png, so a change
    // to one of those colours belongs in both places.
    const struct {
        const char* prefix;
        const char* suffix;
        QString word;
        QColor colour;
    } groups[] = {
        { "just", "", u"PERFECT"_s, QColor(0xff, 0xe0, 0x70) },
        { "just", "_fast_gd", u"GOOD"_s, QColor(0x4f, 0xb4, 0xff) },
        { "just", "_fast_gr", u"GREAT"_s, QColor(0x4f, 0xb4, 0xff) },
        { "just", "_late_gd", u"GOOD"_s, QColor(0xff, 0x5a, 0x5a) },
        { "just", "_late_gr", u"GREAT"_s, QColor(0xff, 0x5a, 0x5a) },
        { "miss", "", u"MISS"_s, QColor(0xb8, 0xb8, 0xc8) },
    };
    for (const auto& g : groups) {
        // p does two jobs: it picks the name from pieces and tells slideJudge which piece to draw.
        // Reordering pieces without the painter would put pictures under the wrong names.
        for (int p = 0; p < 6; ++p) {
            // The suffix follows the piece: "just", "curv_l" and "_late_gr" give
            // just_curv_l_late_gr.png, and the miss row gives names such as miss_wifi_u.png.
            const QString name = u"%1_%2%3.png"_s.arg(
                QLatin1String(g.prefix), QLatin1String(pieces[p]), QLatin1String(g.suffix));
            const QImage image = slideJudge(style, g.word, g.colour, p);
            save(folder, name, image);
            save(folder + u"/SlideOKSkins"_s, name, image);
        }
    }
}

void writeGuides(const QString& folder)
{
    save(folder, u"Normal.png"_s, guideRing(QColor(255, 255, 255, 200), 4));
    // Break gets a ring of thickness 5 where the other four use 4.
    save(folder, u"Break.png"_s, guideRing(familyColour(Family::Break), 5));
    save(folder, u"Each.png"_s, guideRing(familyColour(Family::Each), 4));
    save(folder, u"Mine.png"_s, guideRing(familyColour(Family::Mine), 4));
    save(folder, u"Slide.png"_s, guideRing(familyColour(Family::Slide), 4));
    // The index is counted from 1 in the file name and in the call to guideEachLine alike.
    for (int i = 1; i <= 4; ++i)
        save(folder, u"EachLine%1.png"_s.arg(i), guideEachLine(i));
    save(folder, u"Hold_End.png"_s, guideHoldEnd(QColor(255, 255, 255, 200)));
    save(folder, u"Hold_Each_End.png"_s, guideHoldEnd(familyColour(Family::Each)));
    save(folder, u"Hold_Break_End.png"_s, guideHoldEnd(familyColour(Family::Break)));
    save(folder, u"Hold_Mine_End.png"_s, guideHoldEnd(familyColour(Family::Mine)));
}

void writeOutlines(const QString& folder)
{
    // One picture is kept for two names, so outline_line.png and outline.png stay the same.
    const QImage line = outlineLine();
    save(folder, u"outline_line.png"_s, line);
    save(folder, u"outline.png"_s, line);
    save(folder, u"outline_point.png"_s, outlinePoint());
    save(folder, u"outline_area.png"_s, outlineArea());
    save(folder, u"outline_area_labeled.png"_s, outlineAreaLabeled());
    save(folder, u"region_labels_overlay_transparent_v3.png"_s, regionLabels());
}

// The embedded pictures: judge_effects/ and fireworks/ below `folder`.
int writeEffects(const QString& folder)
{
    const QString effects = folder + u"/judge_effects"_s;
    save(effects, u"judge_effect_tap.png"_s, judgeEffectTap(false));
    save(effects, u"judge_effect_tap_break.png"_s, judgeEffectTapBreak(false));
    save(effects, u"judge_effect_tap_break_DX.png"_s, judgeEffectTapBreak(true));
    save(effects, u"judge_effect_hold_sustain_circle.png"_s, holdSustainCircle(false));
    save(effects, u"judge_effect_hold_sustain_circle_DX.png"_s, holdSustainCircle(true));
    save(effects, u"judge_effect_touch_circle.png"_s, touchCircle());
    // Part 1 is written in one version, while part 2 also has a DX one.
    save(effects, u"judge_effect_touch_part_01.png"_s, touchPart(1, false));
    save(effects, u"judge_effect_touch_part_02.png"_s, touchPart(2, false));
    save(effects, u"judge_effect_touch_part_02_DX.png"_s, touchPart(2, true));
    save(folder + u"/fireworks/modern"_s, u"color_ball.png"_s, fireworkColorBall());
    const QString standard = folder + u"/fireworks/standard"_s;
    save(standard, u"star.png"_s, fireworkStar());
    save(standard, u"rays.png"_s, fireworkRays());
    save(standard, u"ring_mask.png"_s, fireworkRingMask());
    save(standard, u"ring_color.png"_s, fireworkRingColor());
    // Returns the exit code itself, because main leaves straight after this mode and does not
    // reach its own test of g_failed.
    return g_failed ? 1 : 0;
}

// One sheet of every picture of a folder on a dark ground, for looking at a skin.
int writeContactSheet(const QString& folder, const QString& out)
{
    // Looks at the folder itself and not below it, so the copies in JudgeTextSkins and
    // SlideOKSkins do not appear on a skin's sheet. Sorting by name keeps the layout stable
    // between runs.
    const QStringList names = QDir(folder).entryList({ u"*.png"_s }, QDir::Files, QDir::Name);
    constexpr int cell = 112;
    constexpr int columns = 15;
    // Rounds up: 31 names give (31 + 14) / 15 = 3 rows. An empty folder gives 0, which the
    // std::max below raises to 1 so that the sheet still has a height.
    const int rows = int((names.size() + columns - 1) / columns);
    QImage sheet(columns * cell, std::max(1, rows) * (cell + 14), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0x1b, 0x1c, 0x22));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(9);
    painter.setFont(font);
    painter.setPen(QColor(200, 200, 210));
    for (int i = 0; i < names.size(); ++i) {
        const QImage image(QDir(folder).filePath(names.at(i)));
        // Rows are 14 pixels taller than a cell to leave room for the name. Picture 17 sits in
        // column 2 of row 1, so its box starts at 228, 130 and measures 104 by 104.
        const QRect box((i % columns) * cell + 4, (i / columns) * (cell + 14) + 4, cell - 8, cell - 8);
        // Keeps the proportions and enlarges small pictures too: 200 by 100 becomes 104 by 52.
        const QSize fitted = image.size().scaled(box.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(box.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted), image);
        painter.drawText(QRect(box.left(), box.bottom() + 2, cell - 4, 12), Qt::AlignLeft, names.at(i));
    }
    painter.end();
    // The file format follows from the suffix of out. The result becomes the exit code directly,
    // without g_failed.
    return sheet.save(out) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin while it is
    // constructed. With offscreen the tool needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Needed for drawing text with QPainter. It takes argc by reference and removes the options Qt
    // itself understands, so the counts below are made on what is left.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: skingen ASSET_FOLDER | --effects FOLDER | --sheet FOLDER OUT.png\n");
        return 2;
    }
    // Both special modes are matched by name and exact argument count before argv[1] is taken as
    // the asset folder.
    if (argc == 3 && QByteArray(argv[1]) == "--effects")
        return writeEffects(QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && QByteArray(argv[1]) == "--sheet")
        return writeContactSheet(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    const QDir assets(QString::fromLocal8Bit(argv[1]));
    writeSkin(assets.filePath(u"skin/skinSD"_s), SkinStyle { false });
    writeSkin(assets.filePath(u"skin/skinDX"_s), SkinStyle { true });
    writeGuides(assets.filePath(u"noteguide"_s));
    writeOutlines(assets.filePath(u"background"_s));
    // Exit code 1 means that some picture failed; 2 above is kept for a missing argument.
    return g_failed ? 1 : 0;
}
