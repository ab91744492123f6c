import QtQuick

// The chart download page in its least form: its slot in the editor pane
// with the final property; the search and download controls come later.
Item {
    required property var net
}
