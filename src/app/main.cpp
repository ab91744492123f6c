#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vorlane"));
    std::fputs("Vorlane: the editor window is not part of this build yet.\n", stderr);
    return 1;
}
