/*
 * Looks a start-up message up in two steps: the installed Qt translation first, then a built-in
 * English table, so that it stays readable without a translator. Placeholders such as %1 are left
 * in the returned text for the caller to fill in.
 */
#include "app/entry/StartupTexts.h"

#include <QCoreApplication>

#include <cstring>

namespace vorlane::app::entry {

namespace {

struct EnglishText {
    const char* id;
    const char* text;
};

// Ids must equal the caller's byte for byte, since the lookup compares with strcmp; the order of
// the entries carries no meaning.
constexpr EnglishText kEnglish[] = {
    { "cli.worker_error", "Worker error: %1" },
    { "cli.argument_error", "CLI argument error: %1" },
    { "startup.argument_not_text",
        "The argument \"%1\" is not UTF-8 text (the bytes shown as \\xNN), so it cannot name a file exactly and "
        "would name another one; nothing was opened or written. Rename the file or folder to a UTF-8 name." },
    { "startup.environment_not_text",
        "The folder in %1 (\"%2\") is not UTF-8 text (the bytes shown as \\xNN), so it cannot name a folder exactly "
        "and would name another one; nothing was opened or written. Set %1 to a folder with a UTF-8 name." },
    { "startup.display_lost", "The connection to the display was lost; unsaved changes are kept for the next start." },
    { "startup.display_unreachable",
        "The display \"%1\" named by DISPLAY cannot be reached: no X server answers there, or it refused this "
        "program. Set DISPLAY to a running display or run under xvfb-run." },
    { "startup.no_display", "No display found: set DISPLAY or run under xvfb-run" },
    { "startup.qml_failed", "Failed to start QML UI (v2)." },
    { "startup.working_folder_not_text",
        "The working folder \"%1\" is not UTF-8 text (the bytes shown as \\xNN), so the relative path \"%2\" "
        "cannot name a file exactly and would name another one; nothing was opened or written. Start in a folder "
        "with a UTF-8 name or give the full path." },
};

} // namespace

QString startupText(const char* id)
{
    // qtTrId hands back the id itself when it finds no translation, so a result equal to the id
    // counts as a miss.
    const QString translated = qtTrId(id);
    if (translated != QLatin1String(id))
        return translated;
    for (const EnglishText& entry : kEnglish) {
        if (std::strcmp(entry.id, id) == 0)
            return QString::fromUtf8(entry.text);
    }
    // An id found in neither place comes back as the id, so the caller still has something to
    // show.
    return translated;
}

} // namespace vorlane::app::entry
