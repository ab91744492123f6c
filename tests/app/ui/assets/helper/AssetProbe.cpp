// Prints where this program finds its asset folder, so tests can place a copy
// of it in folder trees of their own.
#include "app/ui/assets/AssetPaths.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("found=%s\n", qPrintable(vorlane::ui::findAssetsDirectory()));
    std::printf("music=%s\n", qPrintable(vorlane::ui::assetFilePath(QStringLiteral("music"))));
    return 0;
}
