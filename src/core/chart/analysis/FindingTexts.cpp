/*
 * Stores the variable parts of a finding compactly and turns them, together with a text code, into
 * a sentence in English, Chinese or Japanese. MuriFindingText packs its pieces into one string,
 * with a bit mask telling which are present. localizeFindingText reads those pieces, tries a few
 * special sentences first and then the phrase table, and fills in the placeholders. The marker
 * functions at the end choose between that sentence and a message stored in the marker. Labels for
 * kinds and severities come partly from Qt translations and partly from fixed words.
 */
#include "core/chart/analysis/FindingTexts.h"

#include <QCoreApplication>

#include <array>

using namespace Qt::StringLiterals;

namespace vorlane::runtime {

// The index is clamped to the list, so a negative one inserts at the front and one past the end
// appends.
void emplaceValidationMarker(QList<ValidationMarker>& markers, qsizetype index, const ValidationMarker& marker)
{
    markers.insert(qBound<qsizetype>(0, index, markers.size()), marker);
}

} // namespace vorlane::runtime

namespace vorlane::muri {

namespace {

// A length takes two UTF-16 units, high half first: units 1 and 4464 mean 65536 + 4464 = 70000.
// The caller must pass the start of a stored piece, so that both units exist.
qsizetype storedPieceLength(const QString& pieces, qsizetype at)
{
    return (qsizetype(pieces.at(at).unicode()) << 16) | qsizetype(pieces.at(at + 1).unicode());
}

} // namespace

// Pieces lie in enum order, each as two length units followed by its text, and absent ones take no
// room. With pieces 0 and 2 present and piece 0 three units long, piece 2 starts at 5 and its text
// at 7. The result is a view into m_pieces, so it must not be used after the text is changed or
// destroyed.
QStringView MuriFindingText::piece(Piece piece) const
{
    if (piece >= PieceCount || !(m_present & (1u << piece)))
        return {};
    qsizetype at = 0;
    for (int p = 0; p < piece; ++p) {
        if (m_present & (1u << p))
            at += 2 + storedPieceLength(m_pieces, at);
    }
    return QStringView(m_pieces).mid(at + 2, storedPieceLength(m_pieces, at));
}

// Rebuilds the whole packed string with one piece replaced. An empty value removes the piece, so
// piece() cannot tell a piece set to empty from one that was never set.
void MuriFindingText::setPiece(Piece piece, QStringView value)
{
    if (piece >= PieceCount)
        return;
    // Two characters hold a length below 2^32.
    value = value.left(qsizetype(0xffffffffu));
    std::array<QStringView, PieceCount> pieces;
    qsizetype size = 0;
    for (int p = 0; p < PieceCount; ++p) {
        pieces[std::size_t(p)] = p == piece ? value : this->piece(Piece(p));
        if (!pieces[std::size_t(p)].isEmpty())
            size += 2 + pieces[std::size_t(p)].size();
    }
    // Built aside: `value` may view the current pieces.
    QString joined;
    joined.reserve(size);
    // One bit per piece in eight bits, so PieceCount cannot grow past 8 without widening this mask
    // and m_present.
    quint8 present = 0;
    for (int p = 0; p < PieceCount; ++p) {
        const QStringView text = pieces[std::size_t(p)];
        if (text.isEmpty())
            continue;
        present |= quint8(1u << p);
        const quint32 length = quint32(text.size());
        joined.append(QChar(char16_t(length >> 16)));
        joined.append(QChar(char16_t(length & 0xffffu)));
        joined.append(text);
    }
    // The old string is replaced last because the views in `pieces` point into it until the joined
    // copy is complete. The mask must change along with it, as piece() uses the mask to walk the
    // string.
    m_pieces = size > 0 ? std::move(joined) : QString();
    m_present = present;
}

namespace {

// Everything except 1 and 2 becomes 0, English, so the result can index the three-language arrays
// directly.
int normalizedLanguage(int language)
{
    return language == 1 || language == 2 ? language : 0;
}

// One sentence family: definite English, Chinese, Japanese, then the same
// three in the may-phrasing (empty where the family has none).
struct PhraseRow {
    int code;
    std::array<const char16_t*, 6> texts;
};

// Placeholder numbers must mean the same thing in all texts of a row, because localizeFindingText
// passes one argument list per code whatever the language. A new row also needs a matching case in
// its switch, unless a single subject or note list is enough.
const PhraseRow phraseRows[] = {
    { 1,
        { u"%1 start will early-judge a following tap, gap %2.", u"%1 启动，会提前判定后续 tap，间隔 %2。",
            u"%1 が始動し、後続の tap を早入力判定します（間隔 %2）。",
            u"%1 start may early-judge a following tap, gap %2.", u"%1 启动时可能提前判定后续 tap，间隔 %2。",
            u"%1 が始動し、後続の tap を早入力判定する可能性があります（間隔 %2）。" } },
    { 2,
        { u"%1 jump-start will early-judge a following tap, gap %2.", u"%1 偷跑，会提前判定后续 tap，间隔 %2。",
            u"%1 が先行始動し、後続の tap を早入力判定します（間隔 %2）。",
            u"%1 jump-start may early-judge a following tap, gap %2.", u"%1 偷跑时可能提前判定后续 tap，间隔 %2。",
            u"%1 が先行始動し、後続の tap を早入力判定する可能性があります（間隔 %2）。" } },
    { 3,
        { u"%1 start will early-judge %2, gap %3.", u"%1 启动，会提前判定 %2，间隔 %3。",
            u"%1 が始動し、%2 を早入力判定します（間隔 %3）。", u"%1 start may early-judge %2, gap %3.",
            u"%1 启动时可能提前判定 %2，间隔 %3。",
            u"%1 が始動し、%2 を早入力判定する可能性があります（間隔 %3）。" } },
    { 4,
        { u"%1 jump-start will early-judge %2, gap %3.", u"%1 偷跑，会提前判定 %2，间隔 %3。",
            u"%1 が先行始動し、%2 を早入力判定します（間隔 %3）。", u"%1 jump-start may early-judge %2, gap %3.",
            u"%1 偷跑时可能提前判定 %2，间隔 %3。",
            u"%1 が先行始動し、%2 を早入力判定する可能性があります（間隔 %3）。" } },
    { 5,
        { u"%1 trajectory will collide with %2, gap %3.", u"%1 运行轨迹会撞到 %2，间隔 %3。",
            u"%1 の軌道が %2 と衝突します（間隔 %3）。", u"%1 trajectory may collide with %2, gap %3.",
            u"%1 的运行轨迹可能与 %2 发生碰撞，间隔 %3。",
            u"%1 の軌道が %2 と衝突する可能性があります（間隔 %3）。" } },
    { 6,
        { u"%1 was early-judged by %2, gap %3.", u"%1 被 %2 提前判定，间隔 %3。",
            u"%1 は %2 によって早入力判定されました（間隔 %3）。", u"", u"", u"" } },
    { 7,
        { u"%1 resolved outside its critical window, gap %2.", u"%1 提前完成，间隔 %2。",
            u"%1 は判定臨界ウィンドウ外で解決しました（間隔 %2）。", u"", u"", u"" } },
    { 8,
        { u"Multi-touch formed by %1.", u"%1 构成多押。", u"%1 が多点押しを構成します。",
            u"%1 may be considered multi-touch.", u"%1 有可能被认为是多押。",
            u"%1 は多点押しと見なされる可能性があります。" } },
    { 9,
        { u"%1 and same-position %2 formed overlap.", u"%1 与相同位置的 %2 构成叠键。",
            u"%1 と同位置の %2 が重なりを構成します。", u"", u"", u"" } },
    { 10,
        { u"%1 formed overlap at the same position.", u"%1 在相同位置构成叠键。",
            u"%1 が同じ位置で重なりを構成します。", u"", u"", u"" } },
    { 11,
        { u"Slide-head trigger from %1 early-judged this note.", u"来自 %1 的滑键头触发提前判定了此物件。",
            u"%1 からのスライド頭トリガーがこのノーツを早入力判定しました。", u"", u"", u"" } },
    { 12,
        { u"Pad trigger from %1 early-judged this note.", u"来自 %1 的按下触发提前判定了此物件。",
            u"%1 からのパッド入力がこのノーツを早入力判定しました。", u"", u"", u"" } },
    { 13,
        { u"Runtime simple-note judge for %1 missed the critical window and resolved as overlap.",
            u"运行时普通物件判定 %1 错过了判定临界窗，并最终判为叠键。",
            u"%1 の通常ノーツ実行時判定が臨界ウィンドウを外れ、重なりとして解決されました。", u"", u"", u"" } },
    { 14,
        { u"Slide runtime judge for %1 resolved outside its critical window.",
            u"Slide 运行时判定 %1 落在判定临界窗之外。",
            u"Slide の実行時判定 %1 は判定臨界ウィンドウ外で解決しました。", u"", u"", u"" } },
    { 15,
        { u"Wifi runtime judge for %1 resolved outside its critical window.",
            u"Wifi 运行时判定 %1 落在判定临界窗之外。", u"Wifi の実行時判定 %1 は判定臨界ウィンドウ外で解決しました。",
            u"", u"", u"" } },
    { 16,
        { u"Slide %1 was cleared earlier than its normal judge timing.", u"Slide %1 的完成时间早于正常判定时机。",
            u"Slide %1 は通常の判定タイミングより早く完了しました。", u"", u"", u"" } },
    { 17,
        { u"Wifi %1 was cleared earlier than its normal judge timing.", u"Wifi %1 的完成时间早于正常判定时机。",
            u"Wifi %1 は通常の判定タイミングより早く完了しました。", u"", u"", u"" } },
    { 18, { u"Static reference from %1, Δ %2", u"静态参考：%1，Δ %2", u"静的参照：%1、Δ %2", u"", u"", u"" } },
    { 19,
        { u"Runtime hand actions formed %1-hand multi-touch: %2", u"运行时手部动作形成了 %1 手多押：%2",
            u"実行時の手動作が %1 手の多点押しを構成しました：%2", u"", u"", u"" } },
};

// The four sentences that take precedence over the table, per language.
const std::array<const char16_t*, 3> windowOnlySentence = { u"%1 resolved outside its critical window.",
    u"%1 的判定落在临界窗之外。", u"%1 の判定は臨界ウィンドウ外で解決しました。" };
// Filled with subject, other note, gap and tolerance, in that order; a translation may place the
// numbers freely but must keep their meaning.
const std::array<const char16_t*, 3> earlyByToleranceSentence = {
    u"%1 was early-judged by %2 %3 before standard timing, outside the Perfect tolerance (%4 for this trace).",
    u"%1 被 %2 提前判定，比标准判定早 %3；已超出 Perfect 容差（本条 %4）。",
    u"%1 は %2 によって標準判定より %3 早く判定され、Perfect 許容幅（この軌道は %4）を超えています。",
};
const std::array<const char16_t*, 3> resolvedEarlyToleranceSentence = {
    u"%1 resolved %2 before standard timing, outside the Perfect tolerance (%3 for this trace).",
    u"%1 的实际判定比标准判定早 %2，已超出 Perfect 容差（本条 %3）。",
    u"%1 は標準判定より %2 早く判定され、Perfect 許容幅（この軌道は %3）を超えています。",
};
const std::array<const char16_t*, 3> referenceOnlySentence
    = { u"Static reference from %1", u"静态参考：%1", u"静的参照：%1" };

QStringView sentence(const std::array<const char16_t*, 3>& texts, int language)
{
    return QStringView(texts[std::size_t(normalizedLanguage(language))]);
}

// The trailing space belongs to the prefix, so a longer word that merely begins with the same
// letters does not match.
const QString& protectedPrefix()
{
    static const QString prefix = u"protected "_s;
    return prefix;
}

bool isBlank(QStringView text)
{
    return text.trimmed().isEmpty();
}

} // namespace

// The label follows the installed Qt translation, with the text id as the key; the `//%` lines
// supply the source text for Qt's translation tools. An unknown kind gives an empty string.
QString issueKindLabel(int kind)
{
    switch (kind) {
    case SlideTooFast:
        //% "Inner"
        return qtTrId("validation.muri.kind.slide_too_fast");
    case SlideHeadTap:
        //% "Outer"
        return qtTrId("validation.muri.kind.slide_head_tap");
    case TapOnSlide:
        //% "Tail"
        return qtTrId("validation.muri.kind.tap_on_slide");
    case Overlap:
        //% "Overlap"
        return qtTrId("validation.muri.kind.overlap");
    case MultiTouch:
        //% "Multi-touch"
        return qtTrId("validation.muri.kind.multi_touch");
    default:
        return {};
    }
}

// Any value other than Warning is labelled as Muri, unknown ones included.
QString severityLabel(int severity)
{
    if (severity == Warning) {
        //% "Warning"
        return qtTrId("validation.muri.alert.warning");
    }
    //% "Muri"
    return qtTrId("validation.muri.alert.muri");
}

QString issueHeading(int kind, int severity)
{
    //% "%1 (%2)"
    return qtTrId("validation.muri.issue_heading").arg(issueKindLabel(kind), severityLabel(severity));
}

// Uses fixed words, independent of the installed translation. The arrays are ordered by kind
// number, and a kind outside 0 to 4 takes the sixth word. Just the lowest bit of `chinese` counts:
// 1 and 3 select Chinese, 0 and 2 English.
QString categoryLabel(int kind, int chinese)
{
    static const std::array<const char16_t*, 6> english
        = { u"Inner", u"Outer", u"Tail", u"Overlap", u"Multi-touch", u"Muri" };
    static const std::array<const char16_t*, 6> chineseWords = { u"内无", u"外无", u"撞尾", u"叠键", u"多押", u"无理" };
    const std::size_t index = kind >= 0 && kind <= 4 ? std::size_t(kind) : 5;
    return QString::fromUtf16((chinese & 1) ? chineseWords[index] : english[index]);
}

// Matches by prefix, so "zh_CN" and "zh-TW" both give Chinese. The comparison is case-sensitive,
// and anything unmatched falls back to English.
FindingLanguage findingLanguageFor(const QString& uiLanguage)
{
    if (uiLanguage.startsWith(u"zh"))
        return Chinese;
    if (uiLanguage.startsWith(u"ja"))
        return Japanese;
    return English;
}

// Translates just the leading "protected " and keeps the rest of the label: "Protected tap"
// becomes "保护 tap" for language 1. Trimming comes first, so a bare "protected" has lost the space
// the prefix needs and is returned as it stands. English returns the trimmed label unchanged.
QString localizeNoteLabel(QStringView label, int language)
{
    const QStringView trimmed = label.trimmed();
    const int lang = normalizedLanguage(language);
    if (trimmed.isEmpty() || lang == 0)
        return trimmed.toString();
    const QString& prefix = protectedPrefix();
    if (trimmed.startsWith(prefix, Qt::CaseInsensitive)) {
        const QString word = lang == 1 ? u"保护"_s : u"保護"_s;
        return u"%1 %2"_s.arg(word, trimmed.mid(prefix.size()).trimmed());
    }
    return trimmed.toString();
}

QString localizeNoteLabelList(QStringView labels, int language)
{
    const QStringView trimmed = labels.trimmed();
    if (trimmed.isEmpty() || normalizedLanguage(language) == 0)
        return trimmed.toString();
    QStringList parts;
    // Each entry is checked for the prefix by itself, so "protected A, B" becomes "保护 A, B". Empty
    // entries disappear on the way.
    for (const QStringView part : trimmed.split(u", "_s, Qt::SkipEmptyParts))
        parts.append(localizeNoteLabel(part, language));
    return parts.join(u", "_s);
}

QString localizeFindingText(int code, const MuriFindingText& text, int language)
{
    const int lang = normalizedLanguage(language);
    const QStringView gap = text.piece(MuriFindingText::Gap);
    const QStringView tolerance = text.piece(MuriFindingText::Tolerance);
    const QStringView noteList = text.piece(MuriFindingText::NoteList);
    // Labels are built on demand, as several codes use neither or just one of them.
    const auto subject = [&] { return localizeNoteLabel(text.piece(MuriFindingText::Subject), lang); };
    const auto other = [&] { return localizeNoteLabel(text.piece(MuriFindingText::Other), lang); };
    if (code == NoText)
        return {};
    // The order of these tests matters: a missing gap is handled before the tolerance, because the
    // tolerance sentence needs a gap to show. With a blank gap, a tolerance that is present is
    // ignored.
    if (code == ResolvedOutsideCriticalWindow && isBlank(gap))
        return sentence(windowOnlySentence, lang).arg(subject());
    if (code == ResolvedOutsideCriticalWindow && !isBlank(tolerance))
        return sentence(resolvedEarlyToleranceSentence, lang).arg(subject(), gap, tolerance);
    if (code == EarlyJudgedBy && !isBlank(tolerance))
        return sentence(earlyByToleranceSentence, lang).arg(subject(), other(), gap, tolerance);
    if (code == StaticReference && isBlank(text.piece(MuriFindingText::Delta)))
        return sentence(referenceOnlySentence, lang).arg(subject());

    const PhraseRow* row = nullptr;
    for (const PhraseRow& candidate : phraseRows) {
        if (candidate.code == code)
            row = &candidate;
    }
    // A code without a row yields an empty string, which markerFindingText takes as the cue to use
    // the stored message.
    if (!row)
        return {};
    // The patterns are read in place; only the filled-in sentence is built.
    const auto at = [row](int index) { return QStringView(row->texts[std::size_t(index)]); };
    QStringView pattern;
    // Indexes 0 to 2 hold the definite texts and 3 to 5 the may-phrasing. For Japanese with
    // likelihood 1, code 8 uses index 5; code 6 has nothing there and falls back to the definite
    // text at 2. The last two branches turn to English when a row lacks the definite text in the
    // chosen language.
    if (text.likelihood == 1 && !at(3 + lang).isEmpty())
        pattern = at(3 + lang);
    else if (!at(lang).isEmpty() || lang == 0)
        pattern = at(lang);
    else if (text.likelihood == 1 && !at(3).isEmpty())
        pattern = at(3);
    else
        pattern = at(0);

    // QString::arg with several arguments fills in one pass, so a '%' inside
    // a piece is never substituted again.
    switch (code) {
    // The cases are grouped by what their placeholders stand for, so %2 is the gap here but the
    // other note in the next group.
    case 1:
    case 2:
    case 7:
        return pattern.arg(subject(), gap);
    case 3:
    case 4:
    case 5:
    case 6:
        return pattern.arg(subject(), other(), gap);
    case 9:
        return pattern.arg(subject(), other());
    case 18:
        return pattern.arg(subject(), text.piece(MuriFindingText::Delta));
    case 19:
        // The hand count is inserted as stored, without translation, while the notes are localized
        // one by one.
        return pattern.arg(text.piece(MuriFindingText::HandCount), localizeNoteLabelList(noteList, lang));
    default: // 8 and 10 to 17
        // A note list takes precedence over the subject. The test is for empty rather than blank,
        // so a list of spaces still wins and leaves the placeholder empty.
        return pattern.arg(noteList.isEmpty() ? subject() : localizeNoteLabelList(noteList, lang));
    }
}

// Prefers the sentence in the requested language and uses the marker's message when the code
// yields none.
QString markerFindingText(const runtime::ValidationMarker& marker, int language)
{
    const QString sentenceText = localizeFindingText(marker.textCode, marker.text, language);
    return sentenceText.isEmpty() ? marker.text.message() : sentenceText;
}

// The reverse preference of markerFindingText: a stored Message piece wins, and the English
// sentence is built when there is none. For a marker with both a code and a stored message, the
// two functions can therefore return different texts.
QString markerMessage(const runtime::ValidationMarker& marker)
{
    const QStringView stored = marker.text.piece(MuriFindingText::Message);
    return stored.isEmpty() ? localizeFindingText(marker.textCode, marker.text, English) : stored.toString();
}

} // namespace vorlane::muri
