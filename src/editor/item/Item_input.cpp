// Keyboard, input method, pointer, touch, wheel and focus input of the editor item.
#include "editor/item/ScintillaQuick_item.h"

#include "editor/core/ScintillaQuick_core.h"
#include "editor/platform/Font_and_character_set.h"
#include "editor/render/Render_frame_builder.h"

#include "Scintilla.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextCharFormat>
#include <QTextFormat>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

using Scintilla::Internal::Point;
using Scintilla::Internal::ScintillaQuick_core;
using Scintilla::Internal::SelectionPosition;

namespace {

// The core's input-method indicators.
constexpr int SC_INDICATOR_INPUT = 32;
constexpr int SC_INDICATOR_TARGET = 33;
constexpr int SC_INDICATOR_CONVERTED = 34;
// The value for preedit units that no text format covers. Its style is hidden, so such text gets
// no mark.
constexpr int SC_INDICATOR_UNKNOWN = 35;

// Keys without a case pass through with their Qt code. For letters and digits that is the ASCII
// code, with letters in upper case, so Ctrl+C reaches the core as 'C' plus the Ctrl bit.
int scintilla_key(int qt_key)
{
    switch (qt_key) {
    case Qt::Key_Down:
        return SCK_DOWN;
    case Qt::Key_Up:
        return SCK_UP;
    case Qt::Key_Left:
        return SCK_LEFT;
    case Qt::Key_Right:
        return SCK_RIGHT;
    case Qt::Key_Home:
        return SCK_HOME;
    case Qt::Key_End:
        return SCK_END;
    case Qt::Key_PageUp:
        return SCK_PRIOR;
    case Qt::Key_PageDown:
        return SCK_NEXT;
    case Qt::Key_Delete:
        return SCK_DELETE;
    case Qt::Key_Insert:
        return SCK_INSERT;
    case Qt::Key_Escape:
        return SCK_ESCAPE;
    case Qt::Key_Backspace:
        return SCK_BACK;
    // Qt reports Shift+Tab as Backtab. Both become the same key here, and the Shift bit from
    // modifier_bits tells them apart.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return SCK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return SCK_RETURN;
    case Qt::Key_Plus:
        return SCK_ADD;
    case Qt::Key_Minus:
        return SCK_SUBTRACT;
    // A modifier pressed alone gives 0, so its large Qt code is never looked up as a key.
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
        return 0;
    default:
        return qt_key;
    }
}

// Meta has no bit here; keyPressEvent turns Meta combinations away before it asks for the bits.
int modifier_bits(Qt::KeyboardModifiers modifiers)
{
    return ((modifiers & Qt::ShiftModifier) ? SCMOD_SHIFT : 0) | ((modifiers & Qt::ControlModifier) ? SCMOD_CTRL : 0)
        | ((modifiers & Qt::AltModifier) ? SCMOD_ALT : 0);
}

// Reads the application's current keyboard state, not the modifiers stored in the pointer event.
int pointer_modifier_bits()
{
    return modifier_bits(QGuiApplication::keyboardModifiers());
}

// The core takes the event's whole-pixel item position.
Point pointer_point(const QMouseEvent* event)
{
    // toPoint rounds to the nearest pixel, so x 10.6 becomes 11.
    const QPoint position = event->position().toPoint();
    return Point(position.x(), position.y());
}

// The clamp happens while the value is still a double, because converting an out-of-range double
// to int is undefined. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int clamp_to_int(double value)
{
    const double rounded = std::round(value);
    return static_cast<int>(std::clamp(rounded, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// The preedit's indicator per UTF-16 unit, from the attribute formats.
std::vector<int> map_ime_indicators(const QInputMethodEvent& event)
{
    const QString& preedit = event.preeditString();
    // One entry per UTF-16 unit, all unknown at first. An empty preedit gives an empty vector.
    std::vector<int> indicators(static_cast<std::size_t>(preedit.size()), SC_INDICATOR_UNKNOWN);
    // Where formats overlap, the later attribute overwrites the earlier one.
    for (const QInputMethodEvent::Attribute& attribute : event.attributes()) {
        if (attribute.type != QInputMethodEvent::TextFormat)
            continue;
        const QTextCharFormat format = attribute.value.value<QTextFormat>().toCharFormat();
        int indicator = SC_INDICATOR_UNKNOWN;
        switch (format.underlineStyle()) {
        case QTextCharFormat::NoUnderline:
            indicator = SC_INDICATOR_TARGET;
            break;
        case QTextCharFormat::SingleUnderline:
        case QTextCharFormat::DashUnderline:
            indicator = SC_INDICATOR_INPUT;
            break;
        case QTextCharFormat::DotLine:
        case QTextCharFormat::DashDotLine:
        case QTextCharFormat::WaveUnderline:
        case QTextCharFormat::SpellCheckUnderline:
            indicator = SC_INDICATOR_CONVERTED;
            break;
        default:
            indicator = SC_INDICATOR_UNKNOWN;
            break;
        }
        // A background brush outranks the underline style, so a clause with a single underline and
        // a background is marked as the target, not as plain input.
        if (format.hasProperty(QTextFormat::BackgroundBrush))
            indicator = SC_INDICATOR_TARGET;
        // A negative length runs backwards from start.
        const int size = static_cast<int>(preedit.size());
        // With start 5 and length -2 the range is 3 to 5, so units 3 and 4 are marked.
        const int from = std::min(attribute.start, attribute.start + attribute.length);
        const int to = std::max(attribute.start, attribute.start + attribute.length);
        // Both ends are held inside the preedit, since an attribute reaching past it would
        // otherwise write outside the vector.
        const int start = std::clamp(from, 0, size);
        const int end = std::clamp(to, 0, size);
        for (int i = start; i < end; ++i)
            indicators[static_cast<std::size_t>(i)] = indicator;
    }
    return indicators;
}

// Returns the first cursor attribute's offset in UTF-16 units, held within the preedit. Without
// such an attribute the caret goes to the start of the preedit.
int ime_caret_position(const QInputMethodEvent& event)
{
    for (const QInputMethodEvent::Attribute& attribute : event.attributes())
        if (attribute.type == QInputMethodEvent::Cursor)
            return std::clamp(attribute.start, 0, static_cast<int>(event.preeditString().size()));
    return 0;
}

// Korean input methods compose syllables with a block caret.
bool is_hangul(char32_t c)
{
    // The first four ranges are jamo blocks, the last the precomposed syllables. The 0 that
    // first_code_point returns for empty text matches none of them.
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xA960 && c <= 0xA97F)
        || (c >= 0xD7B0 && c <= 0xD7FF) || (c >= 0xAC00 && c <= 0xD7A3);
}

// A surrogate without its partner is returned as its own value, so the result is not always a
// valid character.
char32_t first_code_point(const QString& text)
{
    if (text.isEmpty())
        return 0;
    if (text.at(0).isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(text.at(0), text.at(1));
    return text.at(0).unicode();
}

// The characters of a string, a surrogate pair counting as one.
std::vector<QString> characters_of(const QString& text)
{
    std::vector<QString> characters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The pieces always add up to the whole string, which lets inputMethodEvent add their
        // sizes to find a unit offset. An "a" followed by an emoji pair gives pieces of 1 and 2
        // units; a lone surrogate is a piece of its own.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            characters.push_back(text.mid(i, 2));
            ++i;
        } else {
            characters.push_back(text.mid(i, 1));
        }
    }
    return characters;
}

} // namespace

// The four composition marks share colour, opacity and stroke width and differ only in style, so
// the style is what shows the user the state of a clause.
void ScintillaQuick_item::setup_input_method_indicators()
{
    const int indicators[][2] = {
        { SC_INDICATOR_UNKNOWN, INDIC_HIDDEN },
        { SC_INDICATOR_INPUT, INDIC_DOTS },
        { SC_INDICATOR_CONVERTED, INDIC_COMPOSITIONTHICK },
        { SC_INDICATOR_TARGET, INDIC_STRAIGHTBOX },
    };
    for (const auto& [indicator, style] : indicators) {
        const auto number = static_cast<Scintilla::uptr_t>(indicator);
        send(SCI_INDICSETSTYLE, number, style);
        // Scintilla stores colours with blue in the high byte, so this is pure blue, not red.
        send(SCI_INDICSETFORE, number, 0xFF0000);
        send(SCI_INDICSETUNDER, number, 0);
        send(SCI_INDICSETALPHA, number, 30);
        send(SCI_INDICSETOUTLINEALPHA, number, 50);
        // The stroke width is in hundredths of a pixel, so 100 is one pixel.
        send(SCI_INDICSETSTROKEWIDTH, number, 100);
    }
}

// A key is offered first to the find handling, then to the core's key commands, and only then
// inserted as text. With a core present, keyPressed is emitted on every path except a key taken by
// find.
void ScintillaQuick_item::keyPressEvent(QKeyEvent* event)
{
    if (!core)
        return;
    if (handle_find_key(event)) {
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Meta combinations go to the base class and never reach the core's key map or the text
    // insertion.
    if (mods & Qt::MetaModifier) {
        QQuickItem::keyPressEvent(event);
        emit keyPressed(event);
        return;
    }
    const int key = scintilla_key(event->key());
    const int bits = modifier_bits(mods);
    bool consumed = false;
    const int handled = core->KeyDownWithModifiers(
        static_cast<Scintilla::Keys>(key), static_cast<Scintilla::KeyMod>(bits), &consumed);
    // Either sign of success, the consumed flag or a non-zero result, stops the key from also
    // being inserted as text.
    if (!consumed && handled == 0) {
        const bool ctrl = mods & Qt::ControlModifier;
        const bool alt = mods & Qt::AltModifier;
        // Ctrl or Alt alone marks a shortcut, so its text is not inserted. Both together are let
        // through because AltGr arrives as Ctrl+Alt on some platforms, for example when typing @
        // on a German layout.
        const bool allowed = (!ctrl && !alt) || (ctrl && alt);
        const QString text = event->text();
        // Only the first character is tested. A surrogate pair is joined first, because half of a
        // pair never counts as printable.
        const bool printable = !text.isEmpty()
            && (text.at(0).isHighSurrogate() && text.size() > 1
                    ? QChar::isPrint(QChar::surrogateToUcs4(text.at(0), text.at(1)))
                    : text.at(0).isPrint());
        if (!allowed || !printable) {
            // An ignored event can travel on to the parent item, so unused shortcuts and lone
            // modifiers still work there.
            event->ignore();
            emit keyPressed(event);
            return;
        }
        const QByteArray bytes = ScintillaQuick_core::text_to_utf8(text);
        core->InsertCharacter(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
            Scintilla::CharacterSource::DirectInput);
        Scintilla::Internal::reset_width_tracking(*core);
    }
    event->accept();
    notify_input_method_cursor();
    request_render_update(false, false, false);
    emit keyPressed(event);
}

// Each event carries the whole composition, not a change to it. The selection attributes are
// applied, the previous preedit is undone, and then either the new preedit is inserted as
// tentative text or the commit string as ordinary text.
void ScintillaQuick_item::inputMethodEvent(QInputMethodEvent* event)
{
    if (!core)
        return;
    Batch batch(this);
    // On read-only or protected text the event is accepted but its text is dropped, before any
    // tentative edit starts.
    if (core->pdoc->IsReadOnly() || core->SelectionContainsProtected()) {
        core->ShowCaretAtCurrentPosition();
        notify_input_method_cursor();
        request_render_update(false, false, false);
        event->accept();
        return;
    }
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type != QInputMethodEvent::Selection)
            continue;
        // The caret and its line are looked up again for each attribute, because an earlier one
        // may have moved the selection.
        const Scintilla::Position caret = core->sel.MainCaret();
        const Scintilla::Position line = core->pdoc->SciLineFromPosition(caret);
        const Scintilla::Position line_start = core->pdoc->LineStart(line);
        const Scintilla::Position line_end = core->pdoc->LineEnd(line);
        const Scintilla::Position length = core->pdoc->CountUTF16(line_start, line_end);
        // Attribute offsets count UTF-16 units from the start of the caret's line, while the core
        // uses byte positions. Start 6 with length -4 becomes units 2 to 6, is clamped to the line
        // without its line ending, and is then converted.
        Scintilla::Position a = attribute.start;
        Scintilla::Position b = static_cast<Scintilla::Position>(attribute.start) + attribute.length;
        if (a > b)
            std::swap(a, b);
        a = std::clamp<Scintilla::Position>(a, 0, length);
        b = std::clamp<Scintilla::Position>(b, 0, length);
        const Scintilla::Position low = core->pdoc->GetRelativePositionUTF16(line_start, a);
        const Scintilla::Position high = core->pdoc->GetRelativePositionUTF16(line_start, b);
        core->SetSelection(low, high);
        notify_input_method_cursor();
    }
    // This must be read before the undo, which ends the tentative state; afterwards every event
    // would look like the first of a composition.
    const bool starting = !core->pdoc->TentativeActive();
    if (!starting)
        core->pdoc->TentativeUndo();
    // The block caret is switched off for every event and set again below only if the new preedit
    // starts with Hangul, so it cannot outlast the composition.
    core->view.imeCaretBlockOverride = false;

