/*
 * Colours the text of a Scintilla editor and draws its bookmarks, diagnostic squiggles and follow
 * range. An edit is first only recorded, by textChanged or linesChanged, which move the per-line
 * states and bookmark titles to their new lines; restyle then works from the first dirty line
 * until a line's text and incoming brackets equal what was stored. Open brackets pass from line to
 * line as a stack of awaited closers, whereas comments end at the line break. Long lines also keep
 * checkpoints, so one edit need not restyle the whole line. Diagnostics and the follow range are
 * indicators, redrawn separately after text changes.
 */
#include "app/ui/editor/bridge/SimaiSyntaxStyler.h"

#include "app/ui/editor/BookmarkComment.h"
#include "app/ui/editor/bridge/ScintillaDocumentAdapter.h"
#include "editor/item/ScintillaQuick_item.h"

#include <QColor>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

#include <Scintilla.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace vorlane::ui {
namespace {

// A missing key and a value that is no valid colour both give black, so callers need no check.
QColor colourOf(const QVariantMap& colours, const QString& key)
{
    const QVariant value = colours.value(key);
    if (!value.isValid())
        return QColor(Qt::black);
    const QColor colour = value.value<QColor>();
    return colour.isValid() ? colour : QColor(Qt::black);
}

// The fallback applies only when the key is absent. A key that is present with an invalid colour
// gives black.
QColor colourOrFallback(const QVariantMap& colours, const QString& key, const QString& fallback)
{
    return colourOf(colours, colours.contains(key) ? key : fallback);
}

// Scintilla expects red in the lowest byte, the reverse of the usual hex notation: red 255, green
// 128, blue 0 becomes 0x0080FF.
qintptr rgb(const QColor& c)
{
    return qintptr(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// Alpha takes the top byte. The parts are widened to quint32 first because 255 shifted by 24 does
// not fit a signed int.
qintptr rgba(const QColor& c)
{
    return qintptr(
        quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16) | (quint32(c.alpha()) << 24));
}

// The last place of `c` in `bytes`, or -1; glibc's search reads many bytes at
// a time, which matters on lines of millions of bytes.
qsizetype lastIndexOfByte(QByteArrayView bytes, char c)
{
#ifdef __GLIBC__
    const void* found = bytes.isEmpty() ? nullptr : memrchr(bytes.data(), c, size_t(bytes.size()));
    return found == nullptr ? -1 : static_cast<const char*>(found) - bytes.data();
#else
    return bytes.lastIndexOf(c);
#endif
}

// Whether `bytes` holds "||", the start of a comment.
bool hasCommentMarker(QByteArrayView bytes)
{
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while (at < end) {
        const auto* bar = static_cast<const char*>(std::memchr(at, '|', size_t(end - at)));
        if (bar == nullptr || bar + 1 >= end)
            return false;
        if (bar[1] == '|')
            return true;
        // The byte after this bar is known not to be a bar, so both can be skipped. In "a|b||" the
        // search resumes at index 3 and finds the pair there.
        at = bar + 2;
    }
    return false;
}

// '<' belongs here although the class table lists it as special: when it opens no directive, the
// tokenizer falls back to this test and styles it as a note.
constexpr bool isNoteByte(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '^'
        || c == '<' || c == '>' || c == '*';
}

// What the tokenizer does with a byte outside comments and brackets: style it
// as a note or as plain text and go on, or look at it closely.
enum class ByteClass : unsigned char { Plain, Note, Special };

// The special bytes are written second, so that '<' ends up as Special and not as Note.
constexpr std::array<ByteClass, 256> byteClasses()
{
    std::array<ByteClass, 256> classes {};
    for (int c = 0; c < 256; ++c)
        classes[std::size_t(c)] = isNoteByte(char(c)) ? ByteClass::Note : ByteClass::Plain;
    // Each byte that can start a comment, end a line, open a directive or change the bracket stack
    // must be listed, or the tokenizer's short path would pass over it.
    for (const char c : { '|', '\n', '\r', '<', '(', ')', '{', '}', '[', ']' })
        classes[std::size_t(static_cast<unsigned char>(c))] = ByteClass::Special;
    return classes;
}

constexpr std::array<ByteClass, 256> kByteClasses = byteClasses();

// Pushes the closer an opener waits for; a full stack forgets its outermost one.
void openBracket(QByteArray& closers, char closer)
{
    // The limit bounds the stack copies that line states and checkpoints hold, even in text that
    // opens brackets without closing them.
    if (closers.size() >= SimaiSyntaxStyler::keptOpenBrackets)
        closers.remove(0, 1);
    closers.append(closer);
}

// Takes the closer, as that is what the stack holds. The default branch serves ')'.
char bracketStyle(char closer)
{
    switch (closer) {
    case ']':
        return SimaiSyntaxStyler::Duration;
    case '}':
        return SimaiSyntaxStyler::Beat;
    default:
        return SimaiSyntaxStyler::Keyword;
    }
}

} // namespace

SimaiSyntaxStyler::SimaiSyntaxStyler(ScintillaQuick_item* editor, ScintillaDocumentAdapter* adapter)
    : m_editor(editor)
    , m_adapter(adapter)
{
    // With no lexer set, Scintilla leaves the styling to this class, and restyle supplies the
    // style bytes.
    send(SCI_SETILEXER, 0, 0);
    m_editor->set_line_number_margin(0, 12);
    send(SCI_SETMARGINTYPEN, 1, SC_MARGIN_SYMBOL);
    // The mask lets margin 1 show the bookmark marker alone.
    send(SCI_SETMARGINMASKN, 1, 1 << bookmarkMarker);
    send(SCI_SETMARGINWIDTHN, 1, 6);
    send(SCI_SETMARGINLEFT, 0, 6);
    send(SCI_SETMARGINRIGHT, 0, 12);
    send(SCI_SETMARGINSENSITIVEN, 1, 1);
    send(SCI_MARKERDEFINE, bookmarkMarker, SC_MARK_LEFTRECT);
    for (int indicator : { errorIndicator, warningIndicator, analysisIndicator })
        send(SCI_INDICSETSTYLE, quintptr(indicator), INDIC_SQUIGGLE);
    send(SCI_INDICSETSTYLE, followIndicator, INDIC_FULLBOX);
    // The follow box is drawn beneath the text, so the characters in it stay readable.
    send(SCI_INDICSETUNDER, followIndicator, 1);
    send(SCI_INDICSETOUTLINEALPHA, followIndicator, 0);
    send(SCI_SETSELECTIONLAYER, SC_LAYER_UNDER_TEXT);
    send(SCI_SETCARETLINELAYER, SC_LAYER_UNDER_TEXT);
    send(SCI_SETCARETLINEVISIBLEALWAYS, 1);
    send(SCI_SETCARETWIDTH, 2);
    send(SCI_SETWRAPMODE, SC_WRAP_WORD);
}

qintptr SimaiSyntaxStyler::send(unsigned int message, quintptr wParam, qintptr lParam) const
{
    return qintptr(m_editor->send(message, wParam, lParam));
}

// The default style must be complete before SCI_STYLECLEARALL copies it to the other styles.
// Colours for single styles come after that call, which would otherwise overwrite them.
void SimaiSyntaxStyler::applyAppearance(const QFont& font, const QVariantMap& colours)
{
    // The UTF-8 bytes are held in a local so that the pointer stays valid during the call.
    const QByteArray family = font.family().toUtf8();
    send(SCI_STYLESETFONT, STYLE_DEFAULT, qintptr(family.constData()));
    double size = font.pointSizeF();
    // A font set in pixels reports no positive point size, so it is converted by the screen's
    // resolution: 16 pixels at 96 dots per inch are 12 points.
    if (!(size > 0)) {
        QScreen* screen = m_editor->window() ? m_editor->window()->screen() : QGuiApplication::primaryScreen();
        const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
        size = font.pixelSize() * 72.0 / (dpi > 0 ? dpi : 96.0);
    }
    // Scintilla takes the size in hundredths of a point, so 10.5 points are sent as 1050.
    send(SCI_STYLESETSIZEFRACTIONAL, STYLE_DEFAULT, qintptr(std::lround(size * 100.0)));
    send(SCI_STYLESETWEIGHT, STYLE_DEFAULT, font.weight());
    send(SCI_STYLESETITALIC, STYLE_DEFAULT, font.style() != QFont::StyleNormal);
    send(SCI_STYLESETUNDERLINE, STYLE_DEFAULT, font.underline());
    send(SCI_STYLESETFORE, STYLE_DEFAULT, rgb(colourOf(colours, u"text"_s)));
    send(SCI_STYLESETBACK, STYLE_DEFAULT, rgb(colourOf(colours, u"background"_s)));
    send(SCI_STYLECLEARALL);
    send(SCI_STYLESETFORE, Keyword, rgb(colourOf(colours, u"keyword"_s)));
    send(SCI_STYLESETFORE, Duration, rgb(colourOf(colours, u"duration"_s)));
    send(SCI_STYLESETFORE, Comment, rgb(colourOf(colours, u"comment"_s)));
    send(SCI_STYLESETFORE, Beat, rgb(colourOrFallback(colours, u"beat"_s, u"keyword"_s)));
    send(SCI_STYLESETFORE, Note, rgb(colourOrFallback(colours, u"note"_s, u"text"_s)));
    send(SCI_STYLESETFORE, Directive, rgb(colourOrFallback(colours, u"directive"_s, u"keyword"_s)));
    send(SCI_STYLESETFORE, STYLE_LINENUMBER, rgb(colourOf(colours, u"lineNumber"_s)));
    send(SCI_STYLESETBACK, STYLE_LINENUMBER, rgb(colourOf(colours, u"background"_s)));
    send(SCI_SETFOLDMARGINCOLOUR, 1, rgb(colourOf(colours, u"background"_s)));
    send(SCI_SETFOLDMARGINHICOLOUR, 1, rgb(colourOf(colours, u"background"_s)));
    send(SCI_SETCARETFORE, quintptr(rgb(colourOf(colours, u"text"_s))));
    // The current line is highlighted only while nothing is selected, which keeps its colour from
    // mixing with the selection's.
    if (send(SCI_GETSELECTIONEMPTY))
        send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_CARET_LINE_BACK, rgba(colourOf(colours, u"currentLine"_s)));
    else
        send(SCI_RESETELEMENTCOLOUR, SC_ELEMENT_CARET_LINE_BACK);
    const qintptr selection = rgba(colourOf(colours, u"selection"_s));
    send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_SELECTION_BACK, selection);
    send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_SELECTION_INACTIVE_BACK, selection);
    // Without a selection text colour of its own, selected text keeps its syntax colours.
    send(SCI_RESETELEMENTCOLOUR, SC_ELEMENT_SELECTION_TEXT);
    send(SCI_RESETELEMENTCOLOUR, SC_ELEMENT_SELECTION_INACTIVE_TEXT);
    const qintptr bookmark = rgb(colourOrFallback(colours, u"bookmark"_s, u"accent"_s));
    send(SCI_MARKERSETFORE, bookmarkMarker, bookmark);
    send(SCI_MARKERSETBACK, bookmarkMarker, bookmark);
    send(SCI_INDICSETFORE, errorIndicator, rgb(colourOf(colours, u"error"_s)));
    send(SCI_INDICSETFORE, warningIndicator, rgb(colourOf(colours, u"warning"_s)));
    send(SCI_INDICSETFORE, analysisIndicator, rgb(colourOf(colours, u"error"_s)));
    send(SCI_INDICSETFORE, followIndicator, rgb(colourOf(colours, u"follow"_s)));
    const double opacity = colours.value(u"followOpacity"_s).toDouble();
    // Maps an opacity from 0 to 1 to an alpha from 0 to 255; 0.5 gives 128. A missing entry reads
    // as 0, which makes the fill invisible.
    send(SCI_INDICSETALPHA, followIndicator, qintptr(std::lround(opacity * 255.0)));
}

