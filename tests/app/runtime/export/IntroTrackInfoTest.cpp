/*
 * Checks how the intro card gets its contents and how they reach the banner. Chart text is parsed
 * and read at one difficulty for the facts of the card, and the page's choices are then laid over
 * them without replacing facts such as the title. The jacket picture is looked up on disk beside
 * the chart file. Two functions turn the finished card into maps, one with its texts and one with
 * its style, and the tests pin the exact keys of both.
 */
#include "app/runtime/export/IntroTrackInfo.h"

#include "app/runtime/export/IntroBanner.h"

#include "core/chart/parser/document/SimaiDocument.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace vorlane::runtime;
using vorlane::simai::SimaiDocument;

namespace {
// Reads difficulty 5 unless told otherwise, so most chart texts here put their notes in
// "&inote_5".
IntroTrackInfo cardFor(const QString& chartText, int difficulty = 5)
{
    return buildIntroTrackInfo(SimaiDocument::parse(chartText), difficulty);
}
} // namespace

TEST(IntroTrackInfo, ChartTypeFromNotes)
{
    struct Case {
        const char* notes;
        const char* mode;
    };
    // Plain taps, holds and one-part slides leave a chart "Standard". One note of another kind
    // makes the whole chart "DX": a "C" note, a hold or slide marked "b", a slide chained through
    // several points, or an "x" mark. Blank notes count as "Standard".
    const Case cases[] = {
        {"(120){4}1,2h[4:1],1-5[4:1],E", "Standard"},
        {"(120){4}1,C,E", "DX"},
        {"(120){4}1,2bh[4:1],E", "DX"},
        {"(120){4}1-5[4:1]b,E", "DX"},
        {"(120){4}1-3-5[4:1],E", "DX"},
        {"(120){4}1x,E", "DX"},
        {"(120){4}1x-5[4:1],E", "DX"},
        {"  ", "Standard"},
    };
    for (const Case& c : cases) {
        const IntroTrackInfo info = cardFor(QStringLiteral("&title=T\n&inote_5=") + QString::fromLatin1(c.notes));
        EXPECT_EQ(info.mode, QString::fromLatin1(c.mode)) << c.notes;
    }
    // The text has notes for difficulty 5 only. Asking for 3 finds none and gives the same answer
    // as an empty chart, not an error.
    EXPECT_EQ(cardFor(QStringLiteral("&title=T\n&inote_5=1,"), 3).mode, QStringLiteral("Standard")); // absent
}

TEST(IntroTrackInfo, CardFactsAndBpmText)
{
    // The text sets rivals against each other: "&des_4" must win over the general "&des", and the
    // BPM must come from the notes of difficulty 4 (174.25), not from those of 5 (150.5).
    const IntroTrackInfo info = cardFor(QStringLiteral(
        "&title=Song\n&artist=Band\n&des=Everyone\n&lv_4=12+\n&des_4=Solo\n&inote_4=(174.25){4}1,\n&inote_5=(150.5)1,\n"),
        4);
    EXPECT_EQ(info.title, QStringLiteral("Song"));
    EXPECT_EQ(info.artist, QStringLiteral("Band"));
    EXPECT_EQ(info.designer, QStringLiteral("Solo"));
    EXPECT_EQ(info.level, QStringLiteral("12+"));
    EXPECT_EQ(info.difficulty, QStringLiteral("EXPERT"));
    EXPECT_EQ(info.bpm, QStringLiteral("174.25"));
    // Reading a chart does not switch the card on; that is a separate choice.
    EXPECT_FALSE(info.enabled);

    // A numeric "&wholebpm" wins over the notes. One that is not a number is passed over for the
    // first BPM in the notes, 150.5, and with neither the text is "120".
    EXPECT_EQ(cardFor(QStringLiteral("&wholebpm=120\n&inote_5=(150.5)1,")).bpm, QStringLiteral("120"));
    EXPECT_EQ(cardFor(QStringLiteral("&wholebpm=x\n&inote_5=(150.5)1,")).bpm, QStringLiteral("150.5"));
    EXPECT_EQ(cardFor(QStringLiteral("&inote_5=1,")).bpm, QStringLiteral("120"));
    EXPECT_TRUE(cardFor(QStringLiteral("&inote_5=1,"), 6).level.isEmpty());

    // Indexed by difficulty. 1 to 7 have names of their own, while 0, 8 and 9 fall back to
    // "MASTER". The loop below runs to 9, so the array needs exactly these ten entries.
    const char* names[] = {"MASTER", "EASY", "BASIC", "ADVANCED", "EXPERT", "MASTER", "ReMASTER", "UTAGE", "MASTER",
        "MASTER"};
    for (int i = 0; i <= 9; ++i)
        EXPECT_EQ(introDifficultyName(i), QString::fromLatin1(names[i])) << i;

    const QVariantMap map = introTrackInfoToVariantMap(info);
    // QVariantMap keeps its keys sorted, so the expected list has to be in alphabetical order. The
    // jacket path and the enabled flag are not among them.
    EXPECT_EQ(map.keys(), (QStringList{QStringLiteral("artist"), QStringLiteral("bpm"), QStringLiteral("designer"),
                              QStringLiteral("difficulty"), QStringLiteral("level"), QStringLiteral("lvRenderMode"),
                              QStringLiteral("mode"), QStringLiteral("title")}));
    EXPECT_EQ(map.value(QStringLiteral("lvRenderMode")).toString(), QStringLiteral("atlas"));
}

