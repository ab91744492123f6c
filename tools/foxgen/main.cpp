// Paints the desktop pet's fox skin: foxgen OUT.png [--sheet SHEET.png].
// Fails (exit code 1) when a picture cannot be written.

#include "FoxSkin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

bool save(const QImage& image, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "foxgen: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: foxgen OUT.png [--sheet SHEET.png]\n");
        return 2;
    }
    const QImage skin = foxgen::paintFoxSkin();
    bool ok = save(skin, arguments.first());
    const qsizetype sheet = arguments.indexOf(QStringLiteral("--sheet"));
    if (sheet > 0 && sheet + 1 < arguments.size())
        ok = save(foxgen::contactSheet(skin, 8), arguments.at(sheet + 1)) && ok;
    return ok ? 0 : 1;
}
