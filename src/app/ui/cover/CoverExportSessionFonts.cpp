/*
 * Lists the font library and imports new fonts for the card or a text layer. The three import
 * methods differ only in two flags, which requestFont carries through the file dialog to
 * applyImportedFont. That method copies the font into the user's library and then points the
 * chosen target at the imported path.
 */
#include "app/ui/cover/CoverExportSession.h"

#include "app/services/requests/UiRequestService.h"
#include "app/ui/tools/FileDialogDirectory.h"
#include "app/ui/tools/VideoExportPreferences.h"
#include "export/cover/CoverLayoutModel.h"
#include "export/video_export/fonts/FontLibrary.h"

using namespace Qt::StringLiterals;

namespace vorlane::ui {

QVariantList CoverExportSession::fontLibraryOptions() const
{
    QVariantList options;
    const QList<video_export::FontLibraryOption> listed
        = video_export::listFontLibraryOptions(userFontsDirectory(), true, qtTrId("card_font.default"));
    for (const video_export::FontLibraryOption& option : listed)
        options.append(QVariantMap { { u"label"_s, option.label }, { u"path"_s, option.path },
            { u"family"_s, option.family } });
    return options;
}

void CoverExportSession::importCardDisplayFont()
{
    requestFont(true, false);
}

void CoverExportSession::importCardBodyFont()
{
    requestFont(false, false);
}

void CoverExportSession::importActiveLayerFont()
{
    requestFont(false, true);
}

// When forLayer is true the display flag has no effect; otherwise it picks between the display and
// body fonts.
void CoverExportSession::requestFont(bool display, bool forLayer)
{
    if (!m_uiRequests)
        return;
    FileRequest request;
    request.title = LocalizedText::translated("card_font.import");
    request.startPath = dialogStartDirectory(FileDialogKind::CoverFont, QString());
    request.nameFilters = { LocalizedText::translated("file_filter.font") };
    QPointer<CoverExportSession> self(this);
    m_uiRequests->requestFile(request, [self, display, forLayer](const QString& path) {
        if (self)
            self->applyImportedFont(path, display, forLayer);
    });
}

void CoverExportSession::applyImportedFont(const QString& path, bool display, bool forLayer)
{
    if (path.isEmpty())
        return;
    // Done before the import, so the choice is remembered even when the font is rejected.
    rememberDialogFile(FileDialogKind::CoverFont, path);
    const video_export::FontImportResult imported = video_export::importFontIntoLibrary(path, userFontsDirectory());
    if (imported.path.isEmpty()) {
        showError("card_font.import",
            imported.status == video_export::FontImportStatus::LibraryUnusable ? "card_font.copy_failed"
                                                                               : "card_font.invalid_font");
        return;
    }
    // Emitted before the target is checked: the library has changed even if no layer takes the
    // font.
    emit fontLibraryChanged();
    if (forLayer) {
        // The layer is looked up when the dialog answers, so the font goes to the layer active
        // then, provided it is a text layer.
        cover_export::CoverLayer* layer = activeLayer();
        if (!layer || layer->kind() != "text"_L1)
            return;
        layer->setFontPath(imported.path);
    } else {
        // A reference, so the assignment below writes straight to the chosen member. Importing the
        // font already in use ends without a signal.
        QString& slot = display ? m_cardFontDisplayPath : m_cardFontBodyPath;
        if (imported.path == slot)
            return;
        slot = imported.path;
        emit inputsChanged();
    }
    markCompositionChanged();
}

} // namespace vorlane::ui
