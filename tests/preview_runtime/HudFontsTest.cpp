/*
 * Checks the fonts and time codes of the HUD: area ids, timestamp formatting, registration of font
 * files, the built-in faces and the choice of a font per area. The tests that need a real font
 * file ask fontconfig for DejaVu Sans Mono and skip themselves when it is not installed. Warnings
 * are counted by reading the log lines through a RuntimeLogProbe, which is created before the
 * first font call that may log.
 */
#include "preview/runtime/hud/HudFonts.h"
#include "RuntimeLogProbe.h"
#include "app/ui/assets/AssetPaths.h"
#include "preview/runtime/hud/BuiltInFonts.h"

#include <QDateTime>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

using namespace vorlane;
using namespace vorlane::preview;
using namespace Qt::StringLiterals;

namespace {

// Initialised before main() runs, so the call is made before any test can log.
const QString kLogPath = test::routeRuntimeLogToTestFile();

// The system's DejaVu Sans Mono, as the HUD tests pin every area to it.
QString dejaVuMono()
{
    QProcess fc;
    fc.start(u"fc-match"_s, { u"-f"_s, u"%{file}"_s, u"DejaVu Sans Mono"_s });
    // This also fails when fc-match cannot be started. The empty path then makes the callers skip.
    if (!fc.waitForFinished(10000))
        return QString();
    const QString path = QString::fromLocal8Bit(fc.readAllStandardOutput()).trimmed();
    // fc-match names the closest font even if the wanted one is absent, so the file name has to be
    // checked.
    return path.endsWith(u"DejaVuSansMono.ttf"_s) ? path : QString();
}

QStringList warnings(const test::RuntimeLogProbe& log)
{
    return log.lines().filter(u"hud_font_unavailable"_s);
}

} // namespace

TEST(HudFonts, AreasAndTimeCodes)
{
    const QList<HudFontAreaOption> areas = hudFontAreaOptions();
    ASSERT_EQ(areas.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(areas.at(i).areaId, i);
    EXPECT_EQ(areas.at(2).sampleText, u"ACHIEVEMENT DX  100.0000%"_s);
    EXPECT_STREQ(areas.at(4).labelKey, "dialog.video_export.option.hud_font_area.debug");
    // An id outside 0 to 4 falls back to area 0 and not to the nearest one: 7 gives 0, not 4.
    EXPECT_EQ(normalizeHudFontArea(7), 0);
    EXPECT_EQ(normalizeHudFontArea(-1), 0);
    EXPECT_EQ(normalizeHudFontArea(3), 3);
    EXPECT_EQ(hudFontAreaIndex(4), 4);

    // The text is minutes, seconds and milliseconds, rounded to whole milliseconds before it is
    // split. 59.9996 s rounds to 60000 ms and carries into 01:00:000. 6000 s stays 100 minutes, as
    // there is no hour field. -0.0004 s rounds to 0 and so loses its sign.
    const struct {
        double seconds;
        QString text;
    } codes[] = {
        { 75.5, u"01:15:500"_s },
        { -2.25, u"-00:02:250"_s },
        { 59.9996, u"01:00:000"_s },
        { 6000.0, u"100:00:000"_s },
        { -0.0004, u"00:00:000"_s },
        { 0.0, u"00:00:000"_s },
    };
    for (const auto& c : codes)
        EXPECT_EQ(formatHudTimestamp(c.seconds), c.text) << c.seconds;
}

TEST(HudFonts, FontFilesRegisterOncePerFileState)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mono = dejaVuMono();
    if (mono.isEmpty())
        GTEST_SKIP() << "DejaVu Sans Mono is not installed (fonts-dejavu-core)";

    const test::RuntimeLogProbe log;
    const QString missing = dir.filePath(u"missing.ttf"_s);
    EXPECT_TRUE(fontFamilyForFile(missing).isEmpty());
    // Asked twice on purpose: the failure is remembered, so the second call adds no line.
    EXPECT_TRUE(fontFamilyForFile(missing).isEmpty());
    QStringList lines = warnings(log);
    ASSERT_EQ(lines.size(), 1) << "warned once";
    EXPECT_TRUE(lines.first().contains(u"reason=file-unreadable-or-missing"_s));
    EXPECT_TRUE(lines.first().contains(u"WARN"_s, Qt::CaseInsensitive)) << lines.first().toStdString();

    const QString fake = dir.filePath(u"notes.ttf"_s);
    {
        // The inner block closes the file, so its bytes are written out before the font is looked
        // up.
        QFile file(fake);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is no font");
    }
    EXPECT_TRUE(fontFamilyForFile(fake).isEmpty());
    EXPECT_TRUE(warnings(log).last().contains(u"reason=font-registration-failed"_s));

    // The file is replaced by a real font: registered now, without a warning.
    const int before = int(warnings(log).size());
    QFile::remove(fake);
    ASSERT_TRUE(QFile::copy(mono, fake));
    QFile touched(fake);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // Moves the modification time 5 s ahead, so the new file differs from the remembered one even
    // when both were written within the same tick of the file system's clock. setFileTime() needs
    // the file to be open.
    touched.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    touched.close();
    EXPECT_EQ(fontFamilyForFile(fake), u"DejaVu Sans Mono"_s);
    EXPECT_EQ(int(warnings(log).size()), before);

    EXPECT_TRUE(fontFamilyForFile(QString()).isEmpty());
    EXPECT_EQ(int(warnings(log).size()), before) << "an empty path is no warning";
}