TEST(IntroTrackInfo, OverridesKeepChartFacts)
{
    // The "C" note makes this chart "DX", so the "Standard" seen after the overrides can only come
    // from the page's choice.
    IntroTrackInfo derived = cardFor(QStringLiteral("&title=T\n&inote_5=1,C,"));
    IntroTrackInfo choices;
    // Given in lower case on purpose: the card must end up with the spelling "Standard".
    choices.mode = QStringLiteral("standard");
    choices.title = QStringLiteral("ignored");
    choices.cardShadow = true;
    choices.pvPreview = true;
    choices.pvPreviewStartSeconds = 12.5;
    applyIntroCardOverrides(choices, &derived);
    EXPECT_EQ(derived.mode, QStringLiteral("Standard"));
    EXPECT_EQ(derived.title, QStringLiteral("T"));
    EXPECT_TRUE(derived.cardShadow);
    EXPECT_DOUBLE_EQ(derived.pvPreviewStartSeconds, 12.5);

    choices.mode = QStringLiteral("AUTO");
    // A new card is needed, because the first one already had its chart type overwritten. "AUTO",
    // in any case, leaves the chart's own "DX" in place.
    IntroTrackInfo again = cardFor(QStringLiteral("&title=T\n&inote_5=1,C,"));
    applyIntroCardOverrides(choices, &again);
    EXPECT_EQ(again.mode, QStringLiteral("DX"));
    // A null target must be ignored; the test passes by not crashing.
    applyIntroCardOverrides(choices, nullptr);

    EXPECT_TRUE(isAutoChartTypeMode(QStringLiteral("Auto")));
    // Normalising turns "auto" into "DX", so the test for auto has to come first. Otherwise a
    // "Standard" chart left on auto would be shown as "DX".
    EXPECT_EQ(normalizeChartTypeMode(QStringLiteral("auto")), QStringLiteral("DX"));
    EXPECT_EQ(normalizeChartTypeMode(QString()), QStringLiteral("DX"));
    EXPECT_EQ(normalizeChartTypeMode(QStringLiteral("STANDARD")), QStringLiteral("Standard"));
}

