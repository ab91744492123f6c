#pragma once

// Pulls the statically linked QML modules of the program into one
// executable. Include it in exactly one source file of each executable that
// loads Vorlane.UI; every engine also needs "qrc:/" on its import path.

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vorlane_UIPlugin)
Q_IMPORT_QML_PLUGIN(Vorlane_CompatPlugin)
Q_IMPORT_QML_PLUGIN(Vorlane_TimelinePlugin)
Q_IMPORT_QML_PLUGIN(Vorlane_PreviewPlugin)
Q_IMPORT_QML_PLUGIN(Vorlane_IntroPlugin)
Q_IMPORT_QML_PLUGIN(Vorlane_MediaKitPlugin)
