#pragma once

#include "core/chart/transform/SlideCatalogue.h"

#include <QJsonObject>
#include <QString>

namespace vorlane::simai {

// The slide geometry catalogue: the built-in resource ":/data/slide_data.json",
// parsed on the first call from any thread (later callers wait for it) and kept
// read-only until the process exits. Empty when the resource is missing, is not
// valid JSON or is not a JSON object. Callers only read it or copy it (copies
// share the data).
const QJsonObject& slideDataJson();

// The typed catalogue read from the compact resource ":/data/slide_catalogue.bin"
// on the first call (later callers wait for it) and kept read-only; it holds
// what the chart core reads of the JSON, so parses never build the JSON object.
// Empty when the resource is missing or unreadable.
const SlideCatalogue& slideCatalogue();

namespace detail {
// One load of a catalogue file: its top-level object, or an empty object when
// the file cannot be opened, does not parse or is not an object.
QJsonObject readSlideDataObject(const QString& path);
// How many times slideDataJson has read the resource in this process (0 or 1).
int slideDataLoadCount();
// How many times slideCatalogue has read its resource in this process (0 or 1).
int slideCatalogueLoadCount();
} // namespace detail

} // namespace vorlane::simai
