/*
 * Checks that a cover composition survives the trip to JSON and back, and that documents of older
 * versions are brought up to version 3 on the way in. Small JSON literals go through parse() and
 * then into readCoverComposition() or migrateCoverComposition(); the results are compared as raw
 * JSON or loaded into a CoverLayoutModel to see what a layer makes of them. The tests share no
 * state, so each one builds its own documents. Together they fix what the reader tolerates
 * (missing members, wrong member types) and what it refuses (a foreign kind, an unsupported
 * version).
 */
#include "export/cover/CoverComposition.h"
#include "export/cover/CoverLayoutModel.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane::cover_export;

namespace {

// A parse error is reported but does not stop the test: the caller then gets an empty object, and
// its own checks fail as well.
QJsonObject parse(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.constData();
    return document.object();
}

// Each step tolerates a wrong shape: a missing member or an index past the end gives an undefined
// value and so an empty object. A broken layout therefore shows up as a failed comparison, not as
// a crash.
QJsonObject layerOf(const QJsonObject& document, qsizetype index)
{
    return document.value(u"layout").toObject().value(u"layers").toArray().at(index).toObject();
}

// The layout comes from a real model holding the card and one text layer, so the round trip covers
// the JSON that the model itself writes.
CoverComposition sampleComposition()
{
    CoverComposition composition;
    composition.size = QSize(1920, 1080);
    composition.background = QJsonObject { { u"mode"_s, u"custom"_s }, { u"brightness"_s, 0.45 } };
    composition.card = QJsonObject { { u"mode"_s, u"DX"_s }, { u"shadow"_s, true } };
    CoverLayoutModel model;
    model.addTextLayer(u"Title"_s);
    composition.layout = model.writeLayersJson();
    composition.outputFile = u"/covers/out.jpg"_s;
    return composition;
}

TEST(CoverCompositionTest, WriterBuildsTheVersionThreeDocument)
{
    const CoverComposition composition = sampleComposition();
    const QJsonObject document = writeCoverComposition(composition);
    // QJsonObject hands out its keys sorted, so this compares the set of members and says nothing
    // about the order of insertion.
    EXPECT_EQ(document.keys(),
        (QStringList { u"background"_s, u"card"_s, u"kind"_s, u"layout"_s, u"outputFile"_s, u"size"_s, u"version"_s }));
    const QByteArray text = QJsonDocument(document).toJson(QJsonDocument::Indented);
    // Keys come out in code-point order and whole numbers without a fraction.
    EXPECT_LT(text.indexOf("\"background\""), text.indexOf("\"card\":"));
    EXPECT_LT(text.indexOf("\"layout\""), text.indexOf("\"outputFile\""));
    EXPECT_LT(text.indexOf("\"size\""), text.indexOf("\"version\""));
    // The newline right after the number proves two things: there is no fraction, and no comma
    // follows, so the member is the last of its object. That holds for "version" at the top level
    // and for "w", which sorts after "h".
    EXPECT_TRUE(text.contains("\"version\": 3\n")) << text.constData();
    EXPECT_TRUE(text.contains("\"w\": 1920\n")) << text.constData();
    EXPECT_TRUE(text.contains("\"kind\": \"vorlane-cover-composition\"")) << text.constData();

    CoverComposition read;
    QString error;
    // Reading starts from the serialised bytes, not from the object in memory, so anything lost in
    // the text form would show here.
    ASSERT_TRUE(readCoverComposition(parse(text), &read, &error)) << error.toStdString();
    EXPECT_EQ(read.size, composition.size);
    EXPECT_EQ(read.background, composition.background);
    EXPECT_EQ(read.card, composition.card);
    EXPECT_EQ(read.layout, composition.layout);
    EXPECT_EQ(read.outputFile, composition.outputFile);

    // An empty output file is left out of the document. The reader must then clear the field of a
    // reused composition, which is why it holds "stale" before the second read.
    CoverComposition noOutput = composition;
    noOutput.outputFile.clear();
    const QJsonObject withoutOutput = writeCoverComposition(noOutput);
    EXPECT_FALSE(withoutOutput.contains(u"outputFile"));
    read.outputFile = u"stale"_s;
    ASSERT_TRUE(readCoverComposition(withoutOutput, &read));
    EXPECT_TRUE(read.outputFile.isEmpty());
}

TEST(CoverCompositionTest, ReaderChecksTheKindFirstThenTheVersion)
{
    const QString notOurs = u"not a Vorlane cover composition"_s;
    const QString unsupported = u"unsupported cover composition version"_s;
    // Each row pairs a document with the expected message, where an empty message means that
    // reading succeeds. The row with kind "other" and version 9 breaks both rules and reports the
    // kind, which proves the order. The kind must match in case too. A missing version is accepted
    // but a null one is not, and 3.0 passes because it is a whole number while 3.5 is not.
    const QList<std::pair<QByteArray, QString>> cases = {
        { R"({})", notOurs },
        { R"({"kind": "Vorlane-Cover-Composition", "version": 3})", notOurs },
        { R"({"kind": 7, "version": 3})", notOurs },
        { R"({"kind": "other", "version": 9})", notOurs },
        { R"({"kind": "vorlane-cover-composition", "version": 3.5})", unsupported },
        { R"({"kind": "vorlane-cover-composition", "version": "3"})", unsupported },
        { R"({"kind": "vorlane-cover-composition", "version": 0})", unsupported },
        { R"({"kind": "vorlane-cover-composition", "version": 4})", unsupported },
        { R"({"kind": "vorlane-cover-composition", "version": null})", unsupported },
        { R"({"kind": "vorlane-cover-composition", "version": 3.0})", QString() },
        { R"({"kind": "vorlane-cover-composition", "version": 2})", QString() },
        { R"({"kind": "vorlane-cover-composition", "version": 1})", QString() },
        { R"({"kind": "vorlane-cover-composition"})", QString() },
    };
    for (const auto& [json, message] : cases) {
        const QJsonObject document = parse(json);
        CoverComposition out;
        // A marker value that shows below whether a refused document wrote anything to the output.
        out.outputFile = u"untouched"_s;
        QString error;
        EXPECT_EQ(readCoverComposition(document, &out, &error), message.isEmpty()) << json.constData();
        EXPECT_EQ(error, message) << json.constData();
        // Both output pointers may be left out; the verdict must stay the same.
        EXPECT_EQ(readCoverComposition(document), message.isEmpty()) << json.constData();
        if (!message.isEmpty()) {
            EXPECT_EQ(out.outputFile, u"untouched") << json.constData();
        }
        // A document of our kind with an unsupported version comes back from the migration exactly
        // as it went in.
        if (message == unsupported) {
            EXPECT_EQ(migrateCoverComposition(document), document) << json.constData();
        }
    }
}

// A document without a version is treated as version 1. Its top-level chartFrame object turns into
// a layer of the layout, and the result carries version 3.
TEST(CoverCompositionTest, VersionOneLegacyChartFrameBecomesTwoLayers)
{
    // The layout has no layers at all, so both the card and the chart frame found below must come
    // from the migration.
    const QJsonObject legacy = parse(R"({"kind":"vorlane-cover-composition","chartFrame":{},"layout":{}})");
    const QJsonObject migrated = migrateCoverComposition(legacy);
    EXPECT_EQ(migrated.value(u"version"), QJsonValue(3));
    EXPECT_FALSE(migrated.contains(u"chartFrame"));
    const QJsonArray layers = migrated.value(u"layout").toObject().value(u"layers").toArray();
    ASSERT_EQ(layers.size(), 2);

    // The reader gets the legacy document, not the migrated one, so this also shows that reading
    // migrates by itself.
    CoverComposition read;
    ASSERT_TRUE(readCoverComposition(legacy, &read));
    CoverLayoutModel model;
    model.readLayersJson(read.layout);
    const CoverLayer* card = model.layerByKey(u"card"_s);
    ASSERT_TRUE(card);
    EXPECT_DOUBLE_EQ(card->opacity(), 1.0);
    const CoverLayer* frame = model.layerByKey(u"chartFrame"_s);
    ASSERT_TRUE(frame);
    // Two and not three: the migrated card element is matched by key to the card that every new
    // model already holds.
    EXPECT_EQ(model.storedLayers().size(), 2);
    EXPECT_EQ(frame->kind(), u"chartFrame");
    EXPECT_TRUE(frame->visible());
    EXPECT_TRUE(frame->frameBgEnabled());
    // The migration supplies 0.8 here because the legacy object names no brightness. It is not the
    // 0.3 that a chart frame added through the model starts with.
    EXPECT_DOUBLE_EQ(frame->frameBgBrightness(), 0.8);
    EXPECT_DOUBLE_EQ(frame->opacity(), 1.0);
    EXPECT_EQ(frame->frameBgMode(), u"image");
    EXPECT_DOUBLE_EQ(frame->frameBgTransparency(), 0.5);

    // The legacy object's settings overwrite the frame's; layers without a kind
    // become chart frames unless keyed "card"; opacity only where missing.
    const QJsonObject older = migrateCoverComposition(parse(R"({"kind":"vorlane-cover-composition",
        "chartFrame": {"innerBackground": false, "innerBrightness": 0.25},
        "layout": {"extra": 1, "layers": [{"key": "card", "opacity": 0.5}, {"key": "chartFrame",
            "frameBgEnabled": true, "frameBgBrightness": 0.9}, {"key": "badge"}, 5]}})"));
    // Layout members the migration does not know are carried over.
    EXPECT_EQ(older.value(u"layout").toObject().value(u"extra"), QJsonValue(1));
    EXPECT_EQ(layerOf(older, 0).value(u"kind"), QJsonValue(u"card"_s));
    EXPECT_EQ(layerOf(older, 0).value(u"opacity"), QJsonValue(0.5));
    // The layer says true and 0.9, the legacy object says false and 0.25, and the legacy object
    // wins. The switched-off flag then yields mode "transparent" and transparency 1, so the step
    // from version 2 to 3 has to run after the one from 1 to 2.
    EXPECT_EQ(layerOf(older, 1).value(u"frameBgEnabled"), QJsonValue(false));
    EXPECT_EQ(layerOf(older, 1).value(u"frameBgBrightness"), QJsonValue(0.25));
    EXPECT_EQ(layerOf(older, 1).value(u"frameBgMode"), QJsonValue(u"transparent"_s));
    EXPECT_EQ(layerOf(older, 1).value(u"frameBgTransparency"), QJsonValue(1.0));
    EXPECT_EQ(layerOf(older, 2).value(u"kind"), QJsonValue(u"chartFrame"_s));
    EXPECT_EQ(layerOf(older, 2).value(u"opacity"), QJsonValue(1.0));
    EXPECT_EQ(layerOf(older, 3).value(u"kind"), QJsonValue(u"chartFrame"_s)); // a non-object became one
}

// A version 2 chart frame knows only the on/off flag. The migration derives the mode and the
// transparency from it, but fills in only what is missing.
TEST(CoverCompositionTest, VersionTwoChartFramesGainAModeAndATransparency)
{
    // The first layer has no kind and still counts as a chart frame because of its key. The last
    // one has a similar key in other case and kind "image", so it must stay as it is.
    const QJsonObject migrated = migrateCoverComposition(parse(R"({"kind":"vorlane-cover-composition","version":2,
        "layout": {"layers": [{"key": "chartFrameX", "frameBgEnabled": false},
            {"key": "f", "kind": "chartFrame"},
            {"key": "g", "kind": "chartFrame", "frameBgEnabled": false, "frameBgTransparency": 0.2},
            {"key": "h", "kind": "chartFrame", "frameBgMode": "pv"},
            {"key": "ChartFrame", "kind": "image", "frameBgEnabled": false}]}})"));
    EXPECT_EQ(migrated.value(u"version"), QJsonValue(3));
    EXPECT_EQ(layerOf(migrated, 0).value(u"frameBgMode"), QJsonValue(u"transparent"_s));
    EXPECT_EQ(layerOf(migrated, 0).value(u"frameBgTransparency"), QJsonValue(1.0));
    // A missing flag counts as switched on: mode "image" and transparency 0.5.
    EXPECT_EQ(layerOf(migrated, 1).value(u"frameBgMode"), QJsonValue(u"image"_s));
    EXPECT_EQ(layerOf(migrated, 1).value(u"frameBgTransparency"), QJsonValue(0.5));
    // Switched off would give transparency 1, but the stored 0.2 is kept.
    EXPECT_EQ(layerOf(migrated, 2).value(u"frameBgTransparency"), QJsonValue(0.2));
    EXPECT_EQ(layerOf(migrated, 3).value(u"frameBgMode"), QJsonValue(u"pv"_s));
    EXPECT_EQ(layerOf(migrated, 3).value(u"frameBgTransparency"), QJsonValue(0.5));
    EXPECT_FALSE(layerOf(migrated, 4).contains(u"frameBgMode")); // key match is case-sensitive
    // Version 3 documents pass through untouched.
    const QJsonObject current = parse(R"({"kind":"vorlane-cover-composition","version":3,
        "layout": {"layers": [{"key": "chartFrame", "kind": "chartFrame"}]}})");
    // The layer lacks a mode and a transparency, and still nothing is added, since the version
    // alone decides whether a migration runs.
    EXPECT_EQ(migrateCoverComposition(current), current);
}

