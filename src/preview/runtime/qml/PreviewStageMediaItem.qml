import QtQuick
import QtMultimedia

import Vorlane.Compat as Compat

// The chart's background image or video under the preview stage, drawn in the
// host's scale mode: 0 fill, 1 fit, 2 square fit, 3 fill with the whole picture
// fitted into the stage circle. The host pushes frames into the two outputs.
Item {
    id: item

    property var mediaHost: null
    // The outputs show pictures only while attached to the host; detached they are blank.
    property bool outputsAttached: true

    readonly property int scaleMode: mediaHost ? mediaHost.backgroundScaleMode : 0
    readonly property real squareScale: mediaHost ? mediaHost.layoutSquareScale : 0.95
    readonly property bool shown: !!mediaHost && mediaHost.mediaVisible && mediaHost.hasResolvedMedia
    readonly property bool showsVideo: shown && mediaHost.hasVideoMedia
    readonly property bool showsVideoFrame: showsVideo && mediaHost.hasVideoFrame && outputsAttached
    readonly property bool fitted: scaleMode === 1 || scaleMode === 2
    readonly property real innerSide: Math.max(1, height * squareScale)
    property alias videoOutput: outerVideo
    property alias innerVideoOutput: innerVideo

    objectName: "previewStageMediaItem"

    Rectangle {
        anchors.fill: parent
        visible: item.shown
        color: "#000000"
    }

    Item {
        id: frame
        objectName: "previewStageMediaFrame"
        anchors.centerIn: parent
        width: item.scaleMode === 2 ? Math.min(item.width, item.height) : item.width
        height: item.scaleMode === 2 ? Math.min(item.width, item.height) : item.height
        clip: item.scaleMode === 2

        Image {
            objectName: "previewStageImage"
            anchors.fill: parent
            visible: item.shown && !item.mediaHost.hasVideoMedia
            source: item.mediaHost ? item.mediaHost.imageSource : ""
            fillMode: item.fitted ? Image.PreserveAspectFit : Image.PreserveAspectCrop
            asynchronous: true
            cache: true
            smooth: true
            mipmap: true
            onStatusChanged: if (status === Image.Error && item.mediaHost)
                                 item.mediaHost.reportImageLoadFailure(source)
        }

        VideoOutput {
            id: outerVideo
            objectName: "previewStageVideoOutput"
            anchors.fill: parent
            visible: item.showsVideoFrame
            fillMode: item.fitted ? VideoOutput.PreserveAspectFit : VideoOutput.PreserveAspectCrop
        }
    }

    Item {
        id: innerSquare
        width: item.innerSide
        height: item.innerSide
        // Drawn only into the texture below (hideSource).
        visible: item.scaleMode === 3 && item.shown

        Image {
            anchors.fill: parent
            visible: item.shown && !item.mediaHost.hasVideoMedia
            source: item.scaleMode === 3 && item.mediaHost ? item.mediaHost.imageSource : ""
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            cache: true
            smooth: true
            mipmap: true
        }

        VideoOutput {
            id: innerVideo
            objectName: "previewStageInnerVideoOutput"
            anchors.fill: parent
            visible: item.showsVideoFrame
            fillMode: VideoOutput.PreserveAspectFit
        }
    }

    ShaderEffectSource {
        id: innerTexture
        sourceItem: item.scaleMode === 3 && item.shown ? innerSquare : null
        hideSource: true
        live: true
        visible: false
        width: item.innerSide
        height: item.innerSide
    }

    Compat.CircleMask {
        objectName: "previewStageInnerCircle"
        anchors.centerIn: parent
        width: item.innerSide
        height: item.innerSide
        visible: item.scaleMode === 3 && item.shown
        source: innerTexture
        thresholdMin: 0.5
    }
}
