import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorlane.UI

// Every control of the module on one page, for looking at them (tests load
// it for warnings; the rendered check saves a picture of it on request).
Rectangle {
    id: page
    width: 960
    height: 860
    color: Theme.colors.background.panel

    GridLayout {
        anchors.fill: parent
        anchors.margins: 16
        columns: 3
        columnSpacing: 24
        rowSpacing: 12

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: 6

            PanelHeader {
                Layout.fillWidth: true
                title: "Panel header"
                sidebarTitle: true
                IconButton { iconSource: "qrc:/Vorlane/UI/icons/close.svg"; tooltip: "Close" }
            }
            PanelHeader { Layout.fillWidth: true; title: "Plain header"; showMore: true }
            RowLayout {
                AppButton { text: "Cancel" }
                AppButton { text: "Save"; emphasized: true }
                AppButton { text: "Delete"; destructive: true }
            }
            RowLayout {
                AppButton { text: "Disabled"; enabled: false }
                AppButton { text: "Selected"; selected: true }
            }
            RowLayout {
                IconButton { iconSource: "qrc:/Vorlane/UI/icons/chevron-left.svg" }
                IconButton { iconSource: "qrc:/Vorlane/UI/icons/chevron-right.svg"; active: true }
                IconButton { iconSource: "qrc:/Vorlane/UI/icons/close.svg"; compact: true }
                IconButton { glyph: "\u2039" }
                IconButton { iconSource: "qrc:/Vorlane/UI/icons/chevron-down.svg"; label: "With label" }
            }
            RowLayout {
                AppDropDownButton { text: "1.0x"; sizeToLabels: ["0.5x", "0.75x", "1.0x"] }
                AppDropDownButton { text: "Expanded"; expanded: true }
            }
            ButtonGroup { id: choices }
            RowLayout {
                AppChoiceButton { text: "1/8"; ButtonGroup.group: choices; checked: true }
                AppChoiceButton { text: "1/16"; ButtonGroup.group: choices }
                AppChoiceButton { text: "Expert"; difficultyId: 4; ButtonGroup.group: choices }
            }
            DifficultySelector {
                Layout.preferredWidth: 280
                selectedDifficultyId: 3
                model: [{ id: 1, name: "Easy" }, { id: 2, name: "Basic" }, { id: 3, name: "Advanced" },
                    { id: 4, name: "Expert" }, { id: 5, name: "Master" }, { id: 6, name: "Re:Master" },
                    { id: 7, name: "Utage" }]
            }
            NoteStatistics {
                Layout.preferredWidth: 320
                statistics: [{ kind: "tap", name: "Tap", value: "12/340", iconSource: "" },
                    { kind: "hold", name: "Hold", value: "3/41", iconSource: "" },
                    { kind: "slide", name: "Slide", value: "0/77", iconSource: "" },
                    { kind: "touch", name: "Touch", value: "5/18", iconSource: "" },
                    { kind: "break", name: "Break", value: "1/9", iconSource: "" },
                    { kind: "total", name: "Total", value: "21/485", iconSource: "" }]
            }
            NoteStatistics {
                Layout.preferredWidth: 320
                efficientMode: true
                statistics: [{ kind: "tap", name: "Tap", value: "12/340", iconSource: "" },
                    { kind: "hold", name: "Hold", value: "3/41", iconSource: "" },
                    { kind: "slide", name: "Slide", value: "0/77", iconSource: "" },
                    { kind: "touch", name: "Touch", value: "5/18", iconSource: "" },
                    { kind: "break", name: "Break", value: "1/9", iconSource: "" },
                    { kind: "total", name: "Total", value: "21/485", iconSource: "" }]
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 260
            spacing: 6

            AppCheckBox { Layout.fillWidth: true; text: "Unchecked" }
            AppCheckBox { Layout.fillWidth: true; text: "Checked"; checked: true }
            AppCheckBox { Layout.fillWidth: true; text: "Partly checked"; tristate: true; checkState: Qt.PartiallyChecked }
            AppCheckBox { Layout.fillWidth: true; text: "Compact"; compact: true; checked: true }
            AppCheckBox { Layout.fillWidth: true; text: "Disabled"; enabled: false; checked: true }
            AppSwitch { text: "Section switch"; sectionTitle: true; checked: true }
            AppSwitch { text: "Row switch" }
            AppSwitch { text: "Track at the left"; indicatorOnRight: false; checked: true }
            AppSwitch { text: "Disabled"; enabled: false }
            ChromeRow { Layout.fillWidth: true; text: "Chrome row" }
            ChromeRow { Layout.fillWidth: true; text: "Selected chrome row"; selected: true }
            NavRow { Layout.fillWidth: true; text: "Nav row with icon"; iconSource: "qrc:/Vorlane/UI/icons/chevron-right.svg" }
            NavRow { Layout.fillWidth: true; text: "Nav row selected"; selected: true }
            NavRow { Layout.fillWidth: true; text: "Nav row disabled"; enabled: false }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: 8

            Row {
                spacing: 6
                Repeater {
                    model: 8
                    DifficultySwatch { required property int index; difficultyId: index }
                }
            }
            AppTextField { Layout.preferredWidth: 220; placeholderText: "Text field" }
            AppTextField { Layout.preferredWidth: 220; text: "Outlined with icon"; outlined: true
                leadingIcon: "qrc:/Vorlane/UI/icons/chevron-right.svg" }
            AppTextField { Layout.preferredWidth: 220; text: "Disabled"; enabled: false }
            AppTextArea { Layout.preferredWidth: 220; Layout.preferredHeight: 60; placeholderText: "&field=value" }
            AppComboBox { Layout.preferredWidth: 220; model: ["First option", "Second option", "Third"] }
            AppDateField { selectedDate: new Date(2024, 1, 29) }
            AppSegmentedControl { Layout.preferredWidth: 220; tabs: ["Menu", "Chart library"]; selectedId: "Menu" }
            AppTabBar { tabs: ["Output", "Video", "Audio"]; selectedId: "Video" }
            Row {
                AppTab { text: "Expert"; difficultyId: 4; active: true; closable: true; preferredTabWidth: 120 }
                AppTab { text: "Master"; difficultyId: 5; closable: true; showSeparator: true; preferredTabWidth: 120 }
            }
            Row {
                spacing: 20
                height: 40
                SplitHandle { width: 1; height: 40; verticalDivider: true; handlePressed: false; handleHovered: false }
                SplitHandle { width: 1; height: 40; verticalDivider: true; handlePressed: false; handleHovered: true }
                SplitHandle { width: 1; height: 40; verticalDivider: true; handlePressed: false; handleHovered: false
                    snapped: true }
            }
            SidebarEdgePill { iconSource: "qrc:/Vorlane/UI/icons/chevron-left.svg"; tooltip: "Close sidebar" }
            AppSlider { Layout.preferredWidth: 220; value: 0.4 }
            AppSlider { Layout.preferredWidth: 220; from: 0; to: 100; value: 55; rangeMarkersVisible: true
                rangeHighlightVisible: true; rangeStartValue: 20; rangeEndValue: 80 }
            LabeledSlider { Layout.preferredWidth: 220; label: "Brightness"; labelWidth: 70; value: 60 }
            LabeledFocusSlider { Layout.preferredWidth: 220; label: "Size"; labelWidth: 40; from: 5; to: 1000
                focusFrom: 20; focusTo: 200; value: 100; unit: "MB" }
            AppColorField { Layout.preferredWidth: 220; color: "#3D7BFF" }
            Item {
                implicitWidth: 200
                implicitHeight: 60
                FloatingCard { anchors.fill: parent }
                Text {
                    anchors.centerIn: parent
                    text: "Floating card"
                    color: Theme.colors.text.primary
                }
            }
        }
    }
}
