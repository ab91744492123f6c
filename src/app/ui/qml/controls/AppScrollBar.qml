import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// The toolkit's scroll bar in the theme's scroll colours: the handle at rest
// and while it is dragged.
ScrollBar {
    palette.mid: Theme.colors.scroll.handle
    palette.dark: Theme.colors.scroll.handleHover
}
