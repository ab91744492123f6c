// Properties, metrics, scrolling and geometry of the editor item.
#include "editor/item/ScintillaQuick_item.h"

#include "editor/core/ScintillaQuick_core.h"

#include "Scintilla.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

// A negative max counts as 0, because std::clamp requires a lower bound that is not above the
// upper one. clamp_to(12, 10) gives 10 and clamp_to(12, -3) gives 0.
int clamp_to(int value, int max)
{
    return std::clamp(value, 0, std::max(0, max));
}

} // namespace

QString ScintillaQuick_item::text() const
{
    auto* self = const_cast<ScintillaQuick_item*>(this);
    const auto length = static_cast<qsizetype>(self->send(SCI_GETTEXTLENGTH));
    // The extra byte takes the terminating zero that SCI_GETTEXT writes. The string is then built
    // from the length, so the terminator is left out and zero bytes inside the text survive.
    QByteArray buffer(length + 1, '\0');
    self->send(
        SCI_GETTEXT, static_cast<Scintilla::uptr_t>(length + 1), reinterpret_cast<Scintilla::sptr_t>(buffer.data()));
    return QString::fromUtf8(buffer.constData(), length);
}

void ScintillaQuick_item::setText(const QString& value)
{
    // Holds textChanged() back until the function returns, so listeners find the undo history,
    // styling and metrics already settled.
    Batch batch(this);
    const QByteArray bytes = value.toUtf8();
    const send_outcome outcome
        = send_with_outcome(SCI_SETTEXT, 0, reinterpret_cast<Scintilla::sptr_t>(bytes.constData()));
    // When the message modified nothing, as with a read-only document, the undo history and the
    // focus stay untouched.
    if (!outcome.text_changed)
        return;
    // Without this, undo could step back to the text that was just replaced.
    send(SCI_EMPTYUNDOBUFFER);
    send(SCI_COLOURISE, 0, -1);
    setFocus(true);
    refresh_metrics();
}

// Copies family, size, weight, italic and underline to one style; its colours are not touched.
void ScintillaQuick_item::apply_font_to_style(int style, const QFont& value)
{
    sends(SCI_STYLESETFONT, static_cast<Scintilla::uptr_t>(style), value.family().toUtf8().constData());
    double points = value.pointSizeF();
    // A font set in pixels reports no point size, so it is converted through the screen's
    // resolution: 16 pixels at 96 dpi are 16 * 72 / 96 = 12 points. The item's own screen is
    // preferred, then the primary one, then 96 dpi.
    if (points <= 0 && value.pixelSize() > 0) {
        double dpi = 96.0;
        QScreen* screen = window() ? window()->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen)
            dpi = screen->logicalDotsPerInchY();
        // Keeps the division below from meeting a zero resolution.
        dpi = std::max(1.0, dpi);
        points = value.pixelSize() * 72.0 / dpi;
    }
    // The core takes hundredths of a point, so 10.5 points are sent as 1050. With no usable size
    // the style keeps the one it has.
    if (points > 0)
        send(SCI_STYLESETSIZEFRACTIONAL, static_cast<Scintilla::uptr_t>(style),
            static_cast<Scintilla::sptr_t>(points * 100));
    send(SCI_STYLESETWEIGHT, static_cast<Scintilla::uptr_t>(style), value.weight());
    // Oblique fonts count as italic too.
    send(SCI_STYLESETITALIC, static_cast<Scintilla::uptr_t>(style), value.style() != QFont::StyleNormal);
    send(SCI_STYLESETUNDERLINE, static_cast<Scintilla::uptr_t>(style), value.underline());
}

void ScintillaQuick_item::setFont(const QFont& value)
{
    if (value == font_)
        return;
    font_ = value;
    // Only style 0 and STYLE_DEFAULT receive the font. The other styles are not reset here and
    // keep their own.
    apply_font_to_style(0, font_);
    apply_font_to_style(STYLE_DEFAULT, font_);
    refresh_metrics();
    emit fontChanged();
    request_render_update(true, true, false);
}

