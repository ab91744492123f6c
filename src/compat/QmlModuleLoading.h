#pragma once

#include <QString>
#include <QUrl>

class QQmlApplicationEngine;
class QQmlEngine;

namespace vorlane::compat {

// Where a statically linked module's QML type lives in the resources, as its
// qmldir lists it: "qrc:/Vorlane/UI/shell/Main.qml" for "Vorlane.UI" and "Main".
QUrl moduleTypeUrl(const QString& uri, const QString& typeName);

// QQmlApplicationEngine::loadFromModule (Qt 6.5): loads the type's file from the
// module's resource folder.
void loadFromModule(QQmlApplicationEngine& engine, const QString& uri, const QString& typeName);

// The program's import paths: "<application folder>/qml" and "qrc:/", which Qt 6.4
// leaves off the default list.
void addProgramImportPaths(QQmlEngine& engine);

} // namespace vorlane::compat