// Styles the bytes from the given offset on and returns where it stopped, which is the length
// unless the callback ended it. The comment flag and the stack must hold the state just before
// that offset, and the style buffer must be as long as the text, since it is written by the same
// index.
template<typename AtByte>
int SimaiSyntaxStyler::tokenizeFrom(const QByteArray& b, int from, bool& inComment, QByteArray& closers,
    QByteArray& styleBytes, AtByte&& atByte)
{
    const int len = int(b.size());
    const char* d = b.constData();
    char* styles = styleBytes.data();
    for (int j = from; j < len; ++j) {
        // The callback sees the state before byte j is read, which is exactly what is needed to
        // resume at j. It is not asked inside a directive, because that is consumed in one step,
        // so no checkpoint falls within one.
        if (atByte(j, inComment, closers))
            return j;
        const char c = d[j];
        // Outside comments and brackets most bytes change no state, and one table lookup settles
        // their style.
        if (!inComment && closers.isEmpty()) {
            const ByteClass kind = kByteClasses[static_cast<unsigned char>(c)];
            if (kind != ByteClass::Special) {
                styles[j] = kind == ByteClass::Note ? Note : Default;
                continue;
            }
        }
        // A comment may also begin inside brackets. Only the first bar is styled here; the second
        // is reached with the flag already set.
        if (c == '|' && j + 1 < len && d[j + 1] == '|') {
            inComment = true;
            styles[j] = Comment;
            continue;
        }
        // This comes before the comment test so that the line break itself is no longer part of
        // the comment.
        if (c == '\n' || c == '\r')
            inComment = false;
        // Brackets within a comment are skipped, so they do not touch the stack.
        if (inComment) {
            styles[j] = Comment;
            continue;
        }
        char s = isNoteByte(c) ? Note : Default;
        if (!closers.isEmpty())
            s = bracketStyle(closers.back());
        styles[j] = s;
        // A directive counts only if its '>' comes before the next line feed. In "<HS*1.5>" at
        // offset 0 the end is found at 7, bytes 0 to 7 get the style and the loop goes on at 8.
        if (c == '<' && j + 3 < len && d[j + 1] == 'H' && d[j + 2] == 'S' && d[j + 3] == '*') {
            const int g = int(b.indexOf('>', j + 1));
            const int f = int(b.indexOf('\n', j + 1));
            if (g >= 0 && (f < 0 || f > g)) {
                std::fill(styles + j, styles + g + 1, Directive);
                j = g;
                continue;
            }
        }
        switch (c) {
        case '(':
            openBracket(closers, ')');
            styles[j] = Keyword;
            break;
        case '{':
            openBracket(closers, '}');
            styles[j] = Beat;
            break;
        case '[':
            openBracket(closers, ']');
            styles[j] = Duration;
            break;
        case ')':
        case '}':
        case ']': {
            styles[j] = bracketStyle(c);
            // A closer removes its nearest opener together with whatever was opened after it. With
            // ')' and ']' awaited, in that order, a ')' empties the stack; a closer that nothing
            // waits for leaves it unchanged.
            const int k = int(closers.lastIndexOf(c));
            if (k >= 0)
                closers.truncate(k);
            break;
        }
        default:
            break;
        }
    }
    return len;
}

