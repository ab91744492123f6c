/*
 * Checks the list model behind the playability findings, fed with snapshots built by hand, so no
 * analysis runs. A snapshot holds the findings in two stores and a list of references that gives
 * the display order; the model follows each reference to build a row, and derives the text markers
 * from the same rows. The second test fixes when a new snapshot resets the attached views and when
 * it must leave them alone.
 */
#include "app/ui/analysis/AnalysisModel.h"
#include "app/ui/settings/LocaleService.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vorlane;
using namespace vorlane::ui;
using namespace Qt::StringLiterals;

namespace {

// Without a message the marker has no stored sentence, so its detail depends on the text code and
// subject, if they are set.
runtime::ValidationMarker marker(int kind, int severity, int line, int column, double time, QString message = {})
{
    runtime::ValidationMarker m;
    m.kind = kind;
    m.severity = severity;
    m.line = line;
    m.column = column;
    m.time = time;
    m.anchorTime = time;
    m.text.setMessage(message);
    return m;
}

// A published result of difficulty 4, revision 9: three runtime markers and
// one static pair, referenced in display order.
AnalysisSnapshot fixture()
{
    AnalysisSnapshot s;
    s.difficultyId = 4;
    s.revision = 9;
    s.analysisReady = true;
    s.reportReady = true;
    s.validationLocale = SimaiValidationLocale::English;
    s.analysis.markers = {
        marker(muri::Overlap, muri::Muri, 3, 5, 1.5, u"stored sentence"_s),
        marker(muri::Overlap, muri::Warning, 3, 5, 1.5),
        marker(muri::MultiTouch, muri::Muri, 0, -2, 2.25),
    };
    // This marker has no sentence of its own. From the code and the subject "tap 3" the row makes
    // "tap 3 formed overlap at the same position."
    s.analysis.markers[1].textCode = muri::OverlapAtSamePosition;
    s.analysis.markers[1].text.setSubject(u"tap 3"_s);
    auto note = std::make_shared<muri::MuriStaticReferenceNote>();
    note->setKind(u"tap"_s);
    note->startPosition = 3;
    note->sourceLine = 7;
    note->sourceColumn = 2;
    note->time = 4.0;
    muri::MuriStaticReferencePair pair;
    pair.kind = muri::TapOnSlide;
    pair.likelihood = 1;
    // One note stands on both sides of the pair, which is why the expected detail names tap 3
    // twice and gives a gap of 0.0 ms.
    pair.noteA = note;
    pair.noteB = note;
    s.staticReferences = { pair };
    // time, index, line, column, from the static check, kind, severity
    s.issueRows = {
        { 4.0, 0, 7, 2, true, muri::TapOnSlide, 1 },
        { 1.5, 0, 3, 5, false, muri::Overlap, 0 },
        { 1.5, 1, 3, 5, false, muri::Overlap, 1 },
        { 2.25, 2, 0, -2, false, muri::MultiTouch, 0 },
    };
    return s;
}

} // namespace

TEST(MuriRowsModel, RowsAreBuiltFromTheReferences)
{
    LocaleService::instance()->setLanguage(u"en"_s);
    MuriRowsModel rows;
    rows.takeSnapshot(fixture());
    ASSERT_EQ(rows.rowCount(), 4);
    // The two rows of severity 1, the static pair and the second overlap.
    EXPECT_EQ(rows.warningCount(), 2);
    EXPECT_EQ(rows.rowCount(rows.index(0)), 0) << "no children";

    const struct {
        int line;
        int column;
        double second;
        const char* severity;
        const char* alert;
        QString title;
        QString detail;
    } expected[] = {
        { 7, 2, 4.0, "warning", "warning", u"Tail"_s, u"tap 3 trajectory may collide with tap 3, gap 0.0 ms."_s },
        { 3, 5, 1.5, "error", "muri", u"Overlap"_s, u"stored sentence"_s },
        { 3, 5, 1.5, "warning", "warning", u"Overlap"_s, u"tap 3 formed overlap at the same position."_s },
        { 1, 1, 2.25, "error", "muri", u"Multi-touch"_s, QString() }, // raised to line and column 1
    };
    for (int i = 0; i < 4; ++i) {
        const QVariantMap map = rows.data(rows.index(i), 256).toMap();
        EXPECT_EQ(map.value(u"rowIndex"_s).toInt(), i);
        EXPECT_EQ(map.value(u"line"_s).toInt(), expected[i].line) << i;
        EXPECT_EQ(map.value(u"column"_s).toInt(), expected[i].column) << i;
        // A finding has a position but no width, so its end column repeats its column.
        EXPECT_EQ(map.value(u"endColumn"_s).toInt(), expected[i].column) << i;
        EXPECT_EQ(map.value(u"second"_s).toDouble(), expected[i].second) << i;
        EXPECT_EQ(map.value(u"severity"_s).toString(), QString::fromLatin1(expected[i].severity)) << i;
        EXPECT_EQ(map.value(u"alert"_s).toString(), QString::fromLatin1(expected[i].alert)) << i;
        EXPECT_EQ(map.value(u"title"_s).toString(), expected[i].title) << i;
        EXPECT_EQ(map.value(u"detail"_s).toString(), expected[i].detail) << i;
        EXPECT_EQ(map.value(u"difficultyId"_s).toInt(), 4);
        EXPECT_EQ(map.value(u"revision"_s).toULongLong(), 9u);
    }
    // Another role, the row after the last one and an invalid index each give an invalid value.
    EXPECT_FALSE(rows.data(rows.index(0), 257).isValid());
    EXPECT_FALSE(rows.data(rows.index(4), 256).isValid());
    EXPECT_FALSE(rows.data(QModelIndex(), 256).isValid());
    EXPECT_EQ(rows.roleNames(), (QHash<int, QByteArray> { { 256, "modelData" } }));

    // One marker per position and severity: the error and the warning at 3:5 stay apart.
    const QList<MuriIssueMarker> markers = rows.issueMarkers();
    EXPECT_EQ(markers,
        (QList<MuriIssueMarker> { { 7, 2, 2, true }, { 3, 5, 5, false }, { 3, 5, 5, true }, { 1, 1, 1, false } }));
}

TEST(MuriRowsModel, OnlyANewFindingListResetsTheViews)
{
    MuriRowsModel rows;
    const AnalysisSnapshot first = fixture();
    rows.takeSnapshot(first);
    // Connected after the first snapshot, so the reset that filled the list is not counted.
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);

    // Copying a QList shares its storage until one side is changed, and only the pending flag is
    // changed here.
    AnalysisSnapshot again = first; // the same shared list: the same result announced twice
    again.pending = true;
    rows.takeSnapshot(again);
    EXPECT_EQ(resets.count(), 0);

    AnalysisSnapshot copy = first;
    // Building from iterators gives the list storage of its own. Equal contents still reset the
    // views: the model looks at whether the list is the same one and does not compare row by row.
    copy.issueRows = QList<muri::MuriFindingRef>(first.issueRows.begin(), first.issueRows.end()); // equal, not shared
    rows.takeSnapshot(copy);
    EXPECT_EQ(resets.count(), 1);

    AnalysisSnapshot other = copy;
    // The list is shared with the previous snapshot this time. The revision alone forces the
    // reset, because each row carries it.
    other.revision = 10;
    rows.takeSnapshot(other);
    EXPECT_EQ(resets.count(), 2);
    rows.takeSnapshot(AnalysisSnapshot {});
    EXPECT_EQ(resets.count(), 3);
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_TRUE(rows.issueMarkers().isEmpty());
}
