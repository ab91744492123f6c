// Writes the slide geometry catalogue to the file named on the command line.
#include "SlideCatalogue.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 2) {
        err << "usage: vorlane_slidegen OUTPUT.json\n";
        return 2;
    }
    QString error;
    QStringList summary;
    const QByteArray json = vorlane::slidegen::buildCatalogueJson(&error, &summary);
    if (json.isEmpty()) {
        err << "slide catalogue: " << error << "\n";
        return 1;
    }
    QFile existing(args[1]);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == json)
        return 0; // unchanged: keep the time stamp so nothing rebuilds
    existing.close();
    QSaveFile out(args[1]);
    if (!out.open(QIODevice::WriteOnly) || out.write(json) != json.size() || !out.commit()) {
        err << "slide catalogue: cannot write " << args[1] << ": " << out.errorString() << "\n";
        return 1;
    }
    for (const QString& line : summary)
        err << line << "\n";
    return 0;
}