// Styles a whole line with a callback that does not stop. The closers argument is both input and
// output, so passing the same array for the next line carries open brackets on.
QByteArray SimaiSyntaxStyler::tokenizeLine(const QByteArray& b, QByteArray& closers)
{
    QByteArray styles(b.size(), Default);
    bool inComment = false;
    tokenizeFrom(b, 0, inComment, closers, styles, [](int, bool, const QByteArray&) { return false; });
    return styles;
}

// The seldom needed parts sit in a separate block that is allocated only when one of them is
// present, so a plain line costs little more than its bytes.
SimaiSyntaxStyler::SimaiLineState::SimaiLineState(const QByteArray& bytes, const QByteArray& closersAfter,
    const QString& bookmarkTitle, const QByteArray& closersBefore, QList<TokenizerCheckpoint> checkpoints)
    : lineBytes(bytes)
    , valid(true)
{
    lineBytes.squeeze();
    // The title is tested for null and not for empty, since a bookmark may have an empty title.
    if (closersBefore.isEmpty() && closersAfter.isEmpty() && bookmarkTitle.isNull() && checkpoints.isEmpty())
        return;
    auto* kept = new Rare;
    kept->closersBefore = closersBefore;
    kept->closersAfter = closersAfter;
    kept->bookmarkTitle = bookmarkTitle;
    kept->checkpoints = std::move(checkpoints);
    rare.reset(kept);
}