    if (event->commitString().isEmpty()) {
        const QString preedit = event->preeditString();
        // With neither commit nor preedit text the composition is over, and the undo above has
        // already removed it. The -1 makes inputMethodQuery use the real caret again.
        if (preedit.isEmpty()) {
            preedit_position = -1;
        } else {
            // Selected text is removed once, before the tentative edit begins. If it were removed
            // inside it, undoing the preedit would bring the selection's text back.
            if (starting)
                core->ClearBeforeTentativeStart();
            core->pdoc->TentativeStart();
            const std::vector<int> indicators = map_ime_indicators(*event);
            // Counts UTF-16 units to match the indicator vector, so it moves on by 2 after a
            // surrogate pair.
            int unit = 0;
            for (const QString& character : characters_of(preedit)) {
                const QByteArray bytes = ScintillaQuick_core::text_to_utf8(character);
                core->InsertCharacter(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                    Scintilla::CharacterSource::TentativeInput);
                // The fill below uses whichever indicator is current, so it has to be chosen first
                // for each character.
                core->pdoc->DecorationSetCurrentIndicator(indicators[static_cast<std::size_t>(unit)]);
                // Every caret typed the character just before its selection's start.
                for (std::size_t r = 0; r < core->sel.Count(); ++r) {
                    const Scintilla::Position start = core->sel.Range(r).Start().Position();
                    // The length is in bytes. After a two-byte character that leaves a caret at
                    // 12, the fill covers positions 10 and 11.
                    core->pdoc->DecorationFillRange(start - bytes.size(), 1, bytes.size());
                }
                unit += static_cast<int>(character.size());
            }
            // Every caret moves back from the preedit's end to the input method's caret.
            const Scintilla::Position current = core->sel.MainCaret();
            // The offset is zero or negative. With a preedit of 3 units and the input method's
            // caret at 1, it goes back 2 units, which is 6 bytes if those characters take 3 bytes
            // each.
            const Scintilla::Position target = core->pdoc->GetRelativePositionUTF16(
                current, static_cast<Scintilla::Position>(ime_caret_position(*event)) - preedit.size());
            // A negative target means no such position exists, and the carets then stay at the end
            // of the preedit. The shift is measured at the main caret but fits every caret, since
            // each one typed the same bytes.
            const Scintilla::Position shift = target >= 0 ? target - current : 0;
            for (std::size_t r = 0; r < core->sel.Count(); ++r) {
                const Scintilla::Position start = core->sel.Range(r).Start().Position();
                // Caret and anchor move together, so each selection stays empty.
                core->sel.Range(r).caret.SetPosition(start + shift);
                core->sel.Range(r).anchor.SetPosition(start + shift);
            }
            if (is_hangul(first_code_point(preedit)))
                core->view.imeCaretBlockOverride = true;
            // Taken after the carets moved, so that the cursor rectangle reported to the input
            // method follows its own caret inside the preedit.
            preedit_position = core->sel.MainCaret();
            core->EnsureCaretVisible(true, true, true);
        }
    } else {
        // The old preedit is already undone, so the committed text does not double it. It goes in
        // as direct input, outside any tentative edit, and so stays when the next composition is
        // undone.
        preedit_position = -1;
        for (const QString& character : characters_of(event->commitString())) {
            const QByteArray bytes = ScintillaQuick_core::text_to_utf8(character);
            core->InsertCharacter(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                Scintilla::CharacterSource::DirectInput);
        }
        Scintilla::Internal::reset_width_tracking(*core);
    }
    core->ShowCaretAtCurrentPosition();
    notify_input_method_cursor();
    refresh_metrics();
    request_render_update(true, true, false);
    event->accept();
}