bool ScintillaQuick_item::readonly() const
{
    // Asks the core every time instead of keeping a copy that could go stale.
    return const_cast<ScintillaQuick_item*>(this)->send(SCI_GETREADONLY) != 0;
}

void ScintillaQuick_item::setReadonly(bool value)
{
    if (value == readonly())
        return;
    // send_with_outcome() notices the flipped flag and marks it pending; the batch delays
    // readonlyChanged() until the metrics have been refreshed.
    Batch batch(this);
    send(SCI_SETREADONLY, value ? 1 : 0);
    refresh_metrics();
}

// The width of "X" in style 0 stands for one column, so column figures are estimates with a
// proportional font. Callers treat a result below 1 as "no columns" to avoid dividing by zero.
int ScintillaQuick_item::char_width_now() const
{
    return static_cast<int>(const_cast<ScintillaQuick_item*>(this)->sends(SCI_TEXTWIDTH, 0, "X"));
}

int ScintillaQuick_item::logicalWidth() const
{
    return static_cast<int>(const_cast<ScintillaQuick_item*>(this)->send(SCI_GETSCROLLWIDTH));
}

int ScintillaQuick_item::logicalHeight() const
{
    return totalLines() * charHeight();
}

int ScintillaQuick_item::charHeight() const
{
    return static_cast<int>(const_cast<ScintillaQuick_item*>(this)->send(SCI_TEXTHEIGHT, 0));
}

int ScintillaQuick_item::charWidth() const
{
    return char_width_now();
}

int ScintillaQuick_item::totalLines() const
{
    return static_cast<int>(const_cast<ScintillaQuick_item*>(this)->send(SCI_GETLINECOUNT));
}

// A scroll width of 2000 pixels and an "X" of 8 give 250 columns.
int ScintillaQuick_item::totalColumns() const
{
    const int width = char_width_now();
    return width < 1 ? 0 : logicalWidth() / width;
}

int ScintillaQuick_item::visibleLines() const
{
    return static_cast<int>(const_cast<ScintillaQuick_item*>(this)->send(SCI_LINESONSCREEN));
}

// Uses the text area without the margins. The division drops a partly visible column: 645 pixels
// at 8 each give 80.
int ScintillaQuick_item::visibleColumns() const
{
    const int width = char_width_now();
    if (width < 1 || !core)
        return 0;
    return std::max(0, static_cast<int>(core->GetTextRectangle().Width())) / width;
}

int ScintillaQuick_item::firstVisibleLine() const
{
    return static_cast<int>(const_cast<ScintillaQuick_item*>(this)->send(SCI_GETFIRSTVISIBLELINE));
}

void ScintillaQuick_item::setFirstVisibleLine(int line)
{
    send(SCI_SETFIRSTVISIBLELINE, static_cast<Scintilla::uptr_t>(line));
    refresh_metrics();
}

int ScintillaQuick_item::firstVisibleColumn() const
{
    const int width = char_width_now();
    return width < 1 ? 0 : static_cast<int>(const_cast<ScintillaQuick_item*>(this)->send(SCI_GETXOFFSET)) / width;
}

// Scrolling.

void ScintillaQuick_item::scrollVertical(int value)
{
    if (!core)
        return;
    // The limit is the last range stored by on_vertical_range(), so a value beyond the end lands
    // on the last allowed line.
    core->ScrollTo(clamp_to(value, vertical_scroll_max), true);
    request_render_update(true, false, true);
}

void ScintillaQuick_item::scrollHorizontal(int value)
{
    if (!core)
        return;
    core->HorizontalScrollTo(clamp_to(value, horizontal_scroll_max));
    refresh_metrics();
    request_render_update(true, false, false);
}

void ScintillaQuick_item::scrollRow(int delta_lines)
{
    if (core)
        scrollVertical(static_cast<int>(core->topLine) + delta_lines);
}

void ScintillaQuick_item::scrollColumn(int delta_columns)
{
    // The core's horizontal offset is in pixels. From offset 40, three columns of 8 pixels lead to
    // 64.
    const int offset = static_cast<int>(send(SCI_GETXOFFSET)) + delta_columns * char_width_now();
    scrollHorizontal(std::max(0, offset));
}

