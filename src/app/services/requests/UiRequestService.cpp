/*
 * Turns notices, choices, toasts and updates into signals and routes the answers back to the
 * stored callbacks. A request is kept with its LocalizedText values under an id, while receivers
 * get a rendered copy, so retranslate can render the stored one again. New announcements pass
 * through announce, which emits them at once or queues them while requests are held. An answer
 * removes the stored state before the callback runs, so a callback may post further requests and
 * repeated answers have no effect.
 */
#include "app/services/requests/UiRequestService.h"

using namespace Qt::StringLiterals;

namespace vorlane {

namespace {

// Recurses through maps and lists, so a label inside a list of choice maps is rendered too. The
// types are compared exactly; any other value, such as a bool or a QStringList, is returned
// unchanged.
QVariant renderVariant(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<LocalizedText>())
        return value.value<LocalizedText>().toString();
    if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = renderVariant(it.value());
        return map;
    }
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        QVariantList list = value.toList();
        for (QVariant& element : list)
            element = renderVariant(element);
        return list;
    }
    return value;
}

} // namespace

QVariantMap renderRequestMap(const QVariantMap& map)
{
    QVariantMap rendered;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        rendered.insert(it.key(), renderVariant(it.value()));
    // Rendering leaves a list of variants here, and receivers get a plain string list instead.
    // Only a top-level "nameFilters" is converted; maps without the key, such as notices, skip
    // this.
    const auto filters = rendered.find(u"nameFilters"_s);
    if (filters != rendered.end()) {
        QStringList strings;
        for (const QVariant& element : filters.value().toList())
            strings.append(element.toString());
        filters.value() = strings;
    }
    return rendered;
}

UiRequestService::UiRequestService(QObject* parent)
    : QObject(parent)
{
}

// Pending continuations are destroyed without being called.
UiRequestService::~UiRequestService() = default;

QString UiRequestService::severityName(Severity severity)
{
    switch (severity) {
    case Warning:
        return u"warning"_s;
    case Error:
        return u"error"_s;
    case Information:
        break;
    }
    // Also the result for a value outside the enum.
    return u"information"_s;
}

QString UiRequestService::nextRequestId(const char* pattern)
{
    // One counter for every kind, so ids never repeat within an instance.
    return QString::fromLatin1(pattern).arg(nextRequestNumber++);
}

// Stores the notice for retranslate and announces it. A caller that expects an answer must
// register its callback first, since the signal may be emitted and answered before this returns.
QString UiRequestService::postNotice(Severity severity, const LocalizedText& title, const LocalizedText& text,
    const LocalizedText& details, const LocalizedText& actionLabel, const QString& requestId, NoticeStyle style)
{
    const QVariantMap notice {
        { u"confirmation"_s, style == NoticeStyle::Confirmation },
        { u"severity"_s, severityName(severity) },
        { u"title"_s, QVariant::fromValue(title) },
        { u"text"_s, QVariant::fromValue(text) },
        { u"details"_s, QVariant::fromValue(details) },
        { u"actionLabel"_s, QVariant::fromValue(actionLabel) },
    };
    // Inserting under an id in use replaces the notice. This matters for the empty id, which all
    // notices from showNotice share.
    notices.insert(requestId, notice);
    announce([this, requestId, rendered = renderRequestMap(notice)] { emit noticeRequested(requestId, rendered); });
    return requestId;
}

// No callback is registered, so an answer with the empty id only removes the stored notice. Until
// then retranslate keeps sending it.
void UiRequestService::showNotice(
    Severity severity, const LocalizedText& title, const LocalizedText& text, const LocalizedText& details)
{
    postNotice(severity, title, text, details, {}, QString(), NoticeStyle::Plain);
}

QString UiRequestService::requestNotice(Severity severity, const LocalizedText& title, const LocalizedText& text,
    const LocalizedText& details, const LocalizedText& actionLabel, NoticeCallback callback)
{
    const QString id = nextRequestId("notice-%1");
    noticeCallbacks.insert(id, std::move(callback));
    return postNotice(severity, title, text, details, actionLabel, id, NoticeStyle::Plain);
}

// Differs from requestNotice in the "confirmation" flag, the fixed Information severity and the
// empty details. Both are answered through submitNoticeResult.
QString UiRequestService::requestConfirmation(
    const LocalizedText& title, const LocalizedText& text, const LocalizedText& actionLabel, NoticeCallback callback)
{
    const QString id = nextRequestId("confirm-%1");
    noticeCallbacks.insert(id, std::move(callback));
    return postNotice(Information, title, text, {}, actionLabel, id, NoticeStyle::Confirmation);
}

// The label stays a LocalizedText inside the map, so a pending choice can follow a language
// change.
QVariantMap UiRequestService::choiceEntry(const QString& id, const char* labelKey, const QString& role)
{
    return QVariantMap { { QStringLiteral("id"), id },
        { QStringLiteral("label"), QVariant::fromValue(LocalizedText::translated(labelKey)) },
        { QStringLiteral("role"), role } };
}

