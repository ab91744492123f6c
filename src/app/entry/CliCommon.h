#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

namespace vorlane::app::entry {

// The options both windowless modes accept: "debug" (read by main),
// "gpu-policy" and "gpu-adapter-luid" (read by the GPU policy from the raw
// arguments). Declared only so that parsing takes them.
QList<QCommandLineOption> commonCliOptions();

// "-h"/"--help" and "-v"/"--version", described in the interface language
// (the parser's own help and version options are described by Qt's catalogue,
// which the program does not ship).
QList<QCommandLineOption> infoCliOptions();

// An argument that is no option, as the help lists it.
struct CliPositionalArgument {
    QString name;
    QString description;
    QString syntax;
};

// The help text laid out as QCommandLineParser lays it out (usage line with
// the program as it was called, description, options, arguments), but with
// every description wrapped at blanks (and between East Asian characters): a
// word longer than its column stands whole on its line instead of being cut.
QString cliHelpText(const QString& description, const QList<QCommandLineOption>& options,
    const QList<CliPositionalArgument>& positionals = {});

// `text` in lines of at most `width` characters, broken at blanks, between
// East Asian characters where the Unicode line-breaking rules allow it, and at
// its own line breaks; a longer word makes a line of its own.
QStringList wrapAtLineBreaks(const QString& text, int width);

// Only inside a catch-all handler: names the exception being handled
// ("std::bad_alloc", the trimmed what() text or "std::exception", else the
// translated text for a non-standard exception).
QString describeCaughtException();

} // namespace vorlane::app::entry