// Returns a reference to a shared empty value when there is no separate block; the other accessors
// do the same, so callers need not test for it.
const QByteArray& SimaiSyntaxStyler::SimaiLineState::closersBefore() const
{
    static const QByteArray none;
    return rare ? rare->closersBefore : none;
}

const QByteArray& SimaiSyntaxStyler::SimaiLineState::closersAfter() const
{
    static const QByteArray none;
    return rare ? rare->closersAfter : none;
}

// A null string means the line has no bookmark.
const QString& SimaiSyntaxStyler::SimaiLineState::bookmarkTitle() const
{
    static const QString none;
    return rare ? rare->bookmarkTitle : none;
}

const QList<SimaiSyntaxStyler::TokenizerCheckpoint>& SimaiSyntaxStyler::SimaiLineState::checkpoints() const
{
    static const QList<TokenizerCheckpoint> none;
    return rare ? rare->checkpoints : none;
}

// Returns the index of the last checkpoint from which styling may resume for a change at the given
// offset, or -1 to begin at the line start.
int SimaiSyntaxStyler::restyleCheckpoint(const SimaiLineState& state, const QByteArray& bytes, int offset)
{
    // The byte before a change may start a comment with it, and a directive
    // opened after the last '>' looks ahead across the change for its end.
    int from = std::max(offset - 1, 0);
    // These are the bytes before the change, which the edit left as they were.
    const QByteArrayView head(bytes.constData(), std::min<qsizetype>(offset, bytes.size()));
    const qsizetype close = lastIndexOfByte(head, '>');
    const qsizetype open = head.sliced(close + 1).indexOf('<');
    // For the bytes "ab<HS*1" and a change at 7, the start moves from 6 back to 2, because a '>'
    // typed now would turn everything from there into a directive.
    if (open >= 0)
        from = std::min(from, int(close + 1 + open));
    const QList<TokenizerCheckpoint>& kept = state.checkpoints();
    // The search finds the first checkpoint beyond the start, and the one before it is wanted. For
    // offsets 100, 200 and 300, a start of 200 gives index 1 and a start of 50 gives -1.
    const auto it = std::upper_bound(
        kept.cbegin(), kept.cend(), from, [](int at, const TokenizerCheckpoint& c) { return at < c.offset; });
    return int(it - kept.cbegin()) - 1;
}

