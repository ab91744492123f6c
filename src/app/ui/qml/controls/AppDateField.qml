import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Vorlane.UI

// A date typed as year-month-day, with a month calendar in a popup. Typed
// text becomes the value when the edit finishes and names a real day;
// otherwise the last valid value comes back.
Item {
    id: field

    property date selectedDate: new Date(NaN)
    property color backgroundColor: Theme.colors.background.control
    property bool outlined: false
    readonly property bool hasDate: !isNaN(selectedDate.getTime())
    readonly property string text: canonicalText(selectedDate)
    readonly property alias calendarPopup: calendar

    function canonicalText(value) {
        return !isNaN(value.getTime()) ? Qt.formatDate(value, "yyyy-MM-dd") : ""
    }

    function setDate(value) {
        selectedDate = value
        dateInput.text = canonicalText(selectedDate)
    }

    // The local date of that calendar day, or null when the numbers do not
    // name one (nothing may roll over into another month or year). Built at
    // noon: where daylight saving time starts at midnight, that day has no
    // local midnight and a date built there would roll back a day.
    function dayDate(year, month, day) {
        const candidate = new Date(2000, 0, 1, 12, 0, 0, 0)
        candidate.setFullYear(year, month, day)
        if (year <= 0 || candidate.getFullYear() !== year || candidate.getMonth() !== month
                || candidate.getDate() !== day)
            return null
        const midnight = new Date(candidate.getTime())
        midnight.setHours(0, 0, 0, 0)
        return midnight.getDate() === day ? midnight : candidate
    }

    function commitDate() {
        const value = dateInput.text.trim()
        if (value === "") {
            setDate(new Date(NaN))
            return
        }
        const match = /^(\d{4})-(\d{1,2})-(\d{1,2})$/.exec(value)
        if (match) {
            const year = parseInt(match[1], 10)
            const month = parseInt(match[2], 10) - 1
            const day = dayDate(year, month, parseInt(match[3], 10))
            if (day)
                selectedDate = day
        }
        dateInput.text = canonicalText(selectedDate)
    }

    implicitWidth: 158
    implicitHeight: Theme.controlMinHeight

    onSelectedDateChanged: dateInput.text = canonicalText(selectedDate)
    Component.onCompleted: dateInput.text = canonicalText(selectedDate)

    AppTextField {
        id: dateInput
        objectName: "dateInput"
        anchors.left: parent.left
        anchors.right: calendarButton.left
        anchors.verticalCenter: parent.verticalCenter
        backgroundColor: field.backgroundColor
        outlined: field.outlined
        placeholderText: "YYYY-MM-DD"
        Accessible.name: field.Accessible.name
        onEditingFinished: field.commitDate()
    }

    IconButton {
        id: calendarButton
        objectName: "calendarButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        iconSource: "../icons/chevron-down.svg"
        iconWidth: 12
        iconHeight: 12
        tooltip: qsTrId("net.ui.choose_date")
        active: calendar.visible
        popupOpen: calendar.visible
        onClicked: {
            if (calendar.visible) {
                calendar.close()
                return
            }
            field.commitDate()
            const shown = field.hasDate ? field.selectedDate : new Date()
            calendar.monthDate = calendar.firstOfMonth(shown.getFullYear(), shown.getMonth())
            calendar.open()
        }
    }

    Popup {
        id: calendar
        objectName: "calendar"

        property date monthDate: new Date()
        readonly property Item viewport: T.Overlay.overlay
        readonly property var calendarLocale: Qt.locale()
        readonly property real gridSpacing: 4
        readonly property real cellSize: {
            let labelWidth = calendarMetrics.advanceWidth("31")
            for (let d = 0; d < 7; ++d)
                labelWidth = Math.max(labelWidth, calendarMetrics.advanceWidth(calendarLocale.dayName(d, Locale.ShortFormat)))
            return Math.ceil(Math.max(Theme.controlMinHeight, labelWidth + 16, calendarMetrics.height + 12))
        }
        readonly property real gridWidth: 7 * cellSize + 6 * gridSpacing

        // Noon of the first day of that month; a month out of range rolls into
        // the year before or after. The full year is set on its own: the Date
        // constructor reads the years 0 to 99 as 1900 to 1999.
        function firstOfMonth(year, month) {
            const first = new Date(2000, 0, 1, 12, 0, 0, 0)
            first.setFullYear(year, month, 1)
            return first
        }

        function reposition() {
            if (!viewport)
                return
            const anchor = field.mapToItem(viewport, 0, 0)
            const below = anchor.y + field.height + 4
            const above = anchor.y - height - 4
            const preferredY = below + height <= viewport.height - margins ? below : above
            const px = Math.max(margins, Math.min(anchor.x, viewport.width - width - margins))
            const py = Math.max(margins, Math.min(preferredY, viewport.height - height - margins))
            x = px - anchor.x
            y = py - anchor.y
        }

        parent: field
        margins: 12
        padding: 12
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        implicitWidth: Math.max(monthHeader.implicitWidth, gridWidth) + leftPadding + rightPadding
        implicitHeight: content.contentHeight + topPadding + bottomPadding
        width: viewport ? Math.min(implicitWidth, Math.max(0, viewport.width - 2 * margins)) : implicitWidth
        height: viewport ? Math.min(implicitHeight, Math.max(0, viewport.height - 2 * margins)) : implicitHeight

        onAboutToShow: reposition()
        onWidthChanged: if (visible) reposition()
        onHeightChanged: if (visible) reposition()

        Connections {
            target: calendar.viewport
            enabled: calendar.visible
            function onWidthChanged() { calendar.reposition() }
            function onHeightChanged() { calendar.reposition() }
        }
        Connections {
            target: field
            enabled: calendar.visible
            function onXChanged() { calendar.reposition() }
            function onYChanged() { calendar.reposition() }
            function onWidthChanged() { calendar.reposition() }
            function onHeightChanged() { calendar.reposition() }
        }

        FontMetrics {
            id: calendarMetrics
            font.family: Theme.uiFont
            font.pixelSize: Theme.uiFontSize
            font.bold: true
        }

        background: Rectangle {
            color: Theme.colors.background.panel
            border.width: 1
            border.color: Theme.colors.border.control
            radius: 8
        }

        contentItem: Flickable {
            id: content
            objectName: "calendarContent"
            clip: true
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            contentWidth: width
            contentHeight: calendarColumn.implicitHeight
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: calendarColumn
                width: content.width
                spacing: 8

                RowLayout {
                    id: monthHeader
                    Layout.fillWidth: true

                    IconButton {
                        objectName: "previousMonth"
                        glyph: "\u2039"
                        tooltip: qsTrId("net.ui.previous_month")
                        onClicked: calendar.monthDate = calendar.firstOfMonth(calendar.monthDate.getFullYear(),
                                                                              calendar.monthDate.getMonth() - 1)
                    }
                    Text {
                        objectName: "monthLabel"
                        Layout.fillWidth: true
                        text: Qt.formatDate(calendar.monthDate, "yyyy-MM")
                        textFormat: Text.PlainText
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.uiFontSize
                        color: Theme.colors.text.active
                        horizontalAlignment: Text.AlignHCenter
                    }
                    IconButton {
                        objectName: "nextMonth"
                        glyph: "\u203A"
                        tooltip: qsTrId("net.ui.next_month")
                        onClicked: calendar.monthDate = calendar.firstOfMonth(calendar.monthDate.getFullYear(),
                                                                              calendar.monthDate.getMonth() + 1)
                    }
                }

                DayOfWeekRow {
                    objectName: "dayNames"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    locale: calendar.calendarLocale
                    spacing: calendar.gridSpacing
                    implicitWidth: calendar.gridWidth
                    implicitHeight: calendarMetrics.height + topPadding + bottomPadding
                    delegate: Text {
                        required property string shortName
                        text: shortName
                        textFormat: Text.PlainText
                        font: calendarMetrics.font
                        color: Theme.colors.text.secondary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }

                MonthGrid {
                    id: monthGrid
                    objectName: "monthGrid"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    Layout.preferredHeight: implicitHeight
                    month: calendar.monthDate.getMonth()
                    year: calendar.monthDate.getFullYear()
                    locale: calendar.calendarLocale
                    spacing: calendar.gridSpacing
                    implicitWidth: calendar.gridWidth
                    implicitHeight: 6 * calendar.cellSize + 5 * calendar.gridSpacing
                    delegate: Rectangle {
                        id: dayCell
                        required property var model
                        readonly property string dayText: String(model.year).padStart(4, "0") + "-"
                                                          + String(model.month + 1).padStart(2, "0") + "-"
                                                          + String(model.day).padStart(2, "0")
                        objectName: "day-" + dayText
                        radius: 4
                        color: dayText === field.text ? Theme.colors.accent.primary : "transparent"

                        Text {
                            anchors.centerIn: parent
                            text: dayCell.model.day
                            textFormat: Text.PlainText
                            font.family: Theme.uiFont
                            font.pixelSize: Theme.uiFontSize
                            color: dayCell.model.month === monthGrid.month ? Theme.colors.text.active
                                                                           : Theme.colors.text.disabled
                        }

                        TapHandler {
                            onTapped: {
                                field.setDate(field.dayDate(dayCell.model.year, dayCell.model.month,
                                                            dayCell.model.day))
                                calendar.close()
                            }
                        }
                    }
                }
            }
        }
    }
}
