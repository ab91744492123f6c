// The item's find model: search, select, reveal and replace in its own
// document through the core's target search.
#include "editor/item/ScintillaQuick_item.h"

#include "editor/item/Find_panel.h"

#include "editor/core/ScintillaQuick_core.h"

#include "Scintilla.h"

#include <algorithm>

using Scintilla::sptr_t;
using Scintilla::uptr_t;

namespace {

uptr_t u(qint64 value)
{
    return static_cast<uptr_t>(value);
}

} // namespace

// No document position is -1, so is_empty_match_repeat stays false until a new match is stored.
void ScintillaQuick_item::clear_last_match()
{
    last_match.start = -1;
    last_match.end = -1;
    last_match.text.clear();
}

// The early return ends the loop between item and panel: a sync that writes the field comes back
// here with an equal text. The panel is synced before the signal, so listeners find both in step.
void ScintillaQuick_item::setFindText(const QString& text)
{
    if (text == find_text)
        return;
    find_text = text;
    clear_last_match();
    sync_find_panel();
    emit findTextChanged();
}

void ScintillaQuick_item::setReplacementText(const QString& text)
{
    if (text == replacement_text)
        return;
    replacement_text = text;
    sync_find_panel();
    emit replacementTextChanged();
}

void ScintillaQuick_item::setFindOptions(int options)
{
    if (options == find_options)
        return;
    find_options = options;
    clear_last_match();
    emit findOptionsChanged();
}

// The second row changes the panel's height, so it is moved after the sync to stay at the bottom
// edge.
void ScintillaQuick_item::setFindReplaceMode(bool on)
{
    if (on == find_replace_mode)
        return;
    find_replace_mode = on;
    sync_find_panel();
    position_find_panel();
    emit findReplaceModeChanged();
}

// Searches from one byte position towards the other, backwards when from is greater than to. On
// success the target stays on the match, and the replace methods rely on that for their next
// message.
std::optional<std::pair<qint64, qint64>> ScintillaQuick_item::search_in_range(qint64 from, qint64 to)
{
    const QByteArray bytes = find_text.toUtf8();
    send(SCI_SETTARGETRANGE, u(from), static_cast<sptr_t>(to));
    send(SCI_SETSEARCHFLAGS, u(find_options));
    const sptr_t found = send(SCI_SEARCHINTARGET, u(bytes.size()), reinterpret_cast<sptr_t>(bytes.constData()));
    if (found < 0)
        return std::nullopt;
    return std::pair<qint64, qint64>(send(SCI_GETTARGETSTART), send(SCI_GETTARGETEND));
}

// An empty match, such as one for the regular expression ^, leaves just a caret, and a search from
// there would find it again. True if the caret still stands on the last empty match and the query
// is unchanged.
bool ScintillaQuick_item::is_empty_match_repeat()
{
    const qint64 start = send(SCI_GETSELECTIONSTART);
    const qint64 end = send(SCI_GETSELECTIONEND);
    return start == end && start == last_match.start && start == last_match.end && find_text == last_match.text
        && find_options == last_match.options;
}

void ScintillaQuick_item::select_and_reveal(qint64 start, qint64 end)
{
    const qint64 line = send(SCI_VISIBLEFROMDOCLINE, u(send(SCI_LINEFROMPOSITION, u(start))));
    const qint64 on_screen = send(SCI_LINESONSCREEN);
    send(SCI_SETSEL, u(start), static_cast<sptr_t>(end));
    send(SCI_SETFIRSTVISIBLELINE, u(std::max<qint64>(0, line - std::max<qint64>(on_screen, 1) / 2)));
}