TEST(IntroTrackInfo, JacketImage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // This file is never written. The lookup needs its path only to know which folder to search.
    const QString chart = dir.filePath(QStringLiteral("maidata.txt"));
    EXPECT_TRUE(chartJacketImagePath(QString()).isEmpty());
    // The default is a picture built into the program as a Qt resource, so it needs no file on
    // disk.
    EXPECT_EQ(chartJacketImageOrDefault(QString()), QStringLiteral(":/icons/app-original.png"));
    EXPECT_EQ(chartJacketImageOrDefault(chart), QStringLiteral(":/icons/app-original.png"));

    QFile broken(dir.filePath(QStringLiteral("bg.jpg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not an image");
    // Closing flushes the buffered text, so the lookup below finds a file with contents that fail
    // to decode as an image.
    broken.close();
    EXPECT_TRUE(chartJacketImagePath(chart).isEmpty());

    // Only the first existing candidate counts: a broken bg.jpg hides a good bg.png.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("bg.png"))));
    EXPECT_TRUE(chartJacketImagePath(chart).isEmpty());
    EXPECT_EQ(chartJacketImageOrDefault(chart), QStringLiteral(":/icons/app-original.png"));

    // With the broken file gone, bg.png becomes the first candidate that exists.
    QFile::remove(dir.filePath(QStringLiteral("bg.jpg")));
    EXPECT_EQ(chartJacketImagePath(chart), QDir::cleanPath(dir.filePath(QStringLiteral("bg.png"))));

    const IntroTrackInfo info
        = introTrackInfoWithJacket(SimaiDocument::parse(QStringLiteral("&inote_5=1,")), 5, chart, true, false);
    // The card stays off with these flags, yet its jacket path is filled in all the same.
    EXPECT_FALSE(info.enabled);
    EXPECT_EQ(info.jacketPath, QDir::cleanPath(dir.filePath(QStringLiteral("bg.png"))));
    // Without a chart path the jacket stays empty; the built-in picture is not put in its place.
    EXPECT_TRUE(introTrackInfoWithJacket(SimaiDocument::parse(QString()), 5, QString(), true, true).jacketPath.isEmpty());
}

// The banner's style map: a backdrop only for the "custom" mode, spelt exactly
// so, with a trimmed path to a file that is there; the PV underlay only when
// the PV preview is on and the stage plays a video.
TEST(IntroBannerStyle, TheBackdropAndThePvUnderlayFollowTheirRules)
{
    QTemporaryDir dir;
    // The blank inside the name must survive, since trimming may only touch the ends of the path.
    const QString picture = dir.filePath(QStringLiteral("card back.png"));
    QImage(4, 4, QImage::Format_RGB32).save(picture);
    struct Case {
        QString mode;
        QString path;
        QUrl backdrop;
    };
    // The first case alone gives a backdrop, after the blanks before the path and the tab after it
    // are removed. The last one points to a folder, which exists but is not a file.
    const Case cases[] = {
        { QStringLiteral("custom"), QStringLiteral("  ") + picture + QStringLiteral("\t"), QUrl::fromLocalFile(picture) },
        { QStringLiteral("Custom"), picture, QUrl() },
        { QStringLiteral("jacket"), picture, QUrl() },
        { QStringLiteral("custom"), QStringLiteral("   "), QUrl() },
        { QStringLiteral("custom"), dir.filePath(QStringLiteral("missing.png")), QUrl() },
        { QStringLiteral("custom"), dir.path(), QUrl() },
    };
    for (const Case& c : cases) {
        IntroTrackInfo info;
        info.backgroundMode = c.mode;
        info.backgroundCustomPath = c.path;
        const QVariantMap style = introBannerStyle(info, false);
        // A missing key would read as an empty URL too, so this line cannot tell the two apart.
        // The key list below shows that the entry is there.
        EXPECT_EQ(style.value(QStringLiteral("backdropImage")).toUrl(), c.backdrop)
            << c.mode.toStdString() << " " << c.path.toStdString();
    }

    IntroTrackInfo info;
    info.backgroundBlur = false;
    info.cardShadow = true;
    info.pvPreviewBrightness = 0.35;
    // Runs all four pairs. The preview mode follows the card's flag alone, while the underlay is
    // on only for true and true.
    for (const bool pv : { false, true }) {
        for (const bool video : { false, true }) {
            info.pvPreview = pv;
            const QVariantMap style = introBannerStyle(info, video);
            EXPECT_EQ(style.value(QStringLiteral("pvPreviewMode")).toBool(), pv);
            EXPECT_EQ(style.value(QStringLiteral("pvPreviewVideoUnderlay")).toBool(), pv && video) << pv << video;
            EXPECT_FALSE(style.value(QStringLiteral("backdropBlurEnabled")).toBool());
            EXPECT_TRUE(style.value(QStringLiteral("cardShadowEnabled")).toBool());
            EXPECT_DOUBLE_EQ(style.value(QStringLiteral("pvPreviewBrightness")).toDouble(), 0.35);
            // The hold length does not depend on either flag.
            EXPECT_EQ(style.value(QStringLiteral("pvPreviewHoldFrames")).toInt(), 510);
            // The same seven keys are present in every state, so whoever reads the map never has
            // to handle a missing one.
            EXPECT_EQ(style.keys(),
                (QStringList { QStringLiteral("backdropBlurEnabled"), QStringLiteral("backdropImage"),
                    QStringLiteral("cardShadowEnabled"), QStringLiteral("pvPreviewBrightness"),
                    QStringLiteral("pvPreviewHoldFrames"), QStringLiteral("pvPreviewMode"),
                    QStringLiteral("pvPreviewVideoUnderlay") }));
        }
    }
}
