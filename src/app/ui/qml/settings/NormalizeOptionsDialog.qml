import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorlane.UI

// The options of "Format Chart": grid alignment, blank-line grouping and the
// output format. The caller seeds the three properties before each opening
// and reads them back on acceptance; the dialog normalises nothing itself.
AppDialog {
    id: root

    required property var documentSession
    property string selectionDescription: ""
    property bool reduceTo384Grid: true
    property int sectionMeasureCount: 4
    property string syntax: "segment_preserving"
    readonly property var gridOptions: documentSession ? documentSession.normalizationGridOptions : []
    readonly property var sectionOptions: documentSession ? documentSession.normalizationSectionOptions : []
    readonly property var syntaxOptions: documentSession ? documentSession.normalizationSyntaxOptions : []

    // The first entry whose value is strictly the given one, else the first.
    function indexOfValue(options, value) {
        for (let i = 0; options && i < options.length; ++i) {
            if (options[i].value === value)
                return i
        }
        return 0
    }

    function valueAt(options, index, fallback) {
        return options && index >= 0 && index < options.length ? options[index].value : fallback
    }

    title: qsTrId("qml.normalize_whole_chart")
    preferredWidth: 420
    preferredHeight: implicitHeight

    onAboutToShow: {
        gridCombo.currentIndex = indexOfValue(gridOptions, reduceTo384Grid)
        sectionCombo.currentIndex = indexOfValue(sectionOptions, sectionMeasureCount)
        syntaxCombo.currentIndex = indexOfValue(syntaxOptions, syntax)
    }
    onAccepted: {
        reduceTo384Grid = valueAt(gridOptions, gridCombo.currentIndex, reduceTo384Grid)
        sectionMeasureCount = valueAt(sectionOptions, sectionCombo.currentIndex, sectionMeasureCount)
        syntax = valueAt(syntaxOptions, syntaxCombo.currentIndex, syntax)
    }

    component OptionLabel: Text {
        Layout.preferredWidth: 150
        Layout.alignment: Qt.AlignVCenter
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        color: Theme.colors.text.secondary
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize
    }

    body: ColumnLayout {
        spacing: 12

        Text {
            objectName: "normalizeSelectionDescription"
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: root.selectionDescription
            color: Theme.colors.text.secondary
            font.family: Theme.uiFont
            font.pixelSize: Theme.uiFontSize
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            OptionLabel { text: qsTrId("qml.align_to_the_1_384_grid") }
            AppComboBox {
                id: gridCombo
                objectName: "normalizeReduce384Combo"
                Layout.fillWidth: true
                textRole: "label"
                model: root.gridOptions
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            OptionLabel { text: qsTrId("document.chart_sectioning") }
            AppComboBox {
                id: sectionCombo
                objectName: "normalizeSectionCombo"
                Layout.fillWidth: true
                textRole: "label"
                model: root.sectionOptions
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            OptionLabel { text: qsTrId("qml.format_syntax") }
            AppComboBox {
                id: syntaxCombo
                objectName: "normalizeSyntaxCombo"
                Layout.fillWidth: true
                textRole: "label"
                model: root.syntaxOptions
            }
        }
    }

    footer: DialogFooter {
        cancelText: qsTrId("action.cancel")
        acceptText: qsTrId("dialog.normalize.apply")
        acceptEmphasized: true
        onRejected: root.reject()
        onAccepted: root.accept()
    }
}
