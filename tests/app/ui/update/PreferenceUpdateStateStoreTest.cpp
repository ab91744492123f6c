/*
 * Checks that the update state survives in the shared preferences document without disturbing its
 * other sections. A language is written first, one store instance records its values, a second
 * instance reads them back, and the raw JSON is inspected last.
 */
#include "app/ui/settings/PreferencesDocument.h"
#include "app/ui/update/PreferenceUpdateStateStore.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using vorlane::update::PreferenceUpdateStateStore;

TEST(PreferenceUpdateStateStore, KeepsStateInUpdatesObjectBesideOtherKeys)
{
    namespace prefs = vorlane::app_preferences;
    QJsonObject doc = prefs::readPreferencesDocument();
    QJsonObject ui = doc.value(QStringLiteral("ui")).toObject();
    ui.insert(QStringLiteral("language"), QStringLiteral("ja_JP"));
    doc.insert(QStringLiteral("ui"), ui);
    prefs::writePreferencesDocument(doc);

    PreferenceUpdateStateStore store;
    // Nothing has been recorded yet: checks default to enabled and the last check time is invalid.
    EXPECT_TRUE(store.checkEnabled());
    EXPECT_FALSE(store.lastCheckAt().isValid());
    store.setCheckEnabled(false);
    // The offset is 3600 seconds, so 09:30:05 local time must be stored as 08:30:05Z.
    const QDateTime at(QDate(2026, 12, 16), QTime(9, 30, 5), Qt::OffsetFromUTC, 3600);
    store.recordCheck(at, QStringLiteral("error"));
    store.setSkippedVersion(QStringLiteral("2.3.0"));
    store.setKnownVersion(QStringLiteral("2.4.0-rc.1"));

    // A fresh instance shows that the values come from the document, not from members of the first
    // store.
    PreferenceUpdateStateStore again;
    EXPECT_FALSE(again.checkEnabled());
    EXPECT_EQ(again.lastCheckAt().toUTC(), at.toUTC());
    EXPECT_EQ(again.lastOutcome(), QStringLiteral("error"));
    EXPECT_EQ(again.skippedVersion(), QStringLiteral("2.3.0"));
    EXPECT_EQ(again.knownVersion(), QStringLiteral("2.4.0-rc.1"));

    const QJsonObject after = prefs::readPreferencesDocument();
    EXPECT_EQ(after.value(QStringLiteral("updates")).toObject().value(QStringLiteral("lastCheckAt")).toString(),
        QStringLiteral("2026-12-16T08:30:05Z"));
    EXPECT_EQ(after.value(QStringLiteral("ui")).toObject().value(QStringLiteral("language")).toString(),
        QStringLiteral("ja_JP"));
}
