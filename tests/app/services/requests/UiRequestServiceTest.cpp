/*
 * Exercises one UiRequestService per test as both caller and host for confirmations, notices,
 * choices, toasts and held requests. A request goes out as a signal carrying an id and a rendered
 * map, and the host's submit call uses that id to find the continuation and run it once. Pending
 * requests keep their untranslated texts, so retranslate can render them again and send the
 * matching update signal. The tests use no event loop, since signals and continuations run inside
 * the calls that cause them.
 */
#include "app/services/requests/UiRequestService.h"

#include "../TableTranslator.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::LocalizedText;
using vorlane::UiRequestService;
using vorlane::test::ScopedTranslations;

namespace {

// Builds one element of a choice list. The label goes in as a LocalizedText inside a QVariant, so
// the service has to render it to plain text before the host sees it.
QVariantMap choice(const QString& id, const LocalizedText& label, const QString& role)
{
    return QVariantMap { { u"id"_s, id }, { u"label"_s, QVariant::fromValue(label) }, { u"role"_s, role } };
}

} // namespace

TEST(UiRequestService, IdsShareOneCounterAcrossKinds)
{
    UiRequestService service;
    // The kind gives the prefix and one shared counter gives the number, so no two ids have the
    // same number, whatever their kinds.
    EXPECT_EQ(service.requestConfirmation(u"t"_s, u"x"_s, u"Go"_s, [](bool) {}), u"confirm-1"_s);
    EXPECT_EQ(service.requestChoice(u"t"_s, u"x"_s, {}, u"no"_s, [](const QString&) {}), u"choice-2"_s);
    EXPECT_EQ(service.requestFile({}, [](const QString&) {}), u"file-3"_s);
    // A plain notice takes no number, which is why the next request is notice-4 and not notice-5.
    service.showNotice(UiRequestService::Warning, u"plain"_s, u"x"_s);
    EXPECT_EQ(
        service.requestNotice(UiRequestService::Error, u"t"_s, u"x"_s, {}, u"Retry"_s, [](bool) {}), u"notice-4"_s);
}

TEST(UiRequestService, NoticesAreRenderedAndAnsweredOnce)
{
    UiRequestService service;
    QSignalSpy requested(&service, &UiRequestService::noticeRequested);

    service.showNotice(UiRequestService::Warning, u"First"_s, u"one"_s);
    service.showNotice(UiRequestService::Error, u"Second"_s, u"two"_s, u"why"_s);
    ASSERT_EQ(requested.count(), 2);
    // A plain notice has an empty id, since no caller waits for its answer.
    EXPECT_EQ(requested.at(1).at(0).toString(), QString());
    const QVariantMap notice = requested.at(1).at(1).toMap();
    // Comparing the whole map also catches extra or missing keys: actionLabel must be present even
    // when it is empty.
    EXPECT_EQ(notice,
        (QVariantMap { { u"confirmation"_s, false }, { u"severity"_s, u"error"_s }, { u"title"_s, u"Second"_s },
            { u"text"_s, u"two"_s }, { u"details"_s, u"why"_s }, { u"actionLabel"_s, u""_s } }));

    // The second plain notice replaced the first; closing it removes it.
    QSignalSpy updated(&service, &UiRequestService::noticeUpdated);
    service.retranslate();
    ASSERT_EQ(updated.count(), 1);
    EXPECT_EQ(updated.at(0).at(1).toMap().value(u"title"_s).toString(), u"Second"_s);
    // The host closes a plain notice by submitting its empty id. The update count then stays at 1,
    // because nothing is left to render.
    service.submitNoticeResult(QString(), false);
    service.retranslate();
    EXPECT_EQ(updated.count(), 1);

    QList<bool> answers;
    const QString id
        = service.requestConfirmation(u"Delete?"_s, u"x"_s, u"Delete"_s, [&](bool yes) { answers.append(yes); });
    // A confirmation travels over the same signal as notices and differs by its confirmation flag.
    const QVariantMap confirmation = requested.last().at(1).toMap();
    EXPECT_TRUE(confirmation.value(u"confirmation"_s).toBool());
    EXPECT_EQ(confirmation.value(u"severity"_s).toString(), u"information"_s);
    service.submitNoticeResult(id, true);
    // The first answer uses up the id. The contrary second answer and the unknown id are both
    // ignored, so only true is recorded.
    service.submitNoticeResult(id, false);
    service.submitNoticeResult(u"confirm-99"_s, true);
    EXPECT_EQ(answers, QList<bool> { true });
}

TEST(UiRequestService, HostMayAnswerInsideTheSignal)
{
    UiRequestService service;
    QList<bool> answers;
    // The answer arrives while requestNotice is still running, before its caller has the id. This
    // works only if the request is stored before the signal goes out.
    QObject::connect(&service, &UiRequestService::noticeRequested, &service,
        [&](const QString& id, const QVariantMap&) { service.submitNoticeResult(id, true); });
    service.requestNotice(
        UiRequestService::Information, u"t"_s, u"x"_s, {}, u"Open"_s, [&](bool chosen) { answers.append(chosen); });
    EXPECT_EQ(answers, QList<bool> { true });
}