// Brings styles, line states and bookmarks up to date with the text. Each line needs the closers
// left by the line before it, so the walk goes strictly downwards.
void SimaiSyntaxStyler::restyle()
{
    const int lineCount = int(send(SCI_GETLINECOUNT));
    if (m_lineStates.size() > lineCount)
        m_lineStates.resize(lineCount);
    if (lineCount > m_lineStates.capacity() && lineCount >= 2 * m_lineStates.size())
        m_lineStates.reserve(lineCount); // a whole text at once: no room to grow into
    while (m_lineStates.size() < lineCount)
        m_lineStates.append(SimaiLineState {});
    // Lines above the first dirty one are still valid, so the stack resumes from the state stored
    // just before it.
    QByteArray closers;
    if (m_firstDirtyLine >= 1 && m_firstDirtyLine - 1 < m_lineStates.size())
        closers = m_lineStates.at(m_firstDirtyLine - 1).closersAfter();
    // The recorded edit describes the difference from the stored bytes only if it was the only one
    // since the last pass.
    const LineEdit edit = m_editsSinceRestyle == 1 ? m_edit : LineEdit {};
    const qintptr documentLength = send(SCI_GETLENGTH);
    for (int i = std::max(0, m_firstDirtyLine); i < lineCount; ++i) {
        // The line's bytes as the editor holds them, copied without converting.
        const qintptr start = send(SCI_POSITIONFROMLINE, quintptr(i));
        const qintptr end = i + 1 < lineCount ? send(SCI_POSITIONFROMLINE, quintptr(i + 1)) : documentLength;
        QByteArray bytes(std::max<qintptr>(0, end - start), Qt::Uninitialized);
        if (!bytes.isEmpty()) {
            Sci_TextRangeFull range { { start, end }, bytes.data() };
            send(SCI_GETTEXTRANGEFULL, 0, reinterpret_cast<qintptr>(&range));
        }
        SimaiLineState& state = m_lineStates[i];
        // Past the last changed line, equal bytes with equal incoming brackets give equal styles,
        // and the same then holds for the lines below. Before that line an equal one does not end
        // the walk, as a changed one may still follow.
        if (i > m_lastChangedLine && state.valid && state.lineBytes == bytes && state.closersBefore() == closers)
            break;
        const QByteArray before = closers;

        // A single edit inside a long line is styled from the last kept state
        // before it; the kept states past it move with the bytes after it, and
        // where the new state meets one of them the rest is styled already.
        const int delta = edit.inserted - edit.deleted;
        // The short way requires that the stored line plus this edit accounts for the new length
        // and that the line starts with the same brackets; otherwise the line is styled from its
        // beginning.
        const bool incremental = edit.line == i && state.valid && state.closersBefore() == closers
            && bytes.size() == state.lineBytes.size() + delta && edit.offset <= state.lineBytes.size();
        const int used = incremental ? restyleCheckpoint(state, bytes, edit.offset) : -1;
        int from = 0;
        bool inComment = false;
        QList<TokenizerCheckpoint> checkpoints;
        // Held apart because the line's state is replaced further down.
        const QList<TokenizerCheckpoint> old = incremental ? state.checkpoints() : QList<TokenizerCheckpoint> {};
        if (used >= 0) {
            from = old.at(used).offset;
            inComment = old.at(used).inComment;
            closers = old.at(used).closers;
            checkpoints = old.first(used + 1);
        }
        // Old checkpoints before this offset but after the resumed one lie in front of or inside
        // the replaced bytes, so they cannot be used to stop early.
        const int unchangedFrom = edit.offset + edit.deleted;
        qsizetype next = used + 1;
        int lastKept = from;
        QByteArray styles(bytes.size(), Default);
        const int stop = tokenizeFrom(bytes, from, inComment, closers, styles,
            [&](int j, bool comment, const QByteArray& pending) {
                // Old offsets shift by the change in length. If 3 bytes are replaced by 5, the
                // checkpoint at 500 is expected at 502.
                while (next < old.size() && (old.at(next).offset < unchangedFrom || old.at(next).offset + delta < j))
                    ++next;
                const bool moved = next < old.size() && old.at(next).offset + delta == j;
                // The same state over the same remaining bytes gives the same styles, and
                // Scintilla has moved those along with the text, so the work can end here.
                if (moved && old.at(next).inComment == comment && old.at(next).closers == pending)
                    return true;
                // A checkpoint is also kept at a moved offset whose state differs, which updates
                // it in place of the old one.
                if (moved || j - lastKept >= checkpointBytes) {
                    checkpoints.append(TokenizerCheckpoint { j, comment, pending });
                    lastKept = j;
                }
                return false;
            });
        // After an early stop, the remaining checkpoints are taken over at their new offsets, and
        // the line ends with the same open brackets as before.
        if (stop < bytes.size()) {
            for (qsizetype k = next; k < old.size(); ++k)
                checkpoints.append(
                    TokenizerCheckpoint { old.at(k).offset + delta, old.at(k).inComment, old.at(k).closers });
            closers = state.closersAfter();
        }

        // Most lines hold no comment marker; a line of millions of bytes is
        // searched for one at memory speed before it is decoded.
        QString title;
        if (hasCommentMarker(bytes)) {
            QByteArrayView line(bytes);
            while (line.endsWith('\n') || line.endsWith('\r'))
                line.chop(1);
            const editor_assist::BookmarkComment comment
                = editor_assist::parseBookmarkComment(QString::fromUtf8(line));
            if (comment.found && !comment.notBookmark)
                title = comment.title;
        }
        // Null is compared separately because QString treats a null and an empty string as equal,
        // while here one means no bookmark and the other a bookmark without a title.
        const bool sameTitle = state.valid && state.bookmarkTitle().isNull() == title.isNull()
            && (title.isNull() || state.bookmarkTitle() == title);
        if (!sameTitle) {
            // The old marker is deleted first, so a changed title does not leave two markers on
            // the line.
            send(SCI_MARKERDELETE, quintptr(i), bookmarkMarker);
            m_bookmarkTitles.remove(i);
            if (!title.isNull()) {
                send(SCI_MARKERADD, quintptr(i), bookmarkMarker);
                m_bookmarkTitles.insert(i, title);
            }
        }
        // Replaced only now, since the old title and closers were needed above.
        state = SimaiLineState(bytes, closers, title, before, std::move(checkpoints));
        // Only the bytes from the resume point to the stop are sent, so the other styles of a long
        // line stay untouched.
        send(SCI_STARTSTYLING, quintptr(start + from), 0);
        send(SCI_SETSTYLINGEX, quintptr(stop - from), qintptr(styles.constData() + from));
        ++m_restyledLineTotal;
        m_restyledByteTotal += stop - from;
    }
    // Moves Scintilla's mark for styled text to the document's end, as the walk may have stopped
    // earlier although the rest is already correct.
    send(SCI_STARTSTYLING, quintptr(send(SCI_GETLENGTH)), 0);
    // A first dirty line equal to the line count means that nothing is dirty; linesChanged lowers
    // it again.
    m_firstDirtyLine = int(send(SCI_GETLINECOUNT));
    m_lastChangedLine = -1;
    m_editsSinceRestyle = 0;
}