// Common store for both scroll axes. All three fields are written before the first signal, so a
// slot that reads a neighbouring property sees matching values.
void ScintillaQuick_item::update_axis(bool vertical, int max, int page, int value)
{
    int& stored_max = vertical ? vertical_scroll_max : horizontal_scroll_max;
    int& stored_page = vertical ? vertical_scroll_page : horizontal_scroll_page;
    int& stored_value = vertical ? vertical_scroll_value : horizontal_scroll_value;
    max = std::max(0, max);
    page = std::max(0, page);
    // A shrinking range pulls the position along: value 80 with a new max of 60 becomes 60.
    value = clamp_to(value, max);
    // std::exchange stores the new number and returns the old one, so this compares old with new.
    const bool max_changed = std::exchange(stored_max, max) != max;
    const bool page_changed = std::exchange(stored_page, page) != page;
    const bool value_changed = std::exchange(stored_value, value) != value;
    if (vertical) {
        if (max_changed)
            emit vertical_scroll_max_changed();
        if (page_changed)
            emit vertical_scroll_page_changed();
        if (value_changed)
            emit vertical_scroll_value_changed();
    } else {
        if (max_changed)
            emit horizontal_scroll_max_changed();
        if (page_changed)
            emit horizontal_scroll_page_changed();
        if (value_changed)
            emit horizontal_scroll_value_changed();
    }
}

void ScintillaQuick_item::on_vertical_range(int max, int page)
{
    // The range message carries no position, so the current one is read from the core. The signal
    // below is sent even if nothing changed, with the numbers as received rather than clamped.
    update_axis(true, max, page, static_cast<int>(send(SCI_GETFIRSTVISIBLELINE)));
    emit verticalRangeChanged(max, page);
}

void ScintillaQuick_item::on_horizontal_range(int max, int page)
{
    update_axis(false, max, page, static_cast<int>(send(SCI_GETXOFFSET)));
    emit horizontalRangeChanged(max, page);
}

void ScintillaQuick_item::on_vertical_scrolled(int value)
{
    // Scrolling leaves the range alone, so the stored max and page are passed back in.
    update_axis(true, vertical_scroll_max, vertical_scroll_page, value);
    emit verticalScrolled(value);
}

void ScintillaQuick_item::on_horizontal_scrolled(int value)
{
    update_axis(false, horizontal_scroll_max, horizontal_scroll_page, value);
    emit horizontalScrolled(value);
}

// Metrics.

void ScintillaQuick_item::schedule_metrics_refresh()
{
    // Requests made before the timer fires collapse into one refresh.
    if (refresh_pending)
        return;
    refresh_pending = true;
    // While a refresh runs, setting the flag is enough; Running_guard schedules the next one when
    // it ends.
    if (refresh_running)
        return;
    // With the item as context the timer does not fire after the item is destroyed. The flag is
    // tested again because prepare_polish() may already have done the refresh.
    QTimer::singleShot(0, this, [this] {
        if (refresh_pending)
            refresh_metrics();
    });
}

