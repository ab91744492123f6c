import QtQuick

// The chart upload page in its least form: its slot in the editor pane with
// the final property; the account and upload controls come later.
Item {
    required property var uploadModel
}
