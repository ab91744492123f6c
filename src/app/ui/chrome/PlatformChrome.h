#pragma once

#include <QObject>

namespace vorlane::ui {

// Which window chrome features this build uses, for QML: the menu is drawn in the
// title bar and QML draws the caption buttons.
class PlatformChrome : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool nativeMenuBar READ nativeMenuBar CONSTANT)
    Q_PROPERTY(bool embeddedMenuInTitleBar READ embeddedMenuInTitleBar CONSTANT)
    Q_PROPERTY(bool captionButtons READ captionButtons CONSTANT)
public:
    using QObject::QObject;

    bool nativeMenuBar() const { return false; }
    bool embeddedMenuInTitleBar() const { return true; }
    bool captionButtons() const { return true; }
};

} // namespace vorlane::ui
