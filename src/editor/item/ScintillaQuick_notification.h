#pragma once

#include <QByteArray>
#include <QMetaType>

#include <cstdint>

// clang-format off
#include "ScintillaTypes.h"
#include "ScintillaMessages.h"
#include "ScintillaStructures.h"
// clang-format on

// A self-contained copy of one core notification, with its texts owned.
struct ScintillaQuick_notification {
    void* hwndFrom = nullptr;
    Scintilla::uptr_t idFrom = 0;
    unsigned int code = 0;
    Scintilla::Position position = 0;
    int ch = 0;
    int modifiers = 0;
    int modificationType = 0;
    QByteArray text;
    bool hasText = false;
    Scintilla::Position length = 0;
    Scintilla::Position linesAdded = 0;
    int message = 0;
    Scintilla::uptr_t wParam = 0;
    int lParamKind = 0; // 0 not carried, 1 a number, 2 a text
    Scintilla::sptr_t lParam = 0;
    QByteArray lParamText;
    bool hasLParamText = false;
    Scintilla::Position line = 0;
    int foldLevelNow = 0;
    int foldLevelPrev = 0;
    int margin = 0;
    int listType = 0;
    int x = 0;
    int y = 0;
    int token = 0;
    Scintilla::Position annotationLinesAdded = 0;
    int updated = 0;
    int listCompletionMethod = 0;
    int characterSource = 0;
};

Q_DECLARE_METATYPE(ScintillaQuick_notification)

// The notification's text as the item's signals carry it (empty, and no text,
// for codes that carry none).
QByteArray copy_notification_text(const Scintilla::NotificationData& scn, bool* has_text);

// The self-contained copy of a notification with the given copied text.
ScintillaQuick_notification make_notification_value(
    const Scintilla::NotificationData& scn, const QByteArray& text, bool has_text);
