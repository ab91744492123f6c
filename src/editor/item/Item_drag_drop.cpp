// Receiving drags: the drag caret under the pointer, text copied or moved at
// the drop point, dropped URLs reported one by one instead of inserted.
#include "editor/item/ScintillaQuick_item.h"

#include "editor/core/ScintillaQuick_core.h"

#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

#include <algorithm>
#include <climits>
#include <cmath>

using Scintilla::Internal::Point;

namespace {

// Halves away from zero, clamped to 32 bits.
int drop_coordinate(double value)
{
    const double rounded = std::round(value);
    // Clamped before the cast, as converting a double that does not fit an int is undefined.
    return static_cast<int>(std::clamp(rounded, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

} // namespace

Point ScintillaQuick_item::drop_point(const QPointF& position)
{
    return Point(drop_coordinate(position.x()), drop_coordinate(position.y()));
}

// Shared by enter and move. URLs are tested first, since such a drag often carries text as well,
// and they get no drag caret because they are not inserted.
void ScintillaQuick_item::drag_test(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (data && data->hasUrls()) {
        event->acceptProposedAction();
    } else if (data && data->hasText()) {
        event->acceptProposedAction();
        if (core) {
            core->drag_move(drop_point(event->position()));
            request_render_update(false, false, false);
        }
    } else {
        event->ignore();
    }
}

void ScintillaQuick_item::dragEnterEvent(QDragEnterEvent* event)
{
    drag_test(event);
}

void ScintillaQuick_item::dragMoveEvent(QDragMoveEvent* event)
{
    drag_test(event);
}

void ScintillaQuick_item::dragLeaveEvent(QDragLeaveEvent*)
{
    if (!core)
        return;
    // An invalid position takes the drag caret away when the pointer leaves.
    core->SetDragPosition(Scintilla::Internal::SelectionPosition(Sci::invalidPosition));
    request_render_update(false, false, false);
}

void ScintillaQuick_item::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!core || !data) {
        event->ignore();
        return;
    }
    Batch batch(this);
    if (data->hasUrls()) {
        core->drop_urls(data);
        event->acceptProposedAction();
        return;
    }
    if (!data->hasText()) {
        event->ignore();
        return;
    }
    const Point point = drop_point(event->position());
    // A move needs both this item as the source and the move action; text from elsewhere counts as
    // a copy here.
    const bool moving = event->source() == this && event->proposedAction() == Qt::MoveAction;
    bool onto_selection = false;
    if (moving) {
        // Worked out before the drop, which can change the text and shift positions.
        const Sci::Position position
            = core->SPositionFromLocation(point, false, false, core->UserVirtualSpace()).Position();
        onto_selection = core->PositionInSelection(position) != 0;
    }
    const std::uint64_t version = text_version;
    core->note_drop_inside();
    core->drop_text(point, data, moving);
    request_render_update(true, true, false);
    // A changed text version shows that the drop took effect. A move onto the item's own selection
    // may change nothing and is accepted all the same, while other drops without a change are
    // ignored.
    if (text_version != version || (moving && onto_selection))
        event->acceptProposedAction();
    else
        event->ignore();
}
