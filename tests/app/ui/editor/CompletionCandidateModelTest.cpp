/*
 * Follows the rows of the completion candidate editor through typing, committing, moving, removing
 * and resetting. Each row has a key, a draft and a saved value; setDraft changes the draft, and
 * commit copies a valid, unique draft into the saved values. An empty placeholder row stays last
 * and becomes an ordinary row once something is typed into it. Most checks compare the text form
 * from describe, and a signal spy counts when the saved values change.
 */
#include "app/ui/editor/CompletionCandidateModel.h"
#include "app/ui/editor/EditorCompletionCandidates.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::editor_assist::CompletionCandidateKind;
using vorlane::ui::CandidateValidationState;
using vorlane::ui::CompletionCandidateModel;

namespace {

constexpr int kDuration = int(CompletionCandidateKind::Duration);
constexpr int kDivision = int(CompletionCandidateKind::Division);
constexpr int kSuffix = int(CompletionCandidateKind::DurationSuffix);

// "key=draft/saved" per row, "*" marking the placeholder, "!" invalid, "=" duplicate.
QString describe(const CompletionCandidateModel& model)
{
    QStringList rows;
    for (const auto& row : model.rows()) {
        QString text = row.candidateKey + u'=' + row.draftValue + u'/' + row.savedValue;
        if (row.placeholderRow)
            text += u'*';
        if (row.validationState == CandidateValidationState::Invalid)
            text += u'!';
        if (row.validationState == CandidateValidationState::Duplicate)
            text += u'=';
        rows.append(text);
    }
    return rows.join(u' ');
}

QVariant roleOf(const CompletionCandidateModel& model, int row, int role)
{
    return model.data(model.index(row), role);
}

} // namespace

TEST(CompletionCandidateModel, CanonicalFormsAndValidityPerKind)
{
    const struct {
        int kind;
        bool fullWidth;
        QString typed;
        QString display; // normalizeInput
        bool valid; // after commit
    } cases[] = {
        { kDuration, true, u"８:１"_s, u"8:1"_s, false }, // 8:1 exists already: duplicate, not invalid
        { kDuration, false, u"８:１"_s, u"８:１"_s, false }, { kDuration, true, u" 2 :[1] "_s, u"2:1"_s, true },
        { kDuration, true, u"2x1"_s, u"2x1"_s, false },
        { kDivision, true, u" 1 [6] "_s, u"16"_s, false }, // 16 is a default division
        { kDivision, true, u"0"_s, u"0"_s, false }, { kDivision, true, u"{48}"_s, u"48"_s, true },
        { kSuffix, true, u"2"_s, u"2"_s, true }, { kSuffix, true, u":2"_s, u"2"_s, true },
        { kSuffix, true, u"::2"_s, u":2"_s, false },
        { kSuffix, true, u""_s, u""_s, true }, // the placeholder stays: nothing to commit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " kind " + std::to_string(c.kind));
        CompletionCandidateModel model(c.kind);
        model.setFullWidthCorrection(c.fullWidth);
        EXPECT_EQ(model.normalizeInput(c.typed), c.display);
        // The last row is the placeholder, so each case types into a new candidate.
        const QString key = model.rows().last().candidateKey;
        model.setDraft(key, c.typed);
        // Typing turns the placeholder into a normal row and adds another below it, so the typed
        // row is second from the end. Blank input leaves it last.
        const int row = int(model.rows().size()) - (c.typed.trimmed().isEmpty() ? 1 : 2);
        EXPECT_EQ(roleOf(model, row, CompletionCandidateModel::DraftValueRole).toString(), c.display);
        EXPECT_EQ(model.commit(key), c.valid);
    }
    // A suffix is held with its colon and shown without it.
    CompletionCandidateModel suffixes(kSuffix);
    EXPECT_EQ(suffixes.savedValues(), QStringList { u":1"_s });
    EXPECT_EQ(roleOf(suffixes, 0, CompletionCandidateModel::DraftValueRole).toString(), u"1"_s);
}