// A member of the wrong type does not make reading fail; it reads as empty or zero.
TEST(CoverCompositionTest, WrongMemberTypesReadAsEmpty)
{
    // The columns are the members, the expected size and the expected output file. An invalid
    // QSize() means that the size is not compared. Width and height are judged separately: 720.5
    // is not a whole number and gives 0, while the height 720 beside it is kept. Without a usable
    // "outputFile" the folder in "output" is taken and "card.jpg" appended, with one slash whether
    // or not the folder ends in one.
    const QList<std::tuple<QByteArray, QSize, QString>> cases = {
        { R"({"size": {"w": 720.5, "h": 720}})", QSize(0, 720), QString() },
        { R"({"size": {"w": "720", "h": true}})", QSize(0, 0), QString() },
        { R"({"size": [720, 720]})", QSize(0, 0), QString() },
        { R"({"outputFile": "", "output": "/covers"})", QSize(), u"/covers/card.jpg"_s },
        { R"({"outputFile": 5, "output": "/covers/"})", QSize(), u"/covers/card.jpg"_s },
        { R"({"outputFile": "/a.png", "output": "/covers"})", QSize(), u"/a.png"_s },
        { R"({"outputFile": "", "output": ""})", QSize(), QString() },
    };
    for (const auto& [members, size, output] : cases) {
        QJsonObject document = parse(members);
        // Added to every row: a valid kind and version, so that reading gets past those checks,
        // then a string as background and an array as layout. The card is left out altogether.
        document.insert(u"kind"_s, u"vorlane-cover-composition"_s);
        document.insert(u"version"_s, 3);
        document.insert(u"background"_s, u"dark"_s);
        document.insert(u"layout"_s, QJsonArray { 1, 2 });
        CoverComposition read;
        ASSERT_TRUE(readCoverComposition(document, &read)) << members.constData();
        // QSize(0, 0) counts as valid in Qt, so the rows that expect zeros are compared too.
        if (size.isValid()) {
            EXPECT_EQ(read.size, size) << members.constData();
        }
        EXPECT_EQ(read.outputFile, output) << members.constData();
        EXPECT_TRUE(read.background.isEmpty());
        EXPECT_TRUE(read.card.isEmpty());
        EXPECT_TRUE(read.layout.isEmpty());
    }
}

} // namespace