TEST(UiRequestService, ChoicesMapUnofferedAnswersToDismiss)
{
    struct Case {
        QString answer;
        QString dismiss;
        QString delivered;
    };
    // An answer counts only if it equals the id of an offered choice; anything else becomes the
    // dismiss id. "Keep" is not "keep", so it yields "cancel", and with an empty dismiss id
    // "bogus" yields an empty string.
    const QList<Case> cases {
        { u"keep"_s, u"cancel"_s, u"keep"_s }, { u"Keep"_s, u"cancel"_s, u"cancel"_s }, // case-sensitive
        { u"bogus"_s, u"cancel"_s, u"cancel"_s }, { u"bogus"_s, u""_s, u""_s },
        { u""_s, u"cancel"_s, u"cancel"_s }, // an element with an empty id is never accepted
    };
    for (const Case& c : cases) {
        UiRequestService service;
        QStringList delivered;
        // The element with the blank id is offered on purpose, to show that an empty answer does
        // not select it.
        const QVariantList choices { choice(u"keep"_s, u"Keep"_s, u"accept"_s),
            choice(u""_s, u"Blank"_s, u"reject"_s) };
        const QString id = service.requestChoice(
            u"t"_s, u"x"_s, choices, c.dismiss, [&](const QString& picked) { delivered.append(picked); });
        service.submitChoiceResult(id, c.answer);
        // A valid answer that comes second is too late, even when the first one was not on offer:
        // falling back to the dismiss id also completes the request.
        service.submitChoiceResult(id, u"keep"_s);
        EXPECT_EQ(delivered, QStringList { c.delivered }) << qPrintable(c.answer);
    }
}

TEST(UiRequestService, ContinuationMayPostTheNextChoice)
{
    UiRequestService service;
    QSignalSpy requested(&service, &UiRequestService::choiceRequested);
    QSignalSpy updated(&service, &UiRequestService::choiceUpdated);
    // Set inside the first continuation, which runs during submitChoiceResult, so the new id can
    // be checked straight after that call.
    QString second;
    const QString first = service.requestChoice(u"t"_s, u"x"_s, { choice(u"a"_s, u"A"_s, u"accept"_s) }, u"z"_s,
        [&](const QString&) { second = service.requestChoice(u"t2"_s, u"y"_s, {}, u"z"_s, [](const QString&) {}); });
    service.submitChoiceResult(first, u"a"_s);
    EXPECT_EQ(second, u"choice-2"_s);
    ASSERT_EQ(requested.count(), 2);
    EXPECT_EQ(requested.at(1).at(0).toString(), second);
    // Only the new choice is still pending.
    service.retranslate();
    // An update for the first id as well would mean that an answered request had stayed in the
    // store.
    ASSERT_EQ(updated.count(), 1);
    EXPECT_EQ(updated.at(0).at(0).toString(), second);
}

TEST(UiRequestService, RetranslateRendersPendingRequestsInNewLanguage)
{
    UiRequestService service;
    QSignalSpy choiceRequested(&service, &UiRequestService::choiceRequested);
    // The argument 3 has to stay with the text until it is rendered, because each language places
    // it in its own template: 残り%1 becomes 残り3.
    service.requestNotice(UiRequestService::Warning, LocalizedText::translated("test.title"),
        LocalizedText::translated("test.body").arg(3), {}, LocalizedText::translated("action.retry"), [](bool) {});
    service.requestChoice(LocalizedText::translated("test.title"), u"plain"_s,
        { choice(u"c"_s, LocalizedText::translated("action.cancel"), u"reject"_s) }, u"c"_s, [](const QString&) {});
    // Sent before any translation: ids render as themselves.
    EXPECT_EQ(choiceRequested.at(0).at(1).toMap().value(u"choices"_s).toList().at(0).toMap().value(u"label"_s),
        QVariant(u"action.cancel"_s));

    // Installed after the requests were made, so the new texts can only come from rendering the
    // pending requests again. The table alone sends nothing; the retranslate call does.
    ScopedTranslations ja({ { u"test.title"_s, u"題"_s }, { u"test.body"_s, u"残り%1"_s },
        { u"action.retry"_s, u"再試行"_s }, { u"action.cancel"_s, u"キャンセル"_s } });
    QSignalSpy noticeUpdated(&service, &UiRequestService::noticeUpdated);
    QSignalSpy choiceUpdated(&service, &UiRequestService::choiceUpdated);
    service.retranslate();
    ASSERT_EQ(noticeUpdated.count(), 1);
    const QVariantMap notice = noticeUpdated.at(0).at(1).toMap();
    EXPECT_EQ(notice.value(u"title"_s).toString(), u"題"_s);
    EXPECT_EQ(notice.value(u"text"_s).toString(), u"残り3"_s);
    EXPECT_EQ(notice.value(u"actionLabel"_s).toString(), u"再試行"_s);
    ASSERT_EQ(choiceUpdated.count(), 1);
    const QVariantMap request = choiceUpdated.at(0).at(1).toMap();
    EXPECT_EQ(request.value(u"title"_s).toString(), u"題"_s);
    const QVariantMap element = request.value(u"choices"_s).toList().at(0).toMap();
    // The type is checked first, because the host must receive a plain string and not the
    // LocalizedText that the caller put in. The role is no display text and passes through
    // unchanged.
    EXPECT_EQ(element.value(u"label"_s).metaType(), QMetaType::fromType<QString>());
    EXPECT_EQ(element.value(u"label"_s).toString(), u"キャンセル"_s);
    EXPECT_EQ(element.value(u"role"_s).toString(), u"reject"_s);
}