TEST(CompletionCandidateModel, TypingCommittingAndClearingKeepOnePlaceholderLast)
{
    CompletionCandidateModel model(kDuration);
    EXPECT_EQ(describe(model), u"1=8:1/8:1 2=4:1/4:1 3=16:3/16:3 4=384:1/384:1 5=/*"_s);
    const auto names = model.roleNames();
    // The five roles are numbered from 257, one above Qt::UserRole, to 261.
    EXPECT_EQ(names.size(), 5);
    EXPECT_EQ(names.value(257), "candidateKey");
    EXPECT_EQ(names.value(261), "validationMessage");
    QSignalSpy saved(&model, &CompletionCandidateModel::savedValuesChanged);

    model.setDraft(u"5"_s, u"2"_s);
    EXPECT_EQ(describe(model), u"1=8:1/8:1 2=4:1/4:1 3=16:3/16:3 4=384:1/384:1 5=2/ 6=/*"_s);
    // Emptying the typed row makes it the placeholder again, and the spare row 6 disappears.
    model.setDraft(u"5"_s, QString());
    EXPECT_EQ(describe(model), u"1=8:1/8:1 2=4:1/4:1 3=16:3/16:3 4=384:1/384:1 5=/*"_s);
    model.setDraft(u"5"_s, u"2:"_s);
    EXPECT_FALSE(model.commit(u"5"_s));
    EXPECT_EQ(roleOf(model, 4, CompletionCandidateModel::ValidationMessageRole).toString(),
        qtTrId("preferences.completion.invalid_duration"));
    // A new draft clears the earlier message. The value is well formed but equals row 2, so the
    // commit fails as a duplicate and not as invalid.
    model.setDraft(u"5"_s, u"4:1"_s);
    EXPECT_TRUE(roleOf(model, 4, CompletionCandidateModel::ValidationMessageRole).toString().isEmpty());
    EXPECT_FALSE(model.commit(u"5"_s));
    EXPECT_EQ(describe(model).section(u' ', 4, 4), u"5=4:1/="_s);
    model.setDraft(u"5"_s, u"2:1"_s);
    EXPECT_TRUE(model.commit(u"5"_s));
    // Of all the commits so far only this one changed the saved list; the failed ones sent no
    // signal.
    EXPECT_EQ(saved.count(), 1);
    EXPECT_EQ(model.savedValues(), (QStringList { u"8:1"_s, u"4:1"_s, u"16:3"_s, u"384:1"_s, u"2:1"_s }));

    // A row typed and emptied again in the middle moves back to the end as the placeholder.
    model.setDraft(u"7"_s, u"1:1"_s);
    model.moveCandidate(u"7"_s, 0);
    EXPECT_EQ(describe(model).section(u' ', 0, 0), u"7=1:1/"_s);
    EXPECT_EQ(saved.count(), 1); // an unsaved row moving changes nothing stored
    model.setDraft(u"7"_s, QString());
    EXPECT_EQ(describe(model), u"1=8:1/8:1 2=4:1/4:1 3=16:3/16:3 4=384:1/384:1 5=2:1/2:1 7=/*"_s);

    // Finishing drops a new row that fails and restores a saved row's value.
    model.setDraft(u"7"_s, u"x"_s);
    model.setDraft(u"1"_s, u"9:"_s);
    // Row 7 holds "x" and has no saved value, so it goes; row 1 returns from "9:" to 8:1. The
    // placeholder added while typing remains, with key 9.
    model.finishEditing();
    EXPECT_EQ(describe(model), u"1=8:1/8:1 2=4:1/4:1 3=16:3/16:3 4=384:1/384:1 5=2:1/2:1 9=/*"_s);
    EXPECT_EQ(saved.count(), 1);

    // A forced reset rebuilds the rows with fresh keys and tells nobody.
    model.setSavedValues({ u"2:1"_s, u"bad"_s, u"2:1"_s }, true);
    EXPECT_EQ(describe(model), u"10=2:1/2:1 11=/*"_s);
    // Without force an equal list keeps the existing rows and their keys.
    model.setSavedValues({ u"2:1"_s }, false);
    EXPECT_EQ(describe(model), u"10=2:1/2:1 11=/*"_s);
    // An empty list brings back the defaults instead of leaving nothing to offer, again without a
    // signal.
    model.setSavedValues({}, false);
    EXPECT_EQ(model.savedValues(), vorlane::editor_assist::defaultCompletionCandidateList(kDuration));
    EXPECT_EQ(saved.count(), 1);
}