// Describes the editor to the input method one line at a time: the surrounding text is the caret's
// line without its ending, and cursor and anchor are UTF-16 offsets from that line's start.
// Without a core the base class answers.
QVariant ScintillaQuick_item::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // send is not a const method, so the query goes through a non-const pointer; the messages sent
    // here only read.
    auto* self = const_cast<ScintillaQuick_item*>(this);
    if (!core)
        return QQuickItem::inputMethodQuery(query);
    const auto caret = static_cast<Scintilla::Position>(self->send(SCI_GETCURRENTPOS));
    const auto line
        = static_cast<Scintilla::Position>(self->send(SCI_LINEFROMPOSITION, static_cast<Scintilla::uptr_t>(caret)));
    const auto line_start
        = static_cast<Scintilla::Position>(self->send(SCI_POSITIONFROMLINE, static_cast<Scintilla::uptr_t>(line)));
    const auto line_end
        = static_cast<Scintilla::Position>(self->send(SCI_GETLINEENDPOSITION, static_cast<Scintilla::uptr_t>(line)));
    auto units = [&](Scintilla::Position from, Scintilla::Position to) { return utf16_offset(from, to); };
    auto range_text = [&](Scintilla::Position from, Scintilla::Position to) {
        const std::string bytes = core->RangeText(from, to);
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    };
    // The height is that of the line holding the given position, which need not be the caret's
    // line when the anchor is asked for.
    auto rect_at = [&](Scintilla::Position position) {
        const int x = static_cast<int>(self->send(SCI_POINTXFROMPOSITION, 0, position));
        const int y = static_cast<int>(self->send(SCI_POINTYFROMPOSITION, 0, position));
        const auto at_line = self->send(SCI_LINEFROMPOSITION, static_cast<Scintilla::uptr_t>(position));
        const int h = static_cast<int>(self->send(SCI_TEXTHEIGHT, static_cast<Scintilla::uptr_t>(at_line)));
        return QRect(x, y, static_cast<int>(self->send(SCI_GETCARETWIDTH)), h);
    };
    switch (query) {
    case Qt::ImEnabled:
        return bool(flags() & ItemAcceptsInputMethod);
    case Qt::ImCursorRectangle:
        // During a composition the rectangle sits at the saved preedit position; at other times
        // preedit_position is -1 and the caret is used.
        return rect_at(preedit_position >= 0 ? preedit_position : caret);
    case Qt::ImFont: {
        // Styles are brought up to date first, since the font read below comes from the style's
        // realised font.
        core->RefreshStyleData();
        const int style = static_cast<int>(self->send(SCI_GETSTYLEAT, static_cast<Scintilla::uptr_t>(caret)));
        const auto& s = core->view_style().styles[static_cast<std::size_t>(std::clamp(style, 0, 255))];
        QFont font;
        // A style without a Qt font leaves the application's default font in place, with only the
        // underline taken from the style.
        if (const QFont* qfont = Scintilla::Internal::qfont_of(s.font.get()))
            font = *qfont;
        font.setUnderline(s.underline);
        return font;
    }
    case Qt::ImCursorPosition:
        return units(line_start, caret);
    case Qt::ImSurroundingText:
        return range_text(line_start, line_end);
    case Qt::ImCurrentSelection: {
        const auto start = self->send(SCI_GETSELECTIONSTART);
        const auto end = self->send(SCI_GETSELECTIONEND);
        return range_text(start, end);
    }
    case Qt::ImAnchorPosition:
        // The offset is negative when the anchor lies on an earlier line: an anchor 3 units before
        // the start of the caret's line gives -3.
        return units(line_start, static_cast<Scintilla::Position>(self->send(SCI_GETANCHOR)));
    case Qt::ImHints:
        return static_cast<int>(
            input_method_hints | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhMultiLine);
    case Qt::ImAbsolutePosition: {
        // The UTF-16 index of the line's start plus the offset in the line: a line starting at 120
        // with the caret 5 units in gives 125.
        const auto index
            = self->send(SCI_INDEXPOSITIONFROMLINE, static_cast<Scintilla::uptr_t>(line), SC_LINECHARACTERINDEX_UTF16);
        return static_cast<int>(index + units(line_start, caret));
    }
    case Qt::ImTextBeforeCursor:
        return range_text(line_start, caret);
    case Qt::ImTextAfterCursor:
        return range_text(caret, line_end);
    case Qt::ImAnchorRectangle:
        return rect_at(static_cast<Scintilla::Position>(self->send(SCI_GETANCHOR)));
    case Qt::ImInputItemClipRectangle:
        return QQuickItem::inputMethodQuery(query);
    case Qt::ImReadOnly:
        return readonly();
    default:
        return QVariant();
    }
}

