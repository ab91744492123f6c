#pragma once

#include <QString>
#include <QtGlobal>

namespace vorlane::simai {

// One difficulty slot of a chart document.
struct SimaiDifficulty {
    qint32 difficulty = 0; // equal to the slot's key in SimaiDocument::difficulties
    QString level; // lv_N
    QString designer; // des_N
    QString chart; // inote_N: the note text handed to the parser
};

// A difficulty index with the designer the document gives it.
struct SimaiDesignerSlot {
    qint32 difficulty = 0;
    QString designer;
};

} // namespace vorlane::simai
