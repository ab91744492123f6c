#pragma once

#include "core/chart/analysis/MuriFindingText.h"
#include "core/chart/analysis/ValidationMarker.h"

#include <QString>

namespace vorlane::muri {

// Translated label of a finding kind (0..4); empty for any other value.
QString issueKindLabel(int kind);
// Translated label of a severity; any value but Warning reads as Muri.
QString severityLabel(int severity);
// "%1 (%2)" of the kind and severity labels, in the current language.
QString issueHeading(int kind, int severity);
// The short category word; the flag's lowest bit selects Chinese.
QString categoryLabel(int kind, int chinese);

// 1 for a UI language name starting with "zh", 2 for "ja", else 0.
FindingLanguage findingLanguageFor(const QString& uiLanguage);

// Translates a leading "protected " of a note label; the rest stays.
QString localizeNoteLabel(QStringView label, int language);
// The same for every part of a ", "-joined label list; empty parts are dropped.
QString localizeNoteLabelList(QStringView labels, int language);

// The sentence of a text code with its pieces in a language; empty for code 0
// and codes without a sentence.
QString localizeFindingText(int code, const MuriFindingText& text, int language);

// The marker's sentence in a language, or its stored message (text.message())
// when it has none.
QString markerFindingText(const runtime::ValidationMarker& marker, int language);
// The marker's stored message, or its English sentence when it stores none.
QString markerMessage(const runtime::ValidationMarker& marker);

} // namespace vorlane::muri