void ScintillaQuick_item::refresh_metrics()
{
    if (!core)
        return;
    // A slot of the signals below can lead back here. The nested call becomes a later refresh
    // instead of a recursion.
    if (refresh_running) {
        schedule_metrics_refresh();
        return;
    }
    // Cleared before measuring, so a request raised during the refresh is recognised as a new one.
    refresh_pending = false;
    refresh_running = true;
    struct Running_guard {
        ScintillaQuick_item* item;
        ~Running_guard()
        {
            item->refresh_running = false;
            if (item->refresh_pending) {
                // Has to be cleared first, or schedule_metrics_refresh() would take the request as
                // already scheduled and start no timer.
                item->refresh_pending = false;
                item->schedule_metrics_refresh();
            }
        }
    } guard { this };

    // Comes first because the margin's width affects the text rectangle measured below.
    update_line_number_margin();
    const int height = static_cast<int>(send(SCI_TEXTHEIGHT, 0));
    const int width = char_width_now();
    const int lines = static_cast<int>(send(SCI_GETLINECOUNT));
    const int scroll_width = static_cast<int>(send(SCI_GETSCROLLWIDTH));
    const int on_screen = static_cast<int>(send(SCI_LINESONSCREEN));
    const int text_width = std::max(0, static_cast<int>(core->GetTextRectangle().Width()));
    const int first_line = static_cast<int>(send(SCI_GETFIRSTVISIBLELINE));
    const int x_offset = static_cast<int>(send(SCI_GETXOFFSET));
    const int columns = width < 1 ? 0 : scroll_width / width;
    const int visible_cols = width < 1 ? 0 : text_width / width;
    const int first_column = width < 1 ? 0 : x_offset / width;

    // Only the positions are updated here; the ranges come from the core's range signals.
    update_axis(true, vertical_scroll_max, vertical_scroll_page, first_line);
    update_axis(false, horizontal_scroll_max, horizontal_scroll_page, x_offset);

    // Stores the value before signalling, so a slot reading the property gets the new one.
    // Unchanged values stay silent.
    auto announce = [](int& field, int value, auto emit_signal) {
        if (field != value) {
            field = value;
            emit_signal();
        }
    };
    announce(char_height, height, [this] { emit charHeightChanged(); });
    announce(char_width, width, [this] { emit charWidthChanged(); });
    announce(total_lines, lines, [this] { emit totalLinesChanged(); });
    announce(total_columns, columns, [this] { emit totalColumnsChanged(); });
    announce(visible_lines, on_screen, [this] { emit visibleLinesChanged(); });
    announce(visible_columns, visible_cols, [this] { emit visibleColumnsChanged(); });
    announce(first_visible_line, first_line, [this] { emit firstVisibleLineChanged(); });
    announce(first_visible_column, first_column, [this] { emit firstVisibleColumnChanged(); });
    announce(logical_width, scroll_width, [this] { emit logicalWidthChanged(); });
    announce(logical_height, lines * height, [this] { emit logicalHeightChanged(); });
}

void ScintillaQuick_item::set_line_number_margin(int margin, int extraWidth)
{
    line_number_margin_padding = std::max(0, extraWidth);
    // An index outside the existing margins turns the automatic width off and leaves the margins
    // as they are.
    if (margin < 0 || margin >= static_cast<int>(send(SCI_GETMARGINS))) {
        line_number_margin = -1;
        return;
    }
    line_number_margin = margin;
    send(SCI_SETMARGINTYPEN, static_cast<Scintilla::uptr_t>(margin), SC_MARGIN_NUMBER);
    update_line_number_margin();
}

void ScintillaQuick_item::update_line_number_margin()
{
    // Checked again on every update, because the number of margins can shrink after one was
    // chosen.
    if (line_number_margin < 0 || line_number_margin >= static_cast<int>(send(SCI_GETMARGINS)))
        return;
    const auto lines = static_cast<long long>(send(SCI_GETLINECOUNT));
    // The margin is sized for a row of nines with as many digits as the line count: 1000 lines
    // measure "9999", and one line measures "9".
    const int digits = static_cast<int>(QString::number(lines < 2 ? 1 : lines).size());
    const QByteArray nines(digits, '9');
    const int width
        = static_cast<int>(sends(SCI_TEXTWIDTH, STYLE_LINENUMBER, nines.constData())) + line_number_margin_padding;
    // An unchanged width is not sent again, so routine refreshes do not disturb the layout.
    if (send(SCI_GETMARGINWIDTHN, static_cast<Scintilla::uptr_t>(line_number_margin)) != width)
        send(SCI_SETMARGINWIDTHN, static_cast<Scintilla::uptr_t>(line_number_margin), width);
}

void ScintillaQuick_item::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move needs no new layout, while the find panel is positioned in either case.
    if (newGeometry.size() != oldGeometry.size() && core) {
        core->ChangeSize();
        emit resized();
        request_render_update(true, true, false);
    }
    position_find_panel();
}
