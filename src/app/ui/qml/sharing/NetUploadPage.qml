import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Vorlane.UI

// The chart upload page: the account to sign in with, the queue of chart
// folders in upload order, and the upload with its status, progress and log.
// A view over "netUpload" only; the page itself keeps just whether the log is
// shown, and every action goes to the view model.
Item {
    id: page

    required property var uploadModel
    property bool logVisible: false
    readonly property bool busy: !!uploadModel && uploadModel.busy
    readonly property int resultCount: uploadModel ? uploadModel.resultCount : 0
    readonly property double progress: uploadModel ? uploadModel.progress : 0
    readonly property bool transferVisible: busy || progress > 0
    readonly property bool queueEditable: !busy && resultCount > 0
    readonly property string statusLineText: uploadModel && uploadModel.statusText !== "" ? uploadModel.statusText
                                             : transferVisible ? Math.round(progress * 100) + "%"
                                             : ""
    // The state column grows with the table and wraps: its countdowns and
    // failure texts never fit 88 pixels on one line.
    readonly property var tableColumns: [
        { title: "#", width: 24, number: true },
        { title: qsTrId("net.ui.chart_folder"), role: "displayName", weight: 50, tooltipRole: "path" },
        { title: qsTrId("net.ui.files"), role: "fileNames", weight: 35, minimum: 80, wrap: true },
        { title: qsTrId("net.ui.state"), role: "itemState", minimum: 88, weight: 30, wrap: true,
          alignment: Text.AlignHCenter }
    ]

    Connections {
        target: page.uploadModel
        ignoreUnknownSignals: true

        function onSignInRequested(focus) {
            const target = focus === "username" ? usernameInput : focus === "password" ? passwordInput : loginButton
            target.forceActiveFocus()
        }
    }

    Flickable {
        id: scroller
        objectName: "pageFlickable"
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.height + 2 * Theme.dialogPadding
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: AppScrollBar {
            policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        ColumnLayout {
            id: body
            objectName: "pageBody"
            x: Theme.dialogPadding
            y: Theme.dialogPadding
            width: Math.max(0, page.width - 2 * Theme.dialogPadding)
            height: Math.max(page.height - 2 * Theme.dialogPadding, implicitHeight)
            spacing: 16

            PanelHeader {
                objectName: "pageHeader"
                Layout.fillWidth: true
                Layout.leftMargin: -10
                Layout.rightMargin: -10
                sidebarTitle: true
                title: qsTrId("net.ui.upload_page")
            }

            ColumnLayout {
                objectName: "accountArea"
                Layout.fillWidth: true
                spacing: 12
                enabled: !page.busy

                RowLayout {
                    objectName: "signedInRow"
                    Layout.fillWidth: true
                    visible: !!page.uploadModel && page.uploadModel.loggedIn
                    spacing: 12

                    Caption {
                        objectName: "loggedInCaption"
                        Layout.fillWidth: true
                        text: qsTrId("net.ui.logged_in").arg(page.uploadModel ? page.uploadModel.username : "")
                    }

                    NetPageButton {
                        objectName: "logoutButton"
                        text: qsTrId("net.ui.logout")
                        onClicked: page.uploadModel.logout()
                    }
                }

                // Two columns of equal width: equal preferred widths that both fill.
                RowLayout {
                    objectName: "accountGrid"
                    Layout.fillWidth: true
                    visible: !!page.uploadModel && !page.uploadModel.loggedIn
                    spacing: 12

                    NetFormField {
                        objectName: "usernameField"
                        Layout.preferredWidth: 1
                        label: qsTrId("net.ui.username")

                        AppTextField {
                            id: usernameInput
                            objectName: "usernameInput"
                            outlined: true
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            text: page.uploadModel ? page.uploadModel.username : ""
                            Accessible.name: qsTrId("net.ui.username")
                            onTextEdited: page.uploadModel.username = text
                        }
                    }

                    NetFormField {
                        objectName: "passwordField"
                        Layout.preferredWidth: 1
                        label: qsTrId("net.ui.password")

                        AppTextField {
                            id: passwordInput
                            objectName: "passwordInput"
                            outlined: true
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            echoMode: TextInput.Password
                            text: page.uploadModel ? page.uploadModel.password : ""
                            Accessible.name: qsTrId("net.ui.password")
                            onTextEdited: page.uploadModel.password = text
                            onAccepted: page.uploadModel.login()
                        }
                    }
                }

                RowLayout {
                    objectName: "rememberRow"
                    Layout.fillWidth: true
                    visible: !!page.uploadModel && !page.uploadModel.loggedIn
                    spacing: 12

                    AppCheckBox {
                        id: rememberBox
                        objectName: "rememberBox"
                        Layout.minimumWidth: 0
                        Layout.maximumWidth: implicitWidth
                        Layout.fillWidth: true
                        enabled: !!page.uploadModel && page.uploadModel.secureStorageAvailable
                        text: qsTrId("net.ui.remember_account")
                        checked: !!page.uploadModel && page.uploadModel.remember
                        onClicked: {
                            page.uploadModel.remember = checked
                            checked = Qt.binding(() => !!page.uploadModel && page.uploadModel.remember)
                        }
                    }

                    Item {
                        Layout.fillWidth: true
                    }

                    NetPageButton {
                        id: loginButton
                        objectName: "loginButton"
                        text: qsTrId("net.ui.login")
                        onClicked: page.uploadModel.login()
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: Theme.separatorColor
            }

            NetFormField {
                objectName: "rootField"
                label: qsTrId("net.ui.chart_root")
                enabled: !page.busy

                AppTextField {
                    id: rootInput
                    objectName: "rootInput"
                    outlined: true
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    text: page.uploadModel ? page.uploadModel.rootDirectory : ""
                    Accessible.name: qsTrId("net.ui.chart_root")
                    onEditingFinished: {
                        if (page.uploadModel)
                            page.uploadModel.rootDirectory = text
                        text = Qt.binding(() => page.uploadModel ? page.uploadModel.rootDirectory : "")
                    }
                }

                NetPageButton {
                    objectName: "browseButton"
                    iconSource: "../icons/folder-open.svg"
                    tooltip: qsTrId("net.ui.browse")
                    onClicked: page.uploadModel.browse()
                }

                NetPageButton {
                    objectName: "addButton"
                    text: qsTrId("net.ui.add")
                    onClicked: page.uploadModel.addDirectory()
                }
            }

            ColumnLayout {
                objectName: "queueArea"
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 8

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    Caption {
                        objectName: "queueCount"
                        Layout.fillWidth: true
                        text: qsTrId("net.ui.queue_count").arg(page.resultCount)
                    }

                    NetPageButton {
                        objectName: "moveUpButton"
                        enabled: page.queueEditable
                        iconSource: "../icons/arrow-up.svg"
                        tooltip: qsTrId("net.ui.move_up")
                        onClicked: page.uploadModel.moveSelected(-1)
                    }

                    NetPageButton {
                        objectName: "moveDownButton"
                        enabled: page.queueEditable
                        iconSource: "../icons/arrow-down.svg"
                        tooltip: qsTrId("net.ui.move_down")
                        onClicked: page.uploadModel.moveSelected(1)
                    }
                }

                NetResultTable {
                    id: table
                    objectName: "queueTable"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.minimumHeight: 180
                    model: page.uploadModel
                    columns: page.tableColumns
                    interactive: !page.busy
                    reorderable: true
                    wrappingRole: "fileNames"
                    onRowActivated: row => page.uploadModel.selectRow(row)
                    onRowDragStarted: row => page.uploadModel.startRowDrag(row)
                    onRowsDropped: row => page.uploadModel.moveSelectedTo(row)

                    Caption {
                        objectName: "queueHint"
                        anchors.centerIn: parent
                        width: Math.max(0, parent.width - 48)
                        visible: page.resultCount === 0
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: qsTrId("net.ui.queue_hint")
                    }
                }
            }

            ScrollView {
                id: logView
                objectName: "logView"
                Layout.fillWidth: true
                Layout.preferredHeight: 110
                visible: page.logVisible
                clip: true
                // The text wraps at the view's width and never scrolls sideways.
                contentWidth: availableWidth

                TextArea {
                    objectName: "logText"
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
                    text: page.uploadModel ? page.uploadModel.logText : ""
                    color: Theme.colors.text.primary
                    selectionColor: Theme.colors.state.textSelection
                    selectedTextColor: Theme.colors.text.primary
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.secondaryFontSize
                    // New lines stay in view unless the user is selecting text.
                    onTextChanged: {
                        if (selectionStart === selectionEnd)
                            cursorPosition = length
                    }
                    background: Rectangle {
                        color: Theme.surfaceColor(Theme.colors.background.control)
                    }
                }
            }

            ColumnLayout {
                objectName: "pageFooter"
                Layout.fillWidth: true
                spacing: 10

                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    color: Theme.separatorColor
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    NetPageButton {
                        objectName: "removeSelectedButton"
                        enabled: page.queueEditable
                        text: qsTrId("net.ui.remove_selected")
                        onClicked: page.uploadModel.removeSelected()
                    }

                    NetPageButton {
                        objectName: "clearQueueButton"
                        enabled: page.queueEditable
                        text: qsTrId("net.ui.clear_queue")
                        onClicked: page.uploadModel.clearQueue()
                    }

                    Item {
                        Layout.fillWidth: true
                    }

                    NetPageButton {
                        objectName: "viewLogButton"
                        checkable: true
                        checked: page.logVisible
                        text: qsTrId("net.ui.view_log")
                        onClicked: {
                            page.logVisible = checked
                            checked = Qt.binding(() => page.logVisible)
                        }
                    }
                }

                RowLayout {
                    objectName: "statusRow"
                    Layout.fillWidth: true
                    spacing: 12

                    Caption {
                        objectName: "statusLine"
                        Layout.fillWidth: true
                        visible: text !== ""
                        wrapMode: Text.WordWrap
                        text: page.statusLineText
                        color: !!page.uploadModel && !!page.uploadModel.statusIsError && page.uploadModel.statusText !== ""
                               ? Theme.colors.danger.primary : Theme.colors.text.secondary
                    }

                    NetPageButton {
                        objectName: "retryFailedButton"
                        visible: !!page.uploadModel && !!page.uploadModel.failureRetryable
                        text: qsTrId("net.ui.retry")
                        onClicked: page.uploadModel.retryFailed()
                    }

                    Item {
                        Layout.fillWidth: true
                        visible: page.statusLineText === ""
                    }

                    NetPageButton {
                        objectName: "mainButton"
                        enabled: page.busy || page.resultCount > 0
                        emphasized: !page.busy
                        text: page.busy ? qsTrId("net.ui.cancel_task")
                            : page.uploadModel && page.uploadModel.retryAvailable ? qsTrId("net.upload_retry_failed")
                            : qsTrId("net.ui.upload_queue")
                        onClicked: {
                            if (page.busy)
                                page.uploadModel.cancel()
                            else
                                page.uploadModel.upload()
                        }
                    }
                }

                AppProgressBar {
                    objectName: "progressBar"
                    Layout.fillWidth: true
                    visible: page.transferVisible
                    surfaceColor: Theme.colors.background.surface
                    from: 0
                    to: 1
                    value: page.progress
                    indeterminate: page.busy && page.resultCount === 0
                }
            }
        }
    }
}