// Handles a cursor position query that carries a point, as when the user drags a text handle.
// Every other query, and one without a usable point, goes to the overload above.
QVariant ScintillaQuick_item::inputMethodQuery(Qt::InputMethodQuery property, const QVariant& argument) const
{
    if (property != Qt::ImCursorPosition || !core || argument.isNull())
        return inputMethodQuery(property);
    const QPointF point = argument.toPointF();
    // A point of exactly (0, 0) counts as null, and so does the result of an argument that cannot
    // be converted. Both get the caret's own position.
    if (point.isNull())
        return inputMethodQuery(property);
    const Scintilla::Position position
        = core->SPositionFromLocation(Point(point.x(), point.y()), false, false, false).Position();
    const Scintilla::Position caret = core->sel.MainCaret();
    // The offset is measured from the start of the caret's line, not the point's line, to agree
    // with the plain query. A point on a line above therefore gives a negative result.
    const Scintilla::Position line_start = core->pdoc->LineStart(core->pdoc->SciLineFromPosition(caret));
    return utf16_offset(line_start, position);
}

// Keeps the sign of the distance while always passing the lower position first. From 20 to 14 over
// plain ASCII text gives -6. The result is clamped because document positions can be wider than
// int.
int ScintillaQuick_item::utf16_offset(Scintilla::Position from, Scintilla::Position to) const
{
    const Scintilla::Position count
        = from <= to ? core->pdoc->CountUTF16(from, to) : -core->pdoc->CountUTF16(to, from);
    return static_cast<int>(std::clamp<Scintilla::Position>(count, INT_MIN, INT_MAX));
}

