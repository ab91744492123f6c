/*
 * Puts a Scintilla core behind a Qt Quick item, so that QML can bind to an editor's text, scroll
 * ranges, metrics and find model. Input arrives through the protected Qt event handlers, or as
 * messages and invokable calls; notifications enter at notifyParent and leave as signals, both as
 * raw data and as a self-contained copy. Scroll values, metrics, pending change flags and find
 * state are kept in private fields, which the getters, the notify signals and the batching share.
 * Drawing is split in two: polishing works on the render state, and the paint node step runs
 * afterwards. A change made in one of these paths therefore has to keep the fields, their signals
 * and the batch depth in step.
 */
#pragma once

#include "editor/item/ScintillaQuick_notification.h"
#include "editor/render/Render_state.h"

#include <QElapsedTimer>
#include <QColor>
#include <QFont>
#include <QPoint>
#include <QPointer>
#include <QQuickItem>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace Scintilla::Internal {
// These names are only declared, which is enough for pointers, references and the by-value return
// type of drop_point in this header. Code that calls drop_point, or looks inside a Menu_entry,
// needs the full definition.
class Point;
class ScintillaQuick_core;
struct Menu_entry;
} // namespace Scintilla::Internal

// The Qt Quick item that edits UTF-8 text with the Scintilla core. Every
// message passes `send`; text and read-only changes are signalled once per
// outermost change batch; each picture is collected as drawing primitives in
// polish and turned into scene-graph nodes in updatePaintNode.
class ScintillaQuick_item : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(int vertical_scroll_max READ verticalScrollMax NOTIFY vertical_scroll_max_changed)
    Q_PROPERTY(int vertical_scroll_page READ verticalScrollPage NOTIFY vertical_scroll_page_changed)
    Q_PROPERTY(int vertical_scroll_value READ verticalScrollValue NOTIFY vertical_scroll_value_changed)
    Q_PROPERTY(int horizontal_scroll_max READ horizontalScrollMax NOTIFY horizontal_scroll_max_changed)
    Q_PROPERTY(int horizontal_scroll_page READ horizontalScrollPage NOTIFY horizontal_scroll_page_changed)
    Q_PROPERTY(int horizontal_scroll_value READ horizontalScrollValue NOTIFY horizontal_scroll_value_changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(bool readonly READ readonly WRITE setReadonly NOTIFY readonlyChanged)
    Q_PROPERTY(int logicalWidth READ logicalWidth NOTIFY logicalWidthChanged)
    Q_PROPERTY(int logicalHeight READ logicalHeight NOTIFY logicalHeightChanged)
    Q_PROPERTY(int charHeight READ charHeight NOTIFY charHeightChanged)
    Q_PROPERTY(int charWidth READ charWidth NOTIFY charWidthChanged)
    Q_PROPERTY(int totalLines READ totalLines NOTIFY totalLinesChanged)
    Q_PROPERTY(int totalColumns READ totalColumns NOTIFY totalColumnsChanged)
    Q_PROPERTY(int visibleLines READ visibleLines NOTIFY visibleLinesChanged)
    Q_PROPERTY(int visibleColumns READ visibleColumns NOTIFY visibleColumnsChanged)
    Q_PROPERTY(int firstVisibleLine READ firstVisibleLine WRITE setFirstVisibleLine NOTIFY firstVisibleLineChanged)
    Q_PROPERTY(int firstVisibleColumn READ firstVisibleColumn NOTIFY firstVisibleColumnChanged)
    Q_PROPERTY(Qt::InputMethodHints inputMethodHints READ inputMethodHints WRITE setInputMethodHints NOTIFY
            inputMethodHintsChanged)
    Q_PROPERTY(bool findPanelVisible READ findPanelVisible WRITE setFindPanelVisible NOTIFY findPanelVisibleChanged)
    Q_PROPERTY(bool findReplaceMode READ findReplaceMode WRITE setFindReplaceMode NOTIFY findReplaceModeChanged)
    Q_PROPERTY(QString findText READ findText WRITE setFindText NOTIFY findTextChanged)
    Q_PROPERTY(QString replacementText READ replacementText WRITE setReplacementText NOTIFY replacementTextChanged)
    Q_PROPERTY(int findOptions READ findOptions WRITE setFindOptions NOTIFY findOptionsChanged)
    Q_PROPERTY(QFont findPanelFont READ findPanelFont WRITE setFindPanelFont NOTIFY findPanelFontChanged)
    Q_PROPERTY(QColor findPanelBackgroundColor READ findPanelBackgroundColor WRITE setFindPanelBackgroundColor NOTIFY
            findPanelBackgroundColorChanged)
    Q_PROPERTY(QColor findPanelForegroundColor READ findPanelForegroundColor WRITE setFindPanelForegroundColor NOTIFY
            findPanelForegroundColorChanged)
    Q_PROPERTY(QColor findPanelFieldBackgroundColor READ findPanelFieldBackgroundColor WRITE
            setFindPanelFieldBackgroundColor NOTIFY findPanelFieldBackgroundColorChanged)
    Q_PROPERTY(QColor findPanelFieldForegroundColor READ findPanelFieldForegroundColor WRITE
            setFindPanelFieldForegroundColor NOTIFY findPanelFieldForegroundColorChanged)
    Q_PROPERTY(QColor findPanelBorderColor READ findPanelBorderColor WRITE setFindPanelBorderColor NOTIFY
            findPanelBorderColorChanged)
    Q_PROPERTY(QColor findPanelButtonHoverColor READ findPanelButtonHoverColor WRITE setFindPanelButtonHoverColor NOTIFY
            findPanelButtonHoverColorChanged)
    Q_PROPERTY(QColor findPanelDisabledForegroundColor READ findPanelDisabledForegroundColor WRITE
            setFindPanelDisabledForegroundColor NOTIFY findPanelDisabledForegroundColorChanged)
    Q_PROPERTY(QColor findPanelSelectionBackgroundColor READ findPanelSelectionBackgroundColor WRITE
            setFindPanelSelectionBackgroundColor NOTIFY findPanelSelectionBackgroundColorChanged)
    Q_PROPERTY(QColor findPanelSelectionForegroundColor READ findPanelSelectionForegroundColor WRITE
            setFindPanelSelectionForegroundColor NOTIFY findPanelSelectionForegroundColorChanged)

public:
    // Declared here and defined elsewhere, so code that uses more than a pointer to the panel must
    // see its definition first.
    class Find_panel;

    explicit ScintillaQuick_item(QQuickItem* parent = nullptr);
    ~ScintillaQuick_item() override;

    // The message entry: every message of the item, its subclasses and QML.
    virtual Scintilla::sptr_t send(unsigned int message, Scintilla::uptr_t wParam = 0, Scintilla::sptr_t lParam = 0);
    // Takes a C string where send takes a number. Default arguments are chosen by the static type
    // of the caller's pointer, not by the override that runs, so an override of this or of send
    // has to repeat the same defaults.
    virtual Scintilla::sptr_t sends(unsigned int message, Scintilla::uptr_t wParam = 0, const char* text = nullptr);

    // Keeps the message's own result apart from the news that text changed, since a result of 0
    // says nothing about an edit.
    struct send_outcome {
        Scintilla::sptr_t value = 0;
        bool text_changed = false;
    };
    // Not virtual, unlike send: a subclass cannot replace this one.
    send_outcome send_with_outcome(unsigned int message, Scintilla::uptr_t wParam, Scintilla::sptr_t lParam);

    // What a message may change, from the message class table.
    struct message_update {
        // With all five flags false, the default value describes a message that changes nothing.
        // The fields layout, content and vertical have the same names and order as the parameters
        // of request_render_update.
        bool any = false;
        bool layout = false;
        bool content = false;
        bool vertical = false;
        bool scroll_width = false;
    };
    // Static, so the answer rests on the message number alone and not on arguments or document
    // state. It tells what a message may change, not that this particular call changed it.
    static message_update classify(unsigned int message);
    // Every message number the class table knows, ascending.
    static std::vector<unsigned int> classified_messages();

    Q_INVOKABLE void enableUpdate(bool enable);
    // Invokable so that a menu drawn in QML can pass back the id it received with
    // addToContextMenu, and virtual so that a subclass can handle ids of its own.
    Q_INVOKABLE virtual void cmdContextMenu(int menu_id);
    // Takes a distance, and so does scrollColumn, whereas scrollVertical and scrollHorizontal take
    // the value to scroll to.
    Q_INVOKABLE void scrollRow(int delta_lines);
    Q_INVOKABLE void scrollColumn(int delta_columns);

    // Calls nest and each needs its end_change_batch. Two nested batches take the depth through 0,
    // 1, 2, 1, 0, and three edits inside them lead to one textChanged, at the last step. A missing
    // end would hold the signals back for good; inside the item, Batch does the pairing.
    void begin_change_batch();
    void end_change_batch();
    // Three bools in a row are easily swapped without a compiler error, so check the order layout,
    // content, vertical at each call.
    void request_render_update(bool layout, bool content, bool vertical);
    void request_caret_frame();
    void schedule_metrics_refresh();
    void refresh_metrics();
    void notify_input_method_cursor();
    void mark_text_modified();
    void emit_context_menu(double x, double y, const std::vector<Scintilla::Internal::Menu_entry>& entries);
    void set_line_number_margin(int margin, int extraWidth);

    // The two halves of updatePolish; an override calls both, in this order.
    void prepare_polish();
    void polish_render_state();

    // Frame preparation and one margin's band.
    void prepare_frame();
    Scintilla::Internal::Gutter_band make_gutter_band(int margin, const QRectF& area, int phase) const;

    // Const covers the item's pointer only: a caller holding a const item still gets a core it can
    // modify. The pointer is borrowed.
    Scintilla::Internal::ScintillaQuick_core* core_adapter() const noexcept { return core; }
    // Borrowed and read-only. The item owns the state, so the pointer must not be kept beyond the
    // item's life.
    const Scintilla::Internal::Render_state* render_state_for_tests() const noexcept { return render_state.get(); }
    std::uint64_t text_version_value() const noexcept { return text_version; }

    // This getter and the next five return stored numbers without asking the core, so a QML
    // binding can read them cheaply, even in the middle of a scroll signal. They are as fresh as
    // the last stored update.
    int verticalScrollMax() const { return vertical_scroll_max; }
    int verticalScrollPage() const { return vertical_scroll_page; }
    int verticalScrollValue() const { return vertical_scroll_value; }
    int horizontalScrollMax() const { return horizontal_scroll_max; }
    int horizontalScrollPage() const { return horizontal_scroll_page; }
    int horizontalScrollValue() const { return horizontal_scroll_value; }
    // The item has no field holding the document's text, so a read has to fetch it and turn UTF-8
    // into UTF-16. On a large document a binding to this property repeats that work at each
    // textChanged.
    QString text() const;
    void setText(const QString& text);
    QFont font() const { return font_; }
    void setFont(const QFont& font);
    bool readonly() const;
    void setReadonly(bool readonly);
    int logicalWidth() const;
    int logicalHeight() const;
    int charHeight() const;
    int charWidth() const;
    int totalLines() const;
    int totalColumns() const;
    int visibleLines() const;
    int visibleColumns() const;
    int firstVisibleLine() const;
    // The only setter among the size, line and column metrics; the others can be read but not
    // assigned from QML.
    void setFirstVisibleLine(int line);
    int firstVisibleColumn() const;
    Qt::InputMethodHints inputMethodHints() const;
    void setInputMethodHints(Qt::InputMethodHints hints);
    // The virtual that Qt calls for plain queries. The two-argument overload below is no override:
    // Qt's input method code looks it up by name through the meta-object, so its Q_INVOKABLE mark,
    // name and parameter types have to stay as they are.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    // With a point for ImCursorPosition: the UTF-16 offset, from the caret's line
    // start, of the position nearest that point; else the one-argument answer.
    Q_INVOKABLE QVariant inputMethodQuery(Qt::InputMethodQuery property, const QVariant& argument) const;

    // The find model.
    bool findPanelVisible() const { return find_panel_visible; }
    void setFindPanelVisible(bool visible);
    bool findReplaceMode() const { return find_replace_mode; }
    void setFindReplaceMode(bool on);
    QString findText() const { return find_text; }
    void setFindText(const QString& text);
    QString replacementText() const { return replacement_text; }
    void setReplacementText(const QString& text);
    int findOptions() const { return find_options; }
    void setFindOptions(int options);
    Q_INVOKABLE void showFind();
    Q_INVOKABLE void showFindReplace();
    Q_INVOKABLE void hideFindPanel();
    Q_INVOKABLE bool findNext();
    Q_INVOKABLE bool findPrevious();
    // Column and length count UTF-8 bytes, not characters. In the line "é = x", the x lies five
    // bytes after the line start but only four QString units, because é takes two bytes; a QString
    // index passed here would miss the match.
    Q_INVOKABLE bool reveal_match(int line_number, int byte_column, int byte_length);
    Q_INVOKABLE int selectAllFindMatches();
    Q_INVOKABLE bool replaceSelection();
    Q_INVOKABLE bool replaceAndFind();
    Q_INVOKABLE int replaceAll();
    // The current match replaced, when the selection is exactly one; no change batch of its own.
    bool replace_current_match();
    // The built-in panel, null until first shown.
    Find_panel* find_panel_for_tests() const;

    // The find panel's font and colours.
    QFont findPanelFont() const { return find_panel_font; }
    void setFindPanelFont(const QFont& font);
    // Getter and setter of one colour must use the same index, and that index is also the colour's
    // place in the default list at the end of the class and in find_panel_palette.
    QColor findPanelBackgroundColor() const { return find_panel_colours[0]; }
    void setFindPanelBackgroundColor(const QColor& colour) { set_find_panel_colour(0, colour); }
    QColor findPanelForegroundColor() const { return find_panel_colours[1]; }
    void setFindPanelForegroundColor(const QColor& colour) { set_find_panel_colour(1, colour); }
    QColor findPanelFieldBackgroundColor() const { return find_panel_colours[2]; }
    void setFindPanelFieldBackgroundColor(const QColor& colour) { set_find_panel_colour(2, colour); }
    QColor findPanelFieldForegroundColor() const { return find_panel_colours[3]; }
    void setFindPanelFieldForegroundColor(const QColor& colour) { set_find_panel_colour(3, colour); }
    QColor findPanelBorderColor() const { return find_panel_colours[4]; }
    void setFindPanelBorderColor(const QColor& colour) { set_find_panel_colour(4, colour); }
    QColor findPanelButtonHoverColor() const { return find_panel_colours[5]; }
    void setFindPanelButtonHoverColor(const QColor& colour) { set_find_panel_colour(5, colour); }
    QColor findPanelDisabledForegroundColor() const { return find_panel_colours[6]; }
    void setFindPanelDisabledForegroundColor(const QColor& colour) { set_find_panel_colour(6, colour); }
    QColor findPanelSelectionBackgroundColor() const { return find_panel_colours[7]; }
    void setFindPanelSelectionBackgroundColor(const QColor& colour) { set_find_panel_colour(7, colour); }
    QColor findPanelSelectionForegroundColor() const { return find_panel_colours[8]; }
    void setFindPanelSelectionForegroundColor(const QColor& colour) { set_find_panel_colour(8, colour); }
    // Returns a reference to the item's own array, so a holder sees later colour changes and must
    // not outlive the item.
    const std::array<QColor, 9>& find_panel_palette() const { return find_panel_colours; }

    // Replaces the text the dedicated signals of the notification being emitted carry.
    void replace_notification_text(const QByteArray& text);

public slots:
    void scrollVertical(int value);
    void scrollHorizontal(int value);
    // The structure is taken by value, but its text pointer still refers to memory of the sender,
    // so the text has to be used or copied before this call returns.
    void notifyParent(Scintilla::NotificationData scn);

signals:
    void textChanged();
    void readonlyChanged();
    void fontChanged();
    void cursorPositionChanged();
    void updateUi(Scintilla::Update updated);
    void displayLayoutChanged();
    void notifyChange();
    void command(Scintilla::uptr_t w_param, Scintilla::sptr_t l_param);
    // The pointer is not const, so a directly connected slot can add further formats to the data.
    void aboutToCopy(QMimeData* data);
    // Passes a raw pointer that is good only while the signal is being emitted, so connect to it
    // directly. A queued slot or one that stores the data should use notificationReceived, whose
    // value owns its texts.
    void notify(Scintilla::NotificationData* pscn);
    void notificationReceived(ScintillaQuick_notification notification);
    void styleNeeded(Scintilla::Position position);
    void charAdded(int ch);
    void savePointChanged(bool dirty);
    void modifyAttemptReadOnly();
    void key(int ch);
    void doubleClick(Scintilla::Position position, Scintilla::Position line);
    // Position and length count bytes of the document, and the text is raw UTF-8 bytes, not a
    // QString. Inserting "é" therefore reports a length of 2.
    void modified(Scintilla::ModificationFlags type, Scintilla::Position position, Scintilla::Position length,
        Scintilla::Position linesAdded, const QByteArray& text, Scintilla::Position line, Scintilla::FoldLevel foldNow,
        Scintilla::FoldLevel foldPrev);
    // The count is negative when lines were removed.
    void linesAdded(Scintilla::Position linesAdded);
    // For messages that take a string, lParam is really an address, usable only during the
    // emission. A recorder that keeps its steps has to copy the text at once.
    void macroRecord(Scintilla::Message message, Scintilla::uptr_t wParam, Scintilla::sptr_t lParam);
    void marginClicked(Scintilla::Position position, Scintilla::KeyMod modifiers, int margin);
    void needShown(Scintilla::Position position, Scintilla::Position length);
    void painted();
    void userListSelection();
    void uriDropped(const QString& uri);
    void dwellStart(int x, int y);
    void dwellEnd(int x, int y);
    void zoom(int zoom);
    void hotSpotClick(Scintilla::Position position, Scintilla::KeyMod modifiers);
    void hotSpotDoubleClick(Scintilla::Position position, Scintilla::KeyMod modifiers);
    void callTipClick();
    void autoCompleteSelection(Scintilla::Position position, const QString& text);
    void autoCompleteCancelled();
    void focusChanged(bool focused);
    void horizontalRangeChanged(int max, int page);
    void verticalRangeChanged(int max, int page);
    void horizontalScrolled(int value);
    void verticalScrolled(int value);
    // A handler builds its menu in steps: empty it on this signal, append one entry for each
    // addToContextMenu, and open it on showContextMenu.
    void clearContextMenu();
    void addToContextMenu(int menuId, const QString& txt, bool enabled);
    void showContextMenu(const QPoint& pos);
    void resized();
    void vertical_scroll_max_changed();
    void vertical_scroll_page_changed();
    void vertical_scroll_value_changed();
    void horizontal_scroll_max_changed();
    void horizontal_scroll_page_changed();
    void horizontal_scroll_value_changed();
    void logicalWidthChanged();
    void logicalHeightChanged();
    void charHeightChanged();
    void charWidthChanged();
    void totalLinesChanged();
    void totalColumnsChanged();
    void visibleLinesChanged();
    void visibleColumnsChanged();
    void firstVisibleLineChanged();
    void firstVisibleColumnChanged();
    void inputMethodHintsChanged();
    void findPanelVisibleChanged();
    void findReplaceModeChanged();
    void findTextChanged();
    void replacementTextChanged();
    void findOptionsChanged();
    void findPanelFontChanged();
    void findPanelBackgroundColorChanged();
    void findPanelForegroundColorChanged();
    void findPanelFieldBackgroundColorChanged();
    void findPanelFieldForegroundColorChanged();
    void findPanelBorderColorChanged();
    void findPanelButtonHoverColorChanged();
    void findPanelDisabledForegroundColorChanged();
    void findPanelSelectionBackgroundColorChanged();
    void findPanelSelectionForegroundColorChanged();
    // This signal and the two button signals lend out Qt's own event object, which is gone once
    // the handler has returned. Only direct connections may use it.
    void keyPressed(QKeyEvent* event);
    void buttonPressed(QMouseEvent* event);
    void buttonReleased(QMouseEvent* event);
    void textAreaClicked(Scintilla::Position line, int modifiers);
    void enableScrollViewInteraction(bool value);

protected:
    bool event(QEvent* event) override;
    // The base version in QQuickItem emits the x, y, width and height change signals and updates
    // anchors, so an implementation has to pass the call on.
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void touchEvent(QTouchEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Qt calls this on the GUI thread after polish() was requested and before the scene graph is
    // synchronised, so it is the last point in a frame where the core can still be asked for
    // layout and text.
    void updatePolish() override;
    // With the threaded render loop this runs on the render thread while the GUI thread is
    // blocked, which is what makes reading the item's fields possible here. Do not send signals or
    // edit the document from it. The old node is null on the first call and after the graph was
    // dropped; the returned node belongs to the scene graph.
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    friend class Find_panel;

    // Remembers the text and options of a search next to its range, so a later search can tell
    // whether the range still answers the same question. Since 0 to 0 is a possible empty match at
    // the document start, -1 stands for no match.
    struct Last_match {
        qint64 start = -1;
        qint64 end = -1;
        QString text;
        int options = 0;
    };
    void clear_last_match();
    // No value means nothing was found. A pair with equal ends, such as 5 and 5, is a real but
    // empty match, so test the optional and not the length.
    std::optional<std::pair<qint64, qint64>> search_in_range(qint64 from, qint64 to);
    // An empty match at 5 leaves the selection at 5, where the same search would find it again
    // without end. This check recognises that case so that the search can move past it.
    bool is_empty_match_repeat();
    // Every match of the whole document, in order; an empty match steps one character on.
    std::vector<std::pair<qint64, qint64>> collect_find_matches();
    void select_and_reveal(qint64 start, qint64 end);
    bool find_step(bool forward);
    void seed_find_text_from_selection();
    bool handle_find_key(QKeyEvent* event);
    void ensure_find_panel();
    void sync_find_panel();
    void position_find_panel();
    // The setters pass fixed indexes from 0 to 8, and anything outside would run past the array.
    // Each colour has its own notify signal, so the index picks a signal as well as an entry; a
    // new colour needs both, and a larger array.
    void set_find_panel_colour(int index, const QColor& colour);

    static Scintilla::Internal::Point drop_point(const QPointF& position);
    void drag_test(QDropEvent* event);
    // Slots run from inside this call and may edit the text again, which opens a new batch. The
    // order in which the pending flags are cleared and the signals emitted therefore matters.
    void flush_change_signals();
    void setup_input_method_indicators();
    void apply_message_update(const message_update& update);
    void on_vertical_range(int max, int page);
    void on_horizontal_range(int max, int page);
    void on_vertical_scrolled(int value);
    void on_horizontal_scrolled(int value);
    // The first argument selects the axis, and with it the matching set of max, page and value
    // fields and their signals.
    void update_axis(bool vertical, int max, int page, int value);
    void update_line_number_margin();
    void apply_font_to_style(int style, const QFont& font);
    int char_width_now() const;
    // Converts a span of byte positions into QString units, which Qt's input methods count in. For
    // "aé😀" the span is 1 + 2 + 4 = 7 bytes but 1 + 1 + 2 = 4 units, since the emoji is a
    // surrogate pair.
    int utf16_offset(Scintilla::Position from, Scintilla::Position to) const;

    // RAII for the change batch, so every way out lowers the depth.
    class Batch {
    public:
        explicit Batch(ScintillaQuick_item* item);
        ~Batch();
        // A copy would end the same batch a second time, taking the depth from 1 to 0 and then to
        // -1, so copying is ruled out.
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        // A slot may delete the item while a batch is open. The QPointer then turns null, so the
        // destructor can notice it instead of using a dead item.
        QPointer<ScintillaQuick_item> item;
    };

    bool updates_enabled = true;
    int logical_width = 0;
    int logical_height = 0;
    // From here to first_visible_column, -1 is a value no real measurement gives, so the first
    // true one counts as a change even when it is 0, as for the first visible line.
    int char_height = -1;
    int char_width = -1;
    int total_lines = -1;
    int total_columns = -1;
    int visible_lines = -1;
    int visible_columns = -1;
    int first_visible_line = -1;
    int first_visible_column = -1;
    QFont font_;
    Qt::InputMethodHints input_method_hints;
    // Goes with event_timer, whose elapsed times start at 0; -1 therefore cannot be mistaken for a
    // press.
    qint64 touch_press_time = -1;
    // A document position in bytes; -1 stands for none, because 0 is a valid place.
    Scintilla::Position preedit_position = -1;
    int vertical_scroll_max = 0;
    int vertical_scroll_page = 0;
    int vertical_scroll_value = 0;
    int horizontal_scroll_max = 0;
    int horizontal_scroll_page = 0;
    int horizontal_scroll_value = 0;
    // Margin numbers start at 0, so -1 means that no margin has been chosen for line numbers.
    int line_number_margin = -1;
    int line_number_margin_padding = 16;
    // A plain pointer: destroying the item's fields does not delete the core, so its lifetime has
    // to be handled explicitly or through a QObject parent.
    Scintilla::Internal::ScintillaQuick_core* core = nullptr;
    QElapsedTimer event_timer;
    // Null by default. There is a text for replace_notification_text to exchange only while a
    // notification is being emitted, and the array is not owned through this pointer.
    QByteArray* notification_text = nullptr;
    std::unique_ptr<Scintilla::Internal::Render_state> render_state;
    // Requested and in progress are kept as separate states, because the change signals of a
    // running refresh can reach slots that ask for another one.
    bool refresh_pending = false;
    bool refresh_running = false;
    // Zero whenever no batch is open, and never to be set directly: an unmatched change would
    // either silence the two pending signals below or release them too early.
    int change_batch_depth = 0;
    bool text_changed_pending = false;
    bool readonly_changed_pending = false;
    std::uint64_t text_version = 0;
    bool find_panel_visible = false;
    bool find_replace_mode = false;
    QString find_text;
    QString replacement_text;
    int find_options = 0;
    // Does not own the panel and turns null by itself if the panel is destroyed, so test it before
    // each use, also after the first showing.
    QPointer<Find_panel> find_panel;
    Last_match last_match;
    QFont find_panel_font;
    // The order is fixed by the indexes in the getters above: background, foreground, field
    // background, field foreground, border, button hover, disabled foreground, selection
    // background, selection foreground. Index 7, for example, is the blue 0x26, 0x4F, 0x78 behind
    // selected text. Inserting a colour in the middle would shift the later ones onto the wrong
    // properties.
    std::array<QColor, 9> find_panel_colours { QColor(0x2D, 0x2D, 0x30), QColor(0xE6, 0xE6, 0xE6),
        QColor(0x25, 0x25, 0x26), QColor(0xF0, 0xF0, 0xF0), QColor(0x3F, 0x3F, 0x46), QColor(0x3E, 0x3E, 0x42),
        QColor(0x70, 0x70, 0x70), QColor(0x26, 0x4F, 0x78), QColor(0xFF, 0xFF, 0xFF) };
};