TEST(CompletionCandidateModel, RemovalAndMoves)
{
    CompletionCandidateModel model(kDivision);
    QSignalSpy saved(&model, &CompletionCandidateModel::savedValuesChanged);
    EXPECT_EQ(describe(model), u"1=16/16 2=24/24 3=32/32 4=/*"_s);
    EXPECT_FALSE(roleOf(model, 3, CompletionCandidateModel::RemovableRole).toBool());

    // Targets out of range are clamped: 99 means the last place before the placeholder and -5 the
    // first.
    model.moveCandidate(u"1"_s, 99);
    EXPECT_EQ(describe(model), u"2=24/24 3=32/32 1=16/16 4=/*"_s);
    model.moveCandidate(u"1"_s, -5);
    EXPECT_EQ(describe(model), u"1=16/16 2=24/24 3=32/32 4=/*"_s);
    model.moveCandidate(u"4"_s, 0); // the placeholder stays last
    // Only the two real moves changed the saved order; the attempt on the placeholder does not
    // count.
    EXPECT_EQ(saved.count(), 2);

    // A held remove button refuses the commit that the focus change causes.
    model.setDraft(u"2"_s, u"48"_s);
    model.prepareRemoval(u"2"_s);
    EXPECT_FALSE(model.commit(u"2"_s));
    model.cancelRemoval();
    EXPECT_TRUE(model.commit(u"2"_s));
    EXPECT_EQ(saved.count(), 3);

    model.removeCandidate(u"2"_s);
    model.removeCandidate(u"3"_s);
    EXPECT_EQ(describe(model), u"1=16/16 4=/*"_s);
    // With a single candidate left, its row offers no removal, and removing it directly is ignored
    // too.
    EXPECT_FALSE(roleOf(model, 0, CompletionCandidateModel::RemovableRole).toBool());
    model.removeCandidate(u"1"_s); // the last saved candidate stays
    EXPECT_EQ(describe(model), u"1=16/16 4=/*"_s);
    EXPECT_EQ(saved.count(), 5);
    // A typed but unsaved row can be removed at once. The saved row becomes removable after the
    // commit, when two saved values exist.
    model.setDraft(u"4"_s, u"8"_s);
    EXPECT_TRUE(roleOf(model, 1, CompletionCandidateModel::RemovableRole).toBool());
    EXPECT_TRUE(model.commit(u"4"_s));
    EXPECT_TRUE(roleOf(model, 0, CompletionCandidateModel::RemovableRole).toBool());
    // A row past the end and a role the model does not define both give an invalid QVariant. The
    // list is flat, so a row has no children.
    EXPECT_FALSE(model.data(model.index(9), CompletionCandidateModel::CandidateKeyRole).isValid());
    EXPECT_FALSE(model.data(model.index(0), Qt::DisplayRole).isValid());
    EXPECT_EQ(model.rowCount(model.index(0)), 0);
}

TEST(CompletionCandidateModel, FullWidthCorrectionRewritesDraftsOnly)
{
    CompletionCandidateModel model(kDuration);
    model.setFullWidthCorrection(false);
    // The draft contains full-width characters, which stay as typed while correction is off and
    // make the value invalid.
    model.setDraft(u"5"_s, u"２:１"_s);
    EXPECT_FALSE(model.commit(u"5"_s));
    EXPECT_EQ(model.rows().at(4).validationState, CandidateValidationState::Invalid);
    // Switching correction on rewrites drafts already typed and checks them again. The saved value
    // stays empty because only a commit stores it.
    model.setFullWidthCorrection(true);
    EXPECT_EQ(model.rows().at(4).draftValue, u"2:1"_s);
    EXPECT_EQ(model.rows().at(4).validationState, CandidateValidationState::Valid);
    EXPECT_TRUE(model.rows().at(4).savedValue.isEmpty());
}
