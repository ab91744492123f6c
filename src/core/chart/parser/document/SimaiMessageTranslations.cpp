/*
 * Builds the Chinese and Japanese display tables for the chart diagnostics, each on the first call
 * of its function. Every map key comes from a catalogue accessor instead of a repeated literal, so
 * a reworded English text still finds its translation. Both tables have the same shape: 11 whole
 * messages, 33 prefixes, and separate fields for the severity labels, the line-end warning and the
 * strict-beat suffix. The two functions share no state except the catalogue strings, so either may
 * be called first or alone.
 */
#include "core/chart/parser/document/SimaiMessageTranslations.h"

#include "core/chart/parser/document/SimaiMessageCatalogue.h"

using namespace Qt::StringLiterals;

namespace vorlane::simai::messages {

// Returns the same table on every call, so callers may hold on to the reference or to pointers
// into it.
const MessageTranslationTable& chineseMessageTable()
{
    // The lambda runs once, inside the initialiser of the static. That lets the table be filled
    // field by field and still be const afterwards, and a second thread calling meanwhile waits
    // until it is complete.
    static const MessageTranslationTable table = [] {
        MessageTranslationTable t;
        // The severity labels are kept out of the message translations, so one translated text can
        // be shown under either label.
        t.errorPrefix = u"[错误]"_s;
        t.warningPrefix = u"[警告]"_s;
        // Kept in its own field, so a lookup of lineEndNoteMissingComma() in wholeMessages finds
        // nothing and this message has to be handled separately.
        t.lineEndMessage = u"行尾音符缺少结尾 ','"_s;
        // The strict-beat message has translated text on both sides of its number, which a prefix
        // lookup alone cannot provide. With 7 it becomes the translated prefix, then 7, then this
        // suffix in place of the English one.
        t.strictBeatSuffix = u"（必须是 384 的正整数约数）"_s;
        // Keys are complete English messages and match only by equality. A new whole message needs
        // an entry in both language tables; QHash::value() gives an empty string for a key that is
        // absent.
        t.wholeMessages = {
            { invalidBpmValue(), u"BPM 数值无效"_s },
            { noteSubdivisionUnspecified(), u"note未指定分音"_s },
            { invalidBeatValue(), u"分拍数值无效"_s },
            { unterminatedBpmBlock(), u"BPM 块未闭合"_s },
            { unterminatedBeatBlock(), u"分拍块未闭合"_s },
            { unterminatedHiSpeedBracket(), u"<HS*> 括号未闭合"_s },
            { invalidHiSpeedValue(), u"<HS*N> 数值无效"_s },
            { missingBeatSeparator(), u"缺少拍间分隔符 ','"_s },
            { repeatedSeparator(), u"不允许使用连续分隔符 '//'"_s },
            { chartIsEmpty(), u"谱面为空。"_s },
            { separatorMissingAdjacentNote(), u"分隔符 '/' 或 '`' 缺少相邻音符"_s },
        };
        // A hash has no useful order and cannot be searched by the beginning of a message, so the
        // prefix is first found through englishPrefixes() and then looked up here. For "Invalid
        // note: 9x" the key is the 14 characters up to and including the space, and the display
        // text is the translated prefix followed by 9x. Translations end in a fullwidth colon
        // without a space, so their length must not be used to cut the English message.
        t.prefixes = {
            { strictBeatValuePrefix(), u"分拍数值可能导致转谱错误："_s },
            { beatValueAbove384Prefix(), u"分拍数值大于 384，可能导致转谱错误："_s },
            { breakSlideModifierPositionPrefix(), u"Break Slide 修饰符 b 位置可能导致转谱错误："_s },
            { slideDurationPlacementPrefix(), u"Slide 时值块位置可能导致转谱错误："_s },
            { invalidSlideDurationPrefix(), u"Slide 时值无效："_s },
            { invalidHoldDurationPrefix(), u"Hold 时值无效："_s },
            { invalidHoldModifierSequencePrefix(), u"Hold 修饰符顺序无效："_s },
            { nonCanonicalHoldModifierPrefix(), u"Hold 修饰符位置可能导致上机转换错误："_s },
            { shortHoldWithoutHPrefix(), u"为兼容部分预览器，短 Hold 必须以 'h' 结尾："_s },
            { invalidTouchHoldDurationPrefix(), u"TouchHold 时值无效："_s },
            { touchDurationRequiresHPrefix(), u"Touch 时值需要 'h' 修饰符："_s },
            { invalidTouchTokenPrefix(), u"Touch 音符无效："_s },
            { nonCanonicalCenterTouchPrefix(), u"非典范的中心 Touch 音符（应使用 C）："_s },
            { invalidTouchModifierPrefix(), u"Touch 修饰符无效："_s },
            { slideHeadModifierPrefix(), u"Slide head 修饰符（?、!、@）只能出现在 slide head 与 shape 之间："_s },
            { tapStarModifierPrefix(), u"Tap-star 修饰符（$）只能出现在 tap 中："_s },
            { invalidSlideChainPrefix(), u"Slide 段链语法无效："_s },
            { slideSegmentLimitPrefix(), u"Slide 的段数超过 256："_s },
            { slideEndsFarPastChartEndPrefix(), u"Slide 在谱面结束一分钟以上之后才结束："_s },
            { missingCommaBeforeDirectivePrefix(), u"音符与指令（{} () <HS*>）之间缺少分隔符 ','："_s },
            { invalidSlideBranchPrefix(),
                u"'*' 同头 Slide 分支语法无效（* 后必须省略 slide 头部，如 5q2[4:1]*p8[4:1]）："_s },
            { emptySlideBranchPrefix(), u"'*' 同头 Slide 分支不能为空："_s },
            { fullwidthDigitPrefix(), u"检测到全角数字，请改用半角数字："_s },
            { fullwidthTouchRegionLetterPrefix(), u"检测到全角触摸区域字母，请改用半角区域字母："_s },
            { fullwidthModifierPrefix(), u"检测到全角修饰符，请改用半角修饰符："_s },
            { fullwidthBracketPrefix(), u"检测到全角括号，请改用半角括号："_s },
            { fullwidthSeparatorPrefix(), u"检测到全角分隔符，请改用半角分隔符："_s },
            { fullwidthSlideSymbolPrefix(), u"检测到全角 Slide 符号，请改用半角符号："_s },
            { fullwidthLatinLetterPrefix(), u"检测到全角字母，请改用半角字母："_s },
            { terminalMarkerPlacementPrefix(), u"终止标记 E 位置无效："_s },
            { invalidNotePrefix(), u"音符无效："_s },
            { unmatchedClosingBracketPrefix(), u"未匹配的右括号 '"_s },
            { unclosedBracketPrefix(), u"未闭合的左括号 '"_s },
        };
        // The local table is moved or built in place into the static, so its hashes are not
        // copied.
        return t;
    }();
    return table;
}

// Same structure and key set as the Chinese table, so code that works on one works on the other;
// an entry added to one has to be added to both.
const MessageTranslationTable& japaneseMessageTable()
{
    static const MessageTranslationTable table = [] {
        MessageTranslationTable t;
        // Only the error label differs from the Chinese table. The warning label is the same text
        // in both, so it cannot serve to tell which language is shown.
        t.errorPrefix = u"[エラー]"_s;
        t.warningPrefix = u"[警告]"_s;
        t.lineEndMessage = u"行末のノーツに終わりの ',' がありません"_s;
        // Carries its own fullwidth brackets and follows the number directly, where the English
        // suffix begins with a space.
        t.strictBeatSuffix = u"（384 の正の約数である必要があります）"_s;
        // The order of entries is free, as the hash ignores it, but a key listed twice would keep
        // only one of its translations.
        t.wholeMessages = {
            { invalidBpmValue(), u"BPM の値が無効です"_s },
            { noteSubdivisionUnspecified(), u"ノートに分音が指定されていません"_s },
            { invalidBeatValue(), u"分音数の値が無効です"_s },
            { unterminatedBpmBlock(), u"BPM 括弧が閉じられていません"_s },
            { unterminatedBeatBlock(), u"分音括弧が閉じられていません"_s },
            { unterminatedHiSpeedBracket(), u"<HS*> 括弧が閉じられていません"_s },
            { invalidHiSpeedValue(), u"<HS*N> の値が無効です"_s },
            { missingBeatSeparator(), u"拍区切りの ',' がありません"_s },
            { repeatedSeparator(), u"連続する区切り記号 '//' は使えません"_s },
            { chartIsEmpty(), u"譜面が空です。"_s },
            { separatorMissingAdjacentNote(), u"区切り記号 '/' または '`' の隣にノーツがありません"_s },
        };
        // The last two entries keep the open quote of their English counterparts, because the
        // bracket and whatever closes the quote come from the argument part of the message.
        t.prefixes = {
            { strictBeatValuePrefix(), u"分音数の値により譜面変換でエラーになる可能性があります："_s },
            { beatValueAbove384Prefix(), u"分音数が 384 を超えています。譜面変換でエラーになる可能性があります："_s },
            { breakSlideModifierPositionPrefix(),
                u"Break Slide の修飾子 b の位置により譜面変換でエラーになる可能性があります："_s },
            { slideDurationPlacementPrefix(),
                u"Slide の音価ブロックの位置により譜面変換でエラーになる可能性があります："_s },
            { invalidSlideDurationPrefix(), u"Slide の音価が無効です："_s },
            { invalidHoldDurationPrefix(), u"Hold の音価が無効です："_s },
            { invalidHoldModifierSequencePrefix(), u"Hold の修飾子の順序が無効です："_s },
            { nonCanonicalHoldModifierPrefix(),
                u"Hold の修飾子の位置により実機変換でエラーになる可能性があります："_s },
            { shortHoldWithoutHPrefix(),
                u"一部のプレビューアーとの互換性のため、短い Hold は 'h' で終える必要があります："_s },
            { invalidTouchHoldDurationPrefix(), u"TouchHold の音価が無効です："_s },
            { touchDurationRequiresHPrefix(), u"Touch の音価には 'h' 修飾子が必要です："_s },
            { invalidTouchTokenPrefix(), u"Touch ノーツが無効です："_s },
            { nonCanonicalCenterTouchPrefix(), u"中央 Touch の非標準表記です（C を使ってください）："_s },
            { invalidTouchModifierPrefix(), u"Touch の修飾子が無効です："_s },
            { slideHeadModifierPrefix(), u"Slide head 修飾子（?、!、@）は slide head と shape の間にのみ置けます："_s },
            { tapStarModifierPrefix(), u"Tap-star 修飾子（$）は tap にのみ置けます："_s },
            { invalidSlideChainPrefix(), u"Slide チェーンの構文が無効です："_s },
            { slideSegmentLimitPrefix(), u"Slide のセグメントが 256 を超えています："_s },
            { slideEndsFarPastChartEndPrefix(), u"Slide が譜面の終わりから 1 分以上あとに終わります："_s },
            { missingCommaBeforeDirectivePrefix(), u"ノーツと指令（{} () <HS*>）の間に区切りの ',' がありません："_s },
            { invalidSlideBranchPrefix(),
                u"'*' による同一始点 Slide 分岐の構文が無効です（* の後は slide 頭部を省略します。例：5q2[4:1]*p8[4:1]）："_s },
            { emptySlideBranchPrefix(), u"'*' による同一始点 Slide 分岐を空にはできません："_s },
            { fullwidthDigitPrefix(), u"全角数字が見つかりました。半角数字を使ってください："_s },
            { fullwidthTouchRegionLetterPrefix(),
                u"全角のタッチ領域文字が見つかりました。半角文字を使ってください："_s },
            { fullwidthModifierPrefix(), u"全角の修飾子が見つかりました。半角を使ってください："_s },
            { fullwidthBracketPrefix(), u"全角括弧が見つかりました。半角括弧を使ってください："_s },
            { fullwidthSeparatorPrefix(), u"全角の区切り記号が見つかりました。半角を使ってください："_s },
            { fullwidthSlideSymbolPrefix(), u"全角の Slide 記号が見つかりました。半角を使ってください："_s },
            { fullwidthLatinLetterPrefix(), u"全角の英字が見つかりました。半角を使ってください："_s },
            { terminalMarkerPlacementPrefix(), u"終端マーカー E の位置が無効です："_s },
            { invalidNotePrefix(), u"ノーツが無効です："_s },
            { unmatchedClosingBracketPrefix(), u"対応していない閉じ括弧 '"_s },
            { unclosedBracketPrefix(), u"閉じられていない開き括弧 '"_s },
        };
        return t;
    }();
    return table;
}

} // namespace vorlane::simai::messages