// Calls linesChanged first because that clears the edit record. The record is then filled only for
// an edit within one line, with the offset counted from the line start: position 130 in a line
// starting at 120 gives 10.
void SimaiSyntaxStyler::textChanged(int line, int linesAdded, int bytePosition, int insertedBytes, int deletedBytes)
{
    linesChanged(line, linesAdded);
    if (linesAdded == 0) {
        const int lineStart = int(send(SCI_POSITIONFROMLINE, quintptr(line)));
        m_edit = LineEdit { line, bytePosition - lineStart, insertedBytes, deletedBytes };
    } else {
        m_edit = LineEdit {};
    }
}

void SimaiSyntaxStyler::linesChanged(int line, int added)
{
    ++m_editsSinceRestyle;
    m_edit = LineEdit {};
    m_firstDirtyLine = std::min(m_firstDirtyLine, line);
    m_lastChangedLine = std::max(m_lastChangedLine + added, line + std::max(added, 0));
    if (added != 0) {
        QMap<int, QString> moved;
        for (auto it = m_bookmarkTitles.cbegin(); it != m_bookmarkTitles.cend(); ++it) {
            const int k = it.key();
            if (k <= line)
                moved.insert(k, it.value());
            else if (added > 0 || k > line - added)
                moved.insert(k + added, it.value());
        }
        m_bookmarkTitles = moved;
    }
    // The line and column numbers may now cover other bytes, so the next call must draw even if it
    // brings an equal list.
    m_syntaxMarkersDirty = true;
    m_analysisMarkersDirty = true;
    // The byte range of the drawn follow box is no longer known; -1 tells setFollowRange to clear
    // the whole document.
    m_shownFollowStart = -1;
    if (line >= m_lineStates.size())
        return;
    if (added > 0) {
        // A paste of as many lines as there are gets exactly its room, not twice.
        if (m_lineStates.size() + added > m_lineStates.capacity() && added >= m_lineStates.size())
            m_lineStates.reserve(m_lineStates.size() + added);
        // The added lines get states that are not valid, so restyle cannot take them for
        // unchanged.
        m_lineStates.insert(line + 1, added, SimaiLineState {});
    } else if (added < 0) {
        // Limited to the states that exist after this line, since the list may be shorter than the
        // document was.
        const int count = std::min(int(-added), int(m_lineStates.size()) - line - 1);
        if (count > 0)
            m_lineStates.remove(line + 1, count);
    }
}

