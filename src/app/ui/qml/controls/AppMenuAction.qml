import QtQuick
import QtQuick.Controls.Basic

// A menu command that also carries the display text of its key binding, in
// the platform's notation, for the row that shows it: a row can print
// neither the action's key sequence nor a standard-key code.
Action {
    property string shortcutText: ""
}