// Searches from the selection to the document's end in the given direction, then wraps round for
// the rest.
bool ScintillaQuick_item::find_step(bool forward)
{
    if (find_text.toUtf8().isEmpty())
        return false;
    const qint64 length = send(SCI_GETLENGTH);
    const qint64 start = send(SCI_GETSELECTIONSTART);
    const qint64 end = send(SCI_GETSELECTIONEND);
    const bool repeat = is_empty_match_repeat();
    std::optional<std::pair<qint64, qint64>> match;
    if (forward) {
        if (repeat) {
            // Steps over one character to get off the empty match. At the document's end there is
            // nothing to step over, and the wrapped search remains.
            const qint64 after = send(SCI_POSITIONAFTER, u(end));
            if (after > end)
                match = search_in_range(after, length);
        } else {
            match = search_in_range(end, length);
        }
        // The wrap reaches to the selection's end, not its start, so a sole match is found again:
        // with 0 to 3 selected in a text of length 3, the first search finds nothing and this one
        // returns 0 to 3.
        if (!match && end > 0)
            match = search_in_range(0, end);
    } else {
        if (repeat) {
            const qint64 before = send(SCI_POSITIONBEFORE, u(start));
            if (before < start)
                match = search_in_range(before, 0);
        } else {
            match = search_in_range(start, 0);
        }
        if (!match && start < length)
            match = search_in_range(length, start);
    }
    if (!match)
        return false;
    // Coming back to the same empty match means there is no other.
    if (repeat && match->first == last_match.start && match->second == last_match.end)
        return false;
    last_match = { match->first, match->second, find_text, find_options };
    select_and_reveal(match->first, match->second);
    return true;
}

bool ScintillaQuick_item::findNext()
{
    return find_step(true);
}

bool ScintillaQuick_item::findPrevious()
{
    return find_step(false);
}

// Takes a line number from 1 and a column and length in bytes from 0, and refuses a range that
// leaves the line: in a line of 10 bytes, column 8 with length 2 passes and length 3 fails.
bool ScintillaQuick_item::reveal_match(int line_number, int byte_column, int byte_length)
{
    if (line_number < 1 || byte_column < 0 || byte_length < 0 || line_number - 1 >= send(SCI_GETLINECOUNT))
        return false;
    const qint64 line_start = send(SCI_POSITIONFROMLINE, u(line_number - 1));
    const qint64 line_end = send(SCI_GETLINEENDPOSITION, u(line_number - 1));
    if (line_start < 0 || line_end < line_start)
        return false;
    const qint64 line_length = line_end - line_start;
    if (byte_column > line_length || qint64(byte_column) + byte_length > line_length)
        return false;
    select_and_reveal(line_start + byte_column, line_start + byte_column + byte_length);
    return true;
}

std::vector<std::pair<qint64, qint64>> ScintillaQuick_item::collect_find_matches()
{
    std::vector<std::pair<qint64, qint64>> matches;
    qint64 position = 0;
    // Up to and including the length, so an empty match at the document's end can be found.
    while (position <= send(SCI_GETLENGTH)) {
        const auto match = search_in_range(position, send(SCI_GETLENGTH));
        if (!match)
            break;
        matches.push_back(*match);
        if (match->first < match->second) {
            // Resuming at the match's end keeps matches from overlapping: aa in aaaa gives 0 to 2
            // and 2 to 4.
            position = match->second;
        } else {
            const qint64 next = send(SCI_POSITIONAFTER, u(match->first));
            if (next <= position)
                break;
            position = next;
        }
    }
    return matches;
}

int ScintillaQuick_item::selectAllFindMatches()
{
    if (find_text.toUtf8().isEmpty())
        return 0;
    const std::vector<std::pair<qint64, qint64>> matches = collect_find_matches();
    if (matches.empty())
        return 0;
    send(SCI_SETMULTIPLESELECTION, 1);
    send(SCI_CLEARSELECTIONS);
    send(SCI_SETSEL, u(matches.front().first), static_cast<sptr_t>(matches.front().second));
    // SCI_ADDSELECTION takes the caret first and SCI_SETSEL the anchor first, so each selection
    // ends up with its caret at the match's end.
    for (std::size_t i = 1; i < matches.size(); ++i)
        send(SCI_ADDSELECTION, u(matches[i].second), static_cast<sptr_t>(matches[i].first));
    send(SCI_SETMAINSELECTION, 0);
    send(SCI_SCROLLCARET);
    return static_cast<int>(matches.size());
}