// Each built-in face is an installed Debian face in its weight, with CJK
// glyphs; the heavy one comes from the asset folder when the system has none.
TEST(BuiltInFonts, EachFaceResolvesToAnInstalledFaceInItsWeight)
{
    // Set before the first lookup, since the heavy face may have to come from this folder.
    ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS));
    const struct {
        BuiltInFace face;
        const char* family;
        int weight;
    } faces[] = {
        { BuiltInFace::DisplayHeavy, "Noto Sans CJK SC", QFont::Black },
        { BuiltInFace::DisplayBold, "Noto Sans CJK SC", QFont::Bold },
        { BuiltInFace::Monospace, "Noto Sans Mono CJK SC", QFont::Normal },
        { BuiltInFace::Text, "Noto Sans CJK SC", QFont::Normal },
    };
    for (const auto& f : faces) {
        SCOPED_TRACE(f.family);
        const BuiltInFont chosen = builtInFont(f.face);
        EXPECT_EQ(chosen.family, QString::fromLatin1(f.family));
        EXPECT_EQ(int(chosen.weight), f.weight);
        const QFont font(chosen.family, 20, chosen.weight);
        // QFont returns what was asked for, while QFontInfo tells what was matched, so only the
        // latter reveals a substitute.
        const QFontInfo info(font);
        EXPECT_EQ(info.family(), chosen.family);
        EXPECT_EQ(info.weight(), f.weight) << "the face itself, not the nearest weight";
        EXPECT_TRUE(QFontMetrics(font).inFont(QChar(0x6F22)));
    }
}

TEST(HudFonts, AreaFontsAndFallbacks)
{
    const QString mono = dejaVuMono();
    if (mono.isEmpty())
        GTEST_SKIP() << "DejaVu Sans Mono is not installed (fonts-dejavu-core)";
    // One path per area, with the area id as the index.
    const QStringList pinned { mono, mono, mono, mono, mono };
    for (int area = 0; area < 5; ++area) {
        const QFont font = hudFontForArea(pinned, area, 18, QFont::Bold);
        EXPECT_EQ(font.family(), u"DejaVu Sans Mono"_s) << area;
        EXPECT_EQ(font.pointSize(), 18);
        EXPECT_EQ(font.weight(), QFont::Bold);
    }

    // No files: the debug area takes the built-in monospace face and the
    // others the built-in text face, both with CJK glyphs.
    for (const auto& [area, face] : { std::pair { 0, BuiltInFace::Text }, std::pair { 4, BuiltInFace::Monospace } }) {
        // With an empty list every area is without a file. Fixed pitch is requested for the text
        // face as well, although the family that is matched differs from that of the debug area.
        const QFont font = hudFontForArea({}, area, 12, QFont::Normal);
        EXPECT_TRUE(font.fixedPitch()) << area;
        EXPECT_EQ(font.styleHint(), QFont::Monospace);
        EXPECT_EQ(font.pointSize(), 12);
        EXPECT_EQ(QFontInfo(font).family(), builtInFont(face).family) << area;
        EXPECT_TRUE(QFontMetrics(font).inFont(QChar(0x6F22))) << "the fallback draws CJK text";
    }
    EXPECT_NE(QFontInfo(hudFallbackFont(0, 12, QFont::Normal)).family(),
        QFontInfo(hudFallbackFont(4, 12, QFont::Normal)).family());
}
