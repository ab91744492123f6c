/*
 * Sets the properties of a StatusBar from outside and checks which fields show, what they say and
 * where they stand. One bar goes through the whole test, so each part starts from the state the
 * part before it left behind. Geometry is read after a settle, because layouts do their work later
 * than the property change.
 */
#include "EnglishTexts.h"
#include "QmlHarness.h"

#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>

using vorlane::test::childItem;
using vorlane::test::QmlTest;

TEST_F(QmlTest, StatusBarShowsTheFieldsOfTheActiveEditor)
{
    vorlane::test::installEnglishTexts();
    qml.window().resize(600, 40);
    QQuickItem* bar = qml.create("StatusBar { width: 600 }");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->height(), 23.0);

    // The order has to match the letters array below, since both are read with the same index.
    const char* fields[] = { "statusBarDocument", "statusBarUpdateBadge", "statusBarMetadata", "statusBarCursor",
        "statusBarSelectionBeats", "statusBarLanguage" };
    const struct {
        const char* document;
        bool update;
        bool metadata;
        bool difficulty;
        const char* beats;
        const char* shown; // one letter per field: d u m c b l
    } cases[] = {
        { "", false, false, false, "", "" },
        { "", true, false, false, "", "u" },
        { "/charts/a/maidata.txt", false, true, false, "", "dm" },
        { "/charts/a/maidata.txt", false, false, true, "", "dcl" },
        { "/charts/a/maidata.txt", true, false, true, "Selection beats: 2", "duclb" },
    };
    // Each case sets all the inputs that vary, so nothing carries over from the one before. In the
    // last case "duclb" means that every field but the metadata shows.
    for (const auto& c : cases) {
        bar->setProperty("documentName", QString::fromUtf8(c.document));
        bar->setProperty("updateAvailable", c.update);
        bar->setProperty("updateVersion", QStringLiteral("2.2.0"));
        bar->setProperty("metadataActive", c.metadata);
        bar->setProperty("difficultyActive", c.difficulty);
        bar->setProperty("selectionBeatText", QString::fromUtf8(c.beats));
        const QString shown = QString::fromLatin1(c.shown);
        const char letters[] = { 'd', 'u', 'm', 'c', 'b', 'l' };
        // Only membership counts, so the letters in a case may stand in any order.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(childItem(bar, fields[i])->isVisible(), shown.contains(QLatin1Char(letters[i])))
                << fields[i] << " in case " << c.shown;
    }
    // The last case left the difficulty active and the update available, so both fields read here
    // are on show.
    bar->setProperty("cursorLine", 12);
    bar->setProperty("cursorColumn", 3);
    EXPECT_EQ(childItem(bar, "statusBarCursor")->property("text").toString(), QStringLiteral("Line 12, column 3"));
    EXPECT_EQ(childItem(bar, "statusBarUpdateBadge")->property("text").toString(),
        QStringLiteral("Version 2.2.0 available"));
    // The right-hand fields stay at the right edge once laid out.
    qml.settle(20);
    QQuickItem* language = childItem(bar, "statusBarLanguage");
    // The field's right edge, mapped into the bar, lies 8 inside the width of 600, at 592.
    EXPECT_NEAR(language->mapToItem(bar, QPointF(language->width(), 0)).x(), 600 - 8, 1.0);

    // A path wider than the bar is shortened in the middle; the fields beside
    // it keep their width and stand 14 from it and from each other.
    bar->setProperty("updateAvailable", false);
    bar->setProperty("selectionBeatText", QString());
    // The 200 letters make the path far wider than the bar, so it has to give way.
    bar->setProperty("documentName", QStringLiteral("/charts/") + QString(200, QLatin1Char('x')) + QStringLiteral("/maidata.txt"));
    qml.settle(20);
    QQuickItem* document = childItem(bar, "statusBarDocument");
    QQuickItem* cursor = childItem(bar, "statusBarCursor");
    EXPECT_TRUE(document->property("truncated").toBool());
    EXPECT_EQ(document->property("elide").toInt(), int(Qt::ElideMiddle));
    // At least its implicit width: the cursor text is not squeezed to make room for the path.
    EXPECT_GE(cursor->width(), cursor->implicitWidth());
    EXPECT_NEAR(cursor->x() - (document->x() + document->width()), 14.0, 0.5);
    EXPECT_NEAR(language->x() - (cursor->x() + cursor->width()), 14.0, 0.5);
    EXPECT_NEAR(document->mapToItem(bar, QPointF(0, 0)).x(), 8.0, 0.5);
    // The badge has to be back and laid out before it can be clicked.
    bar->setProperty("updateAvailable", true);
    qml.settle(20);

    // The badge raises the signal; the separator is one physical pixel.
    QSignalSpy activated(bar, SIGNAL(updateActivated()));
    qml.click(childItem(bar, "statusBarUpdateBadge"));
    EXPECT_EQ(activated.count(), 1);
    const double ratio = qml.window().screen()->devicePixelRatio();
    // On a screen with a ratio of 2 the height must be 0.5, which is one device pixel.
    EXPECT_NEAR(childItem(bar, "statusBarSeparator")->height(), 1.0 / ratio, 1e-9);
}