TEST(UiRequestService, ToastSeverityNames)
{
    UiRequestService service;
    QSignalSpy toasts(&service, &UiRequestService::toastRequested);
    service.showToast(UiRequestService::Error, u"Saved"_s);
    service.showToast(UiRequestService::Warning, u"w"_s);
    // The cast produces a severity without a name of its own, which must come out as
    // "information".
    service.showToast(static_cast<UiRequestService::Severity>(7), u"odd"_s);
    ASSERT_EQ(toasts.count(), 3);
    // Comparing the whole argument list fixes the signal's shape: the severity name first, then
    // the text.
    EXPECT_EQ(toasts.at(0), (QVariantList { u"error"_s, u"Saved"_s }));
    EXPECT_EQ(toasts.at(1).at(0).toString(), u"warning"_s);
    EXPECT_EQ(toasts.at(2).at(0).toString(), u"information"_s);
    // Toasts are not stored, so a language change re-sends nothing.
    QSignalSpy noticeUpdated(&service, &UiRequestService::noticeUpdated);
    service.retranslate();
    EXPECT_EQ(toasts.count(), 3);
    EXPECT_EQ(noticeUpdated.count(), 0);
}

// Requests made while held reach the host on release, in the order they were
// made, also those a receiver makes while the held ones go out; the answers
// still find their continuations.
TEST(UiRequestService, HeldRequestsGoOutInOrderOnRelease)
{
    UiRequestService service;
    // One list for all four signals, because the order between different kinds is what matters
    // here; a spy for each signal could not show it.
    QStringList announced;
    QObject::connect(
        &service, &UiRequestService::noticeRequested, &service, [&](const QString& id, const QVariantMap& notice) {
            announced.append(u"notice "_s + notice.value(u"title"_s).toString());
            // Makes a new request in the middle of the release. It must wait behind the ones
            // already held, so its toast comes after the file request.
            if (notice.value(u"title"_s).toString() == u"Backups"_s)
                service.showToast(UiRequestService::Information, u"from the receiver"_s);
            Q_UNUSED(id);
        });
    QObject::connect(&service, &UiRequestService::choiceRequested, &service,
        [&](const QString& id, const QVariantMap&) { announced.append(u"choice "_s + id); });
    QObject::connect(&service, &UiRequestService::toastRequested, &service,
        [&](const QString&, const QString& text) { announced.append(u"toast "_s + text); });
    QObject::connect(&service, &UiRequestService::fileRequested, &service,
        [&](const QString& id, const QVariantMap&) { announced.append(u"file "_s + id); });

    service.holdRequests();
    service.showNotice(UiRequestService::Error, u"Open failed"_s, u"x"_s);
    QStringList picked;
    // The id is handed out while the request is still held, so the caller can use it before the
    // host has heard of it.
    const QString choiceId = service.requestChoice(u"Restore?"_s, u"x"_s, { choice(u"yes"_s, u"Yes"_s, u"accept"_s) },
        u"no"_s, [&](const QString& answer) { picked.append(answer); });
    service.showToast(UiRequestService::Warning, u"later"_s);
    service.requestNotice(UiRequestService::Information, u"Backups"_s, u"x"_s, {}, {}, [](bool) {});
    const QString fileId = service.requestFile({}, [](const QString&) {});
    EXPECT_TRUE(announced.isEmpty());

    service.releaseRequests();
    // Five held requests go out in the order they were made, and the receiver's toast follows as
    // the sixth. All of them have arrived by the time releaseRequests returns.
    EXPECT_EQ(announced,
        (QStringList { u"notice Open failed"_s, u"choice "_s + choiceId, u"toast later"_s, u"notice Backups"_s,
            u"file "_s + fileId, u"toast from the receiver"_s }));
    service.submitChoiceResult(choiceId, u"yes"_s);
    EXPECT_EQ(picked, QStringList { u"yes"_s });
    // Released, a request goes out at once.
    service.showToast(UiRequestService::Information, u"now"_s);
    EXPECT_EQ(announced.constLast(), u"toast now"_s);
}