// The three fixed hints are added on reading and never stored, so the setter compares only what
// the caller set.
Qt::InputMethodHints ScintillaQuick_item::inputMethodHints() const
{
    return input_method_hints | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhMultiLine;
}

void ScintillaQuick_item::setInputMethodHints(Qt::InputMethodHints hints)
{
    // Setting the same hints again neither disturbs the input method nor emits the change signal.
    if (hints == input_method_hints)
        return;
    input_method_hints = hints;
    updateInputMethod(Qt::ImHints);
    emit inputMethodHintsChanged();
}

// Pointer, touch, wheel and focus.

void ScintillaQuick_item::mousePressEvent(QMouseEvent* event)
{
    // Emitted before the core is checked, so listeners hear of every press.
    emit buttonPressed(event);
    if (!core)
        return;
    const Point point = pointer_point(event);
    // Press, move and release all take their time from this one timer. The core compares press
    // times to recognise double clicks, so the handlers must not mix clocks.
    const unsigned int time = static_cast<unsigned int>(event_timer.elapsed());
    const auto bits = static_cast<Scintilla::KeyMod>(pointer_modifier_bits());
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton) {
        // Only platforms with a separate selection clipboard, such as X11, paste on a middle
        // click. Elsewhere the click just takes the focus.
        if (clipboard && clipboard->supportsSelection()) {
            Batch batch(this);
            const SelectionPosition position
                = core->SPositionFromLocation(point, false, false, core->UserVirtualSpace());
            // The selection is first collapsed to the clicked place, so the paste lands there and
            // does not replace the text that was selected.
            core->sel.Clear();
            core->SetSelection(position, position);
            core->paste_from_clipboard_mode(QClipboard::Selection);
            notify_input_method_cursor();
            request_render_update(true, true, false);
        }
    } else if (event->button() == Qt::LeftButton) {
        core->ButtonDownWithModifiers(point, time, bits);
        notify_input_method_cursor();
        request_render_update(false, false, false);
    } else if (event->button() == Qt::RightButton) {
        core->RightButtonDownWithModifiers(point, time, bits);
        // A right click inside the selection keeps it, and one outside moves the caret there. This
        // comes before the menu opens, so the menu's commands act on what was clicked.
        if (!core->PointInSelection(point))
            core->SetEmptySelection(core->SPositionFromLocation(point, false, false, false).Position());
        if (core->ShouldDisplayPopup(point)) {
            const QPointF global = event->globalPosition();
            // The menu is placed in global coordinates, unlike the item coordinates used by the
            // other calls here.
            core->ContextMenu(Point(clamp_to_int(global.x()), clamp_to_int(global.y())));
        }
        notify_input_method_cursor();
        request_render_update(false, false, false);
    }
    forceActiveFocus();
    // The surrounding view is told to stop reacting until mouseReleaseEvent emits true, so a drag
    // selects text and does not scroll the view.
    emit enableScrollViewInteraction(false);
    event->accept();
}