// Forgets everything drawn and stored, for a text that has been replaced as a whole. It styles
// nothing itself; restyle must follow.
void SimaiSyntaxStyler::reset()
{
    m_edit = LineEdit {};
    m_editsSinceRestyle = 0;
    m_lineStates.clear();
    m_bookmarkTitles.clear();
    m_firstDirtyLine = 0;
    // With the last line as the end of the changed range, restyle cannot stop early.
    m_lastChangedLine = int(send(SCI_GETLINECOUNT)) - 1;
    m_drawnSyntaxMarkers.clear();
    m_drawnAnalysisMarkers.clear();
    m_followShown = false;
    m_syntaxMarkersDirty = true;
    m_analysisMarkersDirty = true;
    send(SCI_MARKERDELETEALL, bookmarkMarker);
    for (int indicator : { errorIndicator, warningIndicator, analysisIndicator, followIndicator })
        clearIndicator(indicator);
}

// Clearing works on the current indicator, so it has to be selected first.
void SimaiSyntaxStyler::clearIndicator(int indicator)
{
    send(SCI_SETINDICATORCURRENT, quintptr(indicator));
    send(SCI_INDICATORCLEARRANGE, 0, send(SCI_GETLENGTH));
}

// Line numbers are given from 1, while the map counts from 0. The map is ordered, so the list runs
// from top to bottom.
QVariantList SimaiSyntaxStyler::bookmarkList() const
{
    QVariantList list;
    for (auto it = m_bookmarkTitles.cbegin(); it != m_bookmarkTitles.cend(); ++it)
        list.append(QVariantMap { { u"line"_s, it.key() + 1 }, { u"title"_s, it.value() } });
    return list;
}

