#pragma once

#include "editor/core/Scintilla_core.h"

#include <QByteArray>
#include <QClipboard>
#include <QMimeData>
#include <QObject>
#include <QString>

#include <array>
#include <vector>

class QAction;

class QTimer;
class ScintillaQuick_item;

namespace Scintilla::Internal {

class Call_tip_item;
struct Render_frame;
class Render_collector;

// Runs the editing core inside its Qt Quick item. Never paints: frames are
// collected by the render-frame builder and drawn by the item's scene graph.
class ScintillaQuick_core : public QObject, public ScintillaBase {
    Q_OBJECT

public:
    explicit ScintillaQuick_core(ScintillaQuick_item* parent);
    ~ScintillaQuick_core() override;

    ScintillaQuick_core(const ScintillaQuick_core&) = delete;
    ScintillaQuick_core& operator=(const ScintillaQuick_core&) = delete;

    // The one message entry; exceptions become the core's error status.
    Scintilla::sptr_t WndProc(Scintilla::Message iMessage, Scintilla::uptr_t wParam, Scintilla::sptr_t lParam) override;

    static Scintilla::sptr_t direct_function(
        Scintilla::sptr_t ptr, unsigned int message, Scintilla::uptr_t wParam, Scintilla::sptr_t lParam);
    static Scintilla::sptr_t direct_status_function(
        Scintilla::sptr_t ptr, unsigned int message, Scintilla::uptr_t wParam, Scintilla::sptr_t lParam, int* status);

    // Cuts every tie to the item before it goes: clipboard, timers, idling, owner.
    void detach_from_item();
    ScintillaQuick_item* owner_item() const noexcept { return owner; }

    static QByteArray text_to_utf8(const QString& text);
    static QString string_from_utf8(const char* text);

    // Clipboard and drag formats.
    static bool is_rectangular_in_mime(const QMimeData* data);
    static bool is_line_in_mime(const QMimeData* data);
    static bool can_insert_as_stream(const QMimeData* data, bool refuse_line_copy);
    QByteArray bytes_for_document(const QString& text) const;
    QByteArray bytes_for_drop(const QString& text) const;
    void copy_to_clipboard_mode(const SelectionText& selectedText, QClipboard::Mode mode);
    void paste_from_clipboard_mode(QClipboard::Mode mode);
    void drag_move(const Point& point);
    void note_drop_inside();
    void drop_text(const Point& point, const QMimeData* data, bool moving);
    void drop_urls(const QMimeData* data);

    const ViewStyle& view_style() const noexcept { return vs; }
    EditView& edit_view() noexcept { return view; }
    PRectangle text_rectangle() const { return GetTextRectangle(); }

    // Opens the core's context menu at a point, when the pop-up is enabled.
    void context_menu_at(const Point& point) { ContextMenu(point); }

    // Runs queued styling and the pending update-UI notification now.
    void run_idle_work();

    Call_tip_item* call_tip_item() const noexcept { return call_tip; }
    bool is_building_frame() const noexcept { return building_frame; }

signals:
    void cursorPositionChanged();
    void horizontalScrolled(int value);
    void verticalScrolled(int value);
    void horizontalRangeChanged(int max, int page);
    void verticalRangeChanged(int max, int page);
    void displayLayoutChanged();
    void notifyParent(Scintilla::NotificationData scn);
    void notifyChange();
    void aboutToCopy(QMimeData* data);
    void command(Scintilla::uptr_t w_param, Scintilla::sptr_t l_param);

public slots:
    void onIdle();
    void execCommand(QAction* action);
    void SelectionChanged();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    friend class ::ScintillaQuick_item;
    friend void build_render_frame(ScintillaQuick_core&, Render_frame&, bool, bool, bool);
    friend void reset_width_tracking(ScintillaQuick_core&);
    friend void paint_view(ScintillaQuick_core&, Surface&, Render_collector*);

    void Initialise() override { }
    void Finalise() override;
    void ScrollText(Sci::Line linesToMove) override;
    void SetVerticalScrollPos() override;
    void SetHorizontalScrollPos() override;
    bool ModifyScrollBars(Sci::Line nMax, Sci::Line nPage) override;
    void ReconfigureScrollBars() override { }
    void Copy() override;
    void Paste() override;
    void ClaimSelection() override;
    void NotifyChange() override;
    void NotifyFocus(bool focus) override;
    void NotifyParent(Scintilla::NotificationData scn) override;
    std::string CaseMapString(const std::string& s, CaseMapping caseMapping) override;
    std::unique_ptr<CaseFolder> CaseFolderForEncoding() override;
    void CopyToClipboard(const SelectionText& selectedText) override;
    bool DragThreshold(Point ptStart, Point ptNow) override;
    void StartDrag() override;
    bool FineTickerRunning(TickReason reason) override;
    void FineTickerStart(TickReason reason, int millis, int tolerance) override;
    void FineTickerCancel(TickReason reason) override;
    bool SetIdle(bool on) override;
    void SetMouseCapture(bool on) override;
    bool HaveMouseCapture() override;
    void QueueIdleWork(WorkItems items, Sci::Position upTo) override;
    bool ValidCodePage(int codePage) const override;
    std::string UTF8FromEncoded(std::string_view encoded) const override;
    std::string EncodedFromUTF8(std::string_view utf8) const override;
    Scintilla::sptr_t DefWndProc(
        Scintilla::Message iMessage, Scintilla::uptr_t wParam, Scintilla::sptr_t lParam) override;
    void CreateCallTipWindow(PRectangle rc) override;
    void AddToPopUp(const char* label, int cmd, bool enabled) override;
    void NotifyModified(Document* document, DocModification mh, void* userData) override;

    bool change_idle(bool on);
    void kill_tick_timers();
    void stop_idling();

    struct status_frame {
        int depth = 0;
        int status = 0;
        bool set = false;
    };

    bool idle_work_queued = false;
    std::array<int, 4> tick_timers {};
    ScintillaQuick_item* owner;
    int call_depth = 0;
    std::vector<status_frame> status_frames;
    QTimer* idle_timer = nullptr;
    int vertical_max = 0;
    int horizontal_max = 0;
    int vertical_page = 0;
    int horizontal_page = 0;
    bool width_refit_pending = false;
    bool mouse_captured = false;
    int rectangular_selection_modifier = 4;
    Call_tip_item* call_tip = nullptr;
    // Set while a frame is being collected: the core's own redraw requests
    // then describe the frame in progress, not a new one.
    bool building_frame = false;
};

} // namespace Scintilla::Internal