void ScintillaQuick_item::mouseMoveEvent(QMouseEvent* event)
{
    if (!core)
        return;
    // Saved before the move, because dragging a selection past the edge can make the core scroll.
    const auto first = send(SCI_GETFIRSTVISIBLELINE);
    const auto offset = send(SCI_GETXOFFSET);
    core->ButtonMoveWithModifiers(pointer_point(event),
        static_cast<unsigned int>(event_timer.elapsed()), static_cast<Scintilla::KeyMod>(pointer_modifier_bits()));
    notify_input_method_cursor();
    // A vertical scroll is reported separately. A purely horizontal one still refreshes metrics
    // and layout, but with the last argument false.
    const bool line_moved = send(SCI_GETFIRSTVISIBLELINE) != first;
    if (line_moved || send(SCI_GETXOFFSET) != offset) {
        refresh_metrics();
        request_render_update(true, false, line_moved);
    } else {
        request_render_update(false, false, false);
    }
    event->accept();
}

void ScintillaQuick_item::mouseReleaseEvent(QMouseEvent* event)
{
    if (!core)
        return;
    const Point point = pointer_point(event);
    // Only the left button has a release to finish in the core. The batch ends with this block,
    // before the signals below are emitted.
    if (event->button() == Qt::LeftButton) {
        Batch batch(this);
        core->ButtonUpWithModifiers(point, static_cast<unsigned int>(event_timer.elapsed()),
            static_cast<Scintilla::KeyMod>(pointer_modifier_bits()));
    }
    // The clicked line is looked up after the core has handled the release, and textAreaClicked is
    // emitted for every button, not just the left one.
    const auto position
        = send(SCI_POSITIONFROMPOINT, static_cast<Scintilla::uptr_t>(point.x), static_cast<Scintilla::sptr_t>(point.y));
    const auto line = send(SCI_LINEFROMPOSITION, static_cast<Scintilla::uptr_t>(position));
    emit textAreaClicked(line, static_cast<int>(QGuiApplication::keyboardModifiers()));
    emit buttonReleased(event);
    emit enableScrollViewInteraction(true);
    request_render_update(false, false, false);
    event->accept();
}