// Keeps the offered ids beside the request so that submitChoiceResult can check the answer against
// them.
QString UiRequestService::requestChoice(const LocalizedText& title, const LocalizedText& text,
    const QVariantList& choices, const QString& dismissChoiceId, ChoiceCallback callback)
{
    const QString id = nextRequestId("choice-%1");
    PendingChoice pending;
    pending.callback = std::move(callback);
    pending.dismissChoiceId = dismissChoiceId;
    for (const QVariant& choice : choices) {
        const QString choiceId = choice.toMap().value(u"id"_s).toString();
        // An entry without an id is still sent to the receiver but cannot be picked: an empty
        // answer is delivered as the dismiss id.
        if (!choiceId.isEmpty())
            pending.choiceIds.append(choiceId);
    }
    pending.request = QVariantMap {
        { u"title"_s, QVariant::fromValue(title) },
        { u"text"_s, QVariant::fromValue(text) },
        { u"choices"_s, choices },
        { u"dismissChoiceId"_s, dismissChoiceId },
    };
    const QVariantMap rendered = renderRequestMap(pending.request);
    // The map was rendered above because this moves the request away. The entry must be in place
    // before announce, as a receiver may answer at once.
    pendingChoices.insert(id, std::move(pending));
    announce([this, id, rendered] { emit choiceRequested(id, rendered); });
    return id;
}

// The text is rendered here and nothing is stored, so a toast has no id, takes no answer and is
// not sent again by retranslate.
void UiRequestService::showToast(Severity severity, const LocalizedText& text)
{
    announce(
        [this, severity = severityName(severity), text = text.toString()] { emit toastRequested(severity, text); });
}

// Emits directly instead of through announce, so updates go out even while new requests are held.
void UiRequestService::retranslate()
{
    // Copies: a receiver may answer or post requests while we emit.
    const auto files = fileRequests;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        emit fileUpdated(it.key(), renderRequestMap(it.value()));
    const auto storedNotices = notices;
    for (auto it = storedNotices.cbegin(); it != storedNotices.cend(); ++it)
        emit noticeUpdated(it.key(), renderRequestMap(it.value()));
    // Copies only the request maps, since the callbacks are not needed for rendering.
    QList<QPair<QString, QVariantMap>> choices;
    for (auto it = pendingChoices.cbegin(); it != pendingChoices.cend(); ++it)
        choices.append({ it.key(), it.value().request });
    for (const auto& [id, request] : choices)
        emit choiceUpdated(id, renderRequestMap(request));
}

void UiRequestService::holdRequests()
{
    held = true;
}

// Each entry is taken off the list before it runs, so a nested release goes on with the next one
// and sends nothing twice. If a receiver calls holdRequests, the loop stops and the rest waits for
// the next release.
void UiRequestService::releaseRequests()
{
    held = false;
    // One at a time: an announcement's receiver may post or hold again.
    while (!held && !heldAnnouncements.isEmpty())
        heldAnnouncements.takeFirst()();
}

void UiRequestService::announce(std::function<void()> emitter)
{
    // Behind the ones still waiting, also while they go out.
    if (held || !heldAnnouncements.isEmpty()) {
        // With A and B waiting, a request C posted while A goes out is appended behind B, so the
        // order stays A, B, C.
        heldAnnouncements.append(std::move(emitter));
        return;
    }
    emitter();
}

void UiRequestService::submitNoticeResult(const QString& requestId, bool actionChosen)
{
    // Done before the callback lookup, so notices without a callback are cleared as well.
    notices.remove(requestId);
    const auto it = noticeCallbacks.find(requestId);
    if (it == noticeCallbacks.end())
        return;
    // Erased before the call, so the continuation may post new requests and a
    // second answer for the same id finds nothing.
    NoticeCallback callback = std::move(it.value());
    noticeCallbacks.erase(it);
    if (callback)
        callback(actionChosen);
}

// Delivers the answer once; an unknown or already answered id is ignored.
void UiRequestService::submitChoiceResult(const QString& requestId, const QString& choiceId)
{
    const auto it = pendingChoices.find(requestId);
    if (it == pendingChoices.end())
        return;
    // Moved out and erased before the call, so the callback may post another choice without
    // disturbing this entry.
    PendingChoice pending = std::move(it.value());
    pendingChoices.erase(it);
    // With "save" and "discard" offered and "cancel" as the dismiss id, the answer "save" is
    // passed on, while an empty or unknown one arrives as "cancel". The dismiss id itself need not
    // be among the offered ones.
    if (pending.callback)
        pending.callback(pending.choiceIds.contains(choiceId) ? choiceId : pending.dismissChoiceId);
}

} // namespace vorlane