// Each of the two sources has its own dirty flag, drawn list and indicators, so redrawing one does
// not erase the other.
void SimaiSyntaxStyler::applyDiagnosticMarkers(const QList<DiagnosticMarker>& markers, bool analysis)
{
    bool& dirty = analysis ? m_analysisMarkersDirty : m_syntaxMarkersDirty;
    QList<DiagnosticMarker>& drawn = analysis ? m_drawnAnalysisMarkers : m_drawnSyntaxMarkers;
    // An equal list is skipped unless the text has changed since it was drawn.
    if (!dirty && markers == drawn)
        return;
    drawn = markers;
    dirty = false;
    if (analysis) {
        clearIndicator(analysisIndicator);
    } else {
        clearIndicator(errorIndicator);
        clearIndicator(warningIndicator);
    }
    const int lineCount = int(send(SCI_GETLINECOUNT));
    for (const DiagnosticMarker& marker : markers) {
        if (marker.line < 1 || marker.line > lineCount)
            continue;
        const int lineStart
            = int(send(SCI_INDEXPOSITIONFROMLINE, quintptr(marker.line - 1), SC_LINECHARACTERINDEX_UTF16));
        const int lineEnd = m_adapter->toUtf16Position(int(send(SCI_GETLINEENDPOSITION, quintptr(marker.line - 1))));
        // Both columns count from 1 and the end column is included. With a line start of 50,
        // columns 4 to 8 give the range 53 to 58, which is 5 characters; an end column before the
        // start still marks one.
        int start = marker.column >= 2 ? lineStart + marker.column - 1 : lineStart;
        start = std::clamp(start, lineStart, std::max(lineStart, lineEnd));
        const int end = std::max(start, std::min(lineStart + std::max(marker.column, marker.endColumn), lineEnd));
        // Nothing is left to underline when the marker lies at or past the line end, as on an
        // empty line.
        if (end <= start)
            continue;
        const int indicator = analysis ? analysisIndicator : (marker.warning ? warningIndicator : errorIndicator);
        // The limits were worked out in UTF-16 units, but indicators are filled by byte, so both
        // ends are converted last.
        const int from = m_adapter->toBytePosition(start);
        const int to = m_adapter->toBytePosition(end);
        send(SCI_SETINDICATORCURRENT, quintptr(indicator));
        send(SCI_INDICATORFILLRANGE, quintptr(from), to - from);
    }
}

// Replaces the old follow box with the new one. Offsets are in UTF-16 units. An unchanged range
// returns at once, as this may be called repeatedly with the same values.
void SimaiSyntaxStyler::setFollowRange(bool active, int start, int end)
{
    if (active == m_followShown && (!active || (start == m_shownFollowStart && end == m_shownFollowEnd)))
        return;
    send(SCI_SETINDICATORCURRENT, followIndicator);
    if (m_followShown) {
        // After an edit the old offsets no longer fit the text, so the indicator is cleared
        // everywhere; otherwise clearing just the old range is enough.
        if (m_shownFollowStart < 0) {
            send(SCI_INDICATORCLEARRANGE, 0, send(SCI_GETLENGTH));
        } else {
            const int from = m_adapter->toBytePosition(m_shownFollowStart);
            const int to = m_adapter->toBytePosition(m_shownFollowEnd);
            send(SCI_INDICATORCLEARRANGE, quintptr(from), std::max(0, to - from));
        }
    }
    if (active) {
        const int from = m_adapter->toBytePosition(start);
        const int to = m_adapter->toBytePosition(end);
        send(SCI_SETINDICATORCURRENT, followIndicator);
        send(SCI_INDICATORFILLRANGE, quintptr(from), std::max(0, to - from));
    }
    // Stored after drawing, so the next call knows which range it has to clear.
    m_followShown = active;
    m_shownFollowStart = start;
    m_shownFollowEnd = end;
}

} // namespace vorlane::ui