// Replaces only if the selection is exactly a match of the current query. Searching again from its
// start checks this and also sets the target for the replacement.
bool ScintillaQuick_item::replace_current_match()
{
    const bool repeat = is_empty_match_repeat();
    if (find_text.toUtf8().isEmpty() || send(SCI_GETREADONLY) != 0)
        return false;
    const qint64 start = send(SCI_GETSELECTIONSTART);
    const qint64 end = send(SCI_GETSELECTIONEND);
    if (start == end && !repeat)
        return false;
    const qint64 search_end = start == end ? send(SCI_GETLENGTH) : end;
    const auto match = search_in_range(start, search_end);
    if (!match || match->first != start || match->second != end)
        return false;
    const QByteArray bytes = replacement_text.toUtf8();
    // The regular expression form fills in group references such as \1 in the replacement.
    send((find_options & SCFIND_REGEXP) ? SCI_REPLACETARGETRE : SCI_REPLACETARGET, u(bytes.size()),
        reinterpret_cast<sptr_t>(bytes.constData()));
    send(SCI_SETSEL, u(send(SCI_GETTARGETSTART)), send(SCI_GETTARGETEND));
    return true;
}

bool ScintillaQuick_item::replaceSelection()
{
    Batch batch(this);
    return replace_current_match();
}

// If the selection is no match, nothing is replaced and the next match is selected, so a second
// call replaces that one.
bool ScintillaQuick_item::replaceAndFind()
{
    Batch batch(this);
    const bool replaced = replace_current_match();
    const bool found = findNext();
    return replaced || found;
}

int ScintillaQuick_item::replaceAll()
{
    Batch batch(this);
    if (find_text.toUtf8().isEmpty() || send(SCI_GETREADONLY) != 0)
        return 0;
    const QByteArray bytes = replacement_text.toUtf8();
    const unsigned int message = (find_options & SCFIND_REGEXP) ? SCI_REPLACETARGETRE : SCI_REPLACETARGET;
    // One undo step takes back the whole run.
    send(SCI_BEGINUNDOACTION);
    qint64 position = 0;
    int count = 0;
    while (position <= send(SCI_GETLENGTH)) {
        const auto match = search_in_range(position, send(SCI_GETLENGTH));
        if (!match)
            break;
        send(message, u(bytes.size()), reinterpret_cast<sptr_t>(bytes.constData()));
        ++count;
        const qint64 inserted_end = send(SCI_GETTARGETEND);
        if (match->second > match->first) {
            // Goes on behind the inserted text, so replacements are not searched: turning a into
            // aa in aaa resumes at 2 after the first.
            position = inserted_end;
        } else {
            // An empty match also has to pass one character, or the same spot would match again;
            // at the document's end there is none and the loop stops.
            const qint64 next = send(SCI_POSITIONAFTER, u(inserted_end));
            if (next <= inserted_end)
                break;
            position = next;
        }
    }
    send(SCI_ENDUNDOACTION);
    return count;
}

void ScintillaQuick_item::seed_find_text_from_selection()
{
    const qint64 start = send(SCI_GETSELECTIONSTART);
    const qint64 end = send(SCI_GETSELECTIONEND);
    if (start == end || send(SCI_GETSELECTIONS) != 1 || send(SCI_SELECTIONISRECTANGLE) != 0)
        return;
    if (end > send(SCI_GETLINEENDPOSITION, u(send(SCI_LINEFROMPOSITION, u(start)))))
        return;
    // With no buffer the message returns the length; the extra byte is for the terminating zero,
    // which is cut off again afterwards.
    const qint64 length = send(SCI_GETSELTEXT);
    QByteArray buffer(static_cast<qsizetype>(length + 1), '\0');
    send(SCI_GETSELTEXT, 0, reinterpret_cast<sptr_t>(buffer.data()));
    buffer.resize(static_cast<qsizetype>(std::max<qint64>(length, 0)));
    setFindText(QString::fromUtf8(buffer));
}

void ScintillaQuick_item::showFind()
{
    seed_find_text_from_selection();
    setFindReplaceMode(false);
    setFindPanelVisible(true);
}

void ScintillaQuick_item::showFindReplace()
{
    seed_find_text_from_selection();
    setFindReplaceMode(true);
    setFindPanelVisible(true);
}

void ScintillaQuick_item::hideFindPanel()
{
    if (find_panel_visible)
        setFindPanelVisible(false);
}