// Nothing to do here, since the core recognises double clicks itself from the press times it is
// given.
void ScintillaQuick_item::mouseDoubleClickEvent(QMouseEvent*)
{
}

// Touches on a read-only editor are left alone altogether, so they neither take the focus nor move
// the caret.
void ScintillaQuick_item::touchEvent(QTouchEvent* event)
{
    if (!core || readonly())
        return;
    forceActiveFocus();
    const QEventPoint::States states = event->touchPointStates();
    const auto& points = event->points();
    // An exact comparison: every touch point must be newly pressed. A second finger joining one
    // already down gives a mixed state, which goes to the base class.
    if (states == QEventPoint::Pressed && !points.isEmpty()) {
        touch_press_time = event_timer.elapsed();
        notify_input_method_cursor();
        event->accept();
        return;
    }
    if (states == QEventPoint::Released && !points.isEmpty()) {
        // Only a short tap moves the caret: a release after 99 ms does, one after 100 ms does not.
        // The check for a negative time covers a release with no recorded press.
        if (touch_press_time >= 0 && event_timer.elapsed() - touch_press_time < 100) {
            const QPointF at = points.first().position();
            const Point point(clamp_to_int(at.x()), clamp_to_int(at.y()));
            core->MovePositionTo(core->SPositionFromLocation(point, false, false, false));
            notify_input_method_cursor();
        }
        event->accept();
        return;
    }
    QQuickItem::touchEvent(event);
}

