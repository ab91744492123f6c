#pragma once

#include "core/chart/parser/document/SimaiDifficulty.h"
#include "core/chart/parser/document/SimaiProperties.h"

#include <QList>
#include <QMap>
#include <QString>

namespace vorlane::simai {

// The in-memory form of a maidata.txt. A value type: copies share the maps
// until one of them writes. The document knows no files and no encodings.
class SimaiDocument {
public:
    // Empty fields, no slots; extraProperties holds ("clock_count", "4").
    SimaiDocument();

    // Reads decoded chart text; accepts any text and reports nothing. A text
    // without any property line is read as the Master (5) note text.
    static SimaiDocument parse(const QString& text);

    // Writes the document in canonical order: metadata, other properties,
    // then lv_N/des_N/inote_N per index, joined by LF, preamble in front.
    QString toText() const;

    const SimaiDifficulty* difficulty(int index) const;
    SimaiDifficulty* mutableDifficulty(int index);

    // The slot for index, created when absent; an orphan designer of that
    // index moves into it.
    SimaiDifficulty& ensureDifficulty(int index);

    // Removes the slot; orphan designers stay as they are.
    void removeDifficulty(int index);

    QList<int> difficultyIndexes() const;

    // The slot's designer (even when empty), else the orphan designer, else empty.
    QString difficultyDesigner(int index) const;

    // Only for 1..7: sets the slot's designer, or else the orphan designer
    // (an empty name removes it).
    void setDifficultyDesigner(int index, const QString& name);

    // difficultyDesigner, or the chart-wide designer when that is blank.
    QString effectiveDesigner(int index) const;

    // True when every slot and orphan designer equals `designer` exactly.
    bool designersMatchGlobal() const;

    // Every index with a slot or an orphan designer, ascending.
    QList<SimaiDesignerSlot> designerSlots() const;

    QString title;
    QString artist;
    QString first;
    QString designer;
    QString video;
    PropertyList extraProperties;
    QString preamble;
    QMap<int, SimaiDifficulty> difficulties;
    QMap<int, QString> orphanDesigners;
};

// The "first" field (the chart's offset) in seconds: its trimmed text read as a
// finite number. A blank field is 0; text that does not read as a number is 0
// with `ok` set false.
double firstFieldSeconds(const QString& first, bool* ok = nullptr);

} // namespace vorlane::simai