// Returns true if the key was used. Escape is claimed only while the panel shows, so otherwise it
// is left to the caller.
bool ScintillaQuick_item::handle_find_key(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    const bool meta = mods & Qt::MetaModifier;
    if (event->key() == Qt::Key_F3 && !ctrl && !alt && !meta) {
        if (mods & Qt::ShiftModifier)
            findPrevious();
        else
            findNext();
        return true;
    }
    if (ctrl && !alt && event->key() == Qt::Key_F) {
        showFind();
        return true;
    }
    if (ctrl && !alt && event->key() == Qt::Key_H) {
        showFindReplace();
        return true;
    }
    if (event->key() == Qt::Key_Escape && find_panel_visible) {
        hideFindPanel();
        return true;
    }
    return false;
}

// The built-in panel.

ScintillaQuick_item::Find_panel* ScintillaQuick_item::find_panel_for_tests() const
{
    return find_panel.data();
}

void ScintillaQuick_item::ensure_find_panel()
{
    if (!find_panel)
        find_panel = new Find_panel(this);
    find_panel->sync_from_owner();
    position_find_panel();
}

void ScintillaQuick_item::sync_find_panel()
{
    if (find_panel)
        find_panel->sync_from_owner();
}

// Order matters: layout_panel aligns the buttons to the width set first, and the y position needs
// the height it sets. An item of 400 with a panel of 56 puts it at 344.
void ScintillaQuick_item::position_find_panel()
{
    if (!find_panel)
        return;
    find_panel->setWidth(width());
    find_panel->layout_panel();
    find_panel->setY(std::max(0.0, height() - find_panel->height()));
}

void ScintillaQuick_item::setFindPanelVisible(bool visible)
{
    if (!visible) {
        if (!find_panel_visible)
            return;
        find_panel_visible = false;
        if (find_panel) {
            // The fields give up their focus, or the item's scope would hand it back to them.
            find_panel->find_field->setFocus(false);
            find_panel->replace_field->setFocus(false);
            find_panel->setVisible(false);
            forceActiveFocus(Qt::ShortcutFocusReason);
        }
        emit findPanelVisibleChanged();
        return;
    }
    // Showing a panel that is already open focuses the find field and selects its text again,
    // without a second signal.
    ensure_find_panel();
    find_panel->setVisible(true);
    find_panel->find_field->forceActiveFocus(Qt::ShortcutFocusReason);
    find_panel->find_field->send(SCI_SELECTALL);
    find_panel->capture_field_state(find_panel->find_field, find_panel->find_field_state);
    find_panel->capture_field_state(find_panel->replace_field, find_panel->replace_field_state);
    find_panel->update();
    if (!find_panel_visible) {
        find_panel_visible = true;
        emit findPanelVisibleChanged();
    }
}

void ScintillaQuick_item::setFindPanelFont(const QFont& font)
{
    if (font == find_panel_font)
        return;
    find_panel_font = font;
    if (find_panel) {
        find_panel->sync_from_owner();
        position_find_panel();
    }
    emit findPanelFontChanged();
}

// The index follows the order of Colour in the panel code and must be 0 to 8; the default case
// stands for 8.
void ScintillaQuick_item::set_find_panel_colour(int index, const QColor& colour)
{
    QColor& stored = find_panel_colours[static_cast<std::size_t>(index)];
    if (colour == stored)
        return;
    stored = colour;
    sync_find_panel();
    switch (index) {
    case 0:
        emit findPanelBackgroundColorChanged();
        break;
    case 1:
        emit findPanelForegroundColorChanged();
        break;
    case 2:
        emit findPanelFieldBackgroundColorChanged();
        break;
    case 3:
        emit findPanelFieldForegroundColorChanged();
        break;
    case 4:
        emit findPanelBorderColorChanged();
        break;
    case 5:
        emit findPanelButtonHoverColorChanged();
        break;
    case 6:
        emit findPanelDisabledForegroundColorChanged();
        break;
    case 7:
        emit findPanelSelectionBackgroundColorChanged();
        break;
    default:
        emit findPanelSelectionForegroundColorChanged();
        break;
    }
}
