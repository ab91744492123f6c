/*
 * Checks how setCardFontUrls rewrites the "fonts" map of a card template in place. Real font files
 * are copied into a temporary folder, a table of chosen paths is run against the same starting
 * map, and a last call starts from an empty template.
 */
#include "export/video_export/card/CardFonts.h"

#include "SystemFont.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane::video_export;

namespace {

TEST(CardFonts, OnlyTheChosenFontsThatExistReplaceTheTemplatesEntries)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString font = vorlane::test::systemTrueTypeFont();
    ASSERT_FALSE(font.isEmpty());
    // Both copies hold the same TrueType bytes; just the names differ, so the two expected URLs
    // can be told apart.
    const QString display = dir.filePath(u"Display.ttf"_s);
    const QString body = dir.filePath(u"Body.otf"_s);
    ASSERT_TRUE(QFile::copy(font, display));
    ASSERT_TRUE(QFile::copy(font, body));
    const QString displayUrl = QUrl::fromLocalFile(display).toString();
    const QString bodyUrl = QUrl::fromLocalFile(body).toString();
    const QString missing = dir.filePath(u"gone.ttf"_s);

    const QVariantMap fileFonts { { u"display"_s, u"Heavy.ttf"_s }, { u"body"_s, u"Bold.ttf"_s } };
    struct Case {
        const char* name;
        QString display;
        QString body;
        QVariantMap expected;
    };
    // The third case pairs a path that was never created with the temporary folder itself, which
    // exists but is no file; both entries must keep the template's names.
    const Case cases[] = {
        { "only a body font chosen keeps the display name", QString(), body,
            { { u"display"_s, u"Heavy.ttf"_s }, { u"body"_s, bodyUrl } } },
        { "both chosen", display, body, { { u"display"_s, displayUrl }, { u"body"_s, bodyUrl } } },
        { "a path that names no file is skipped", missing, dir.path(), fileFonts },
        { "nothing chosen", QString(), QString(), fileFonts },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case because the call changes it; the canvas width shows that other
        // keys survive.
        QVariantMap cardTemplate { { u"fonts"_s, fileFonts }, { u"canvas"_s, QVariantMap { { u"width"_s, 1080 } } } };
        setCardFontUrls(cardTemplate, c.display, c.body);
        EXPECT_EQ(cardTemplate.value(u"fonts"_s).toMap(), c.expected);
        EXPECT_EQ(cardTemplate.value(u"canvas"_s).toMap().value(u"width"_s).toInt(), 1080);
    }

    // A template without a "fonts" map gets one with just the chosen font.
    QVariantMap bare;
    setCardFontUrls(bare, display, missing);
    EXPECT_EQ(bare.value(u"fonts"_s).toMap(), (QVariantMap { { u"display"_s, displayUrl } }));
}

} // namespace
