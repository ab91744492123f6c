// Writes the slide geometry catalogue to the JSON file named on the command
// line and, when a second file is named, its compact typed form.
#include "SlideCatalogue.h"

#include "core/chart/transform/SlideCatalogue.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>
#include <QTextStream>

namespace {

// Writes bytes unless the file already holds them, so nothing rebuilds.
bool writeIfChanged(const QString& path, const QByteArray& bytes, QTextStream& err)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
        return true;
    existing.close();
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        err << "slide catalogue: cannot write " << path << ": " << out.errorString() << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 2 && args.size() != 3) {
        err << "usage: vorlane_slidegen OUTPUT.json [OUTPUT.bin]\n";
        return 2;
    }
    QString error;
    QStringList summary;
    const QByteArray json = vorlane::slidegen::buildCatalogueJson(&error, &summary);
    if (json.isEmpty()) {
        err << "slide catalogue: " << error << "\n";
        return 1;
    }
    if (!writeIfChanged(args[1], json, err))
        return 1;
    if (args.size() == 3) {
        // The typed form is read from the JSON text as the program reads it,
        // so both forms give the same numbers.
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
        if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
            err << "slide catalogue: the generated JSON does not read back: " << parseError.errorString() << "\n";
            return 1;
        }
        const auto typed = vorlane::simai::detail::catalogueFromJson(document.object());
        if (!writeIfChanged(args[2], vorlane::simai::detail::writeCompactCatalogue(typed), err))
            return 1;
    }
    for (const QString& line : summary)
        err << line << "\n";
    return 0;
}