void ScintillaQuick_item::wheelEvent(QWheelEvent* event)
{
    // Purely horizontal wheel movement is left to the base class.
    if (!core || event->angleDelta().y() == 0) {
        QQuickItem::wheelEvent(event);
        return;
    }
    const int delta = event->angleDelta().y();
    // Only the sign of the delta counts, so each event zooms one step however far the wheel
    // turned.
    if (event->modifiers() & Qt::ControlModifier) {
        core->KeyCommand(delta > 0 ? Scintilla::Message::ZoomIn : Scintilla::Message::ZoomOut);
        refresh_metrics();
        request_render_update(true, true, false);
    } else {
        scrollVertical(static_cast<int>(core->topLine) + (delta > 0 ? -3 : 3));
    }
    event->accept();
}

void ScintillaQuick_item::focusInEvent(QFocusEvent* event)
{
    // The core is told first, so its caret state is current when the next frame is prepared. That
    // frame checks for active focus again, which makes the carets appear.
    if (core)
        core->SetFocusState(true);
    QQuickItem::focusInEvent(event);
    request_render_update(false, false, false);
}

void ScintillaQuick_item::focusOutEvent(QFocusEvent* event)
{
    // The same order as on gaining focus; the update requested at the end lets prepare_frame take
    // the carets away.
    if (core)
        core->SetFocusState(false);
    QQuickItem::focusOutEvent(event);
    request_render_update(false, false, false);
}
