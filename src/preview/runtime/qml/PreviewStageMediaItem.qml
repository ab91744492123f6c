import QtQuick
import QtMultimedia

import Vorlane.Compat as Compat

// The chart's background image or video under the preview stage, drawn in the
// host's scale mode: 0 fill, 1 fit, 2 square fit, 3 fill with the whole picture
// fitted into the stage circle. The host pushes frames into the two outputs.
Item {
    id: media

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
    // The video outputs are made the first time the host has a video, and kept:
    // each sets up a GL context for the platform's video sink, tens of
    // milliseconds that a chart with a background picture never needs. They are
    // offered as one pair, outer then inner, null until both are made, so that
    // whoever reads it sees both or neither.
    property bool videoOutputsWanted: false
    readonly property bool hostHasVideo: !!mediaHost && mediaHost.hasVideoMedia
    onHostHasVideoChanged: if (hostHasVideo) videoOutputsWanted = true
    Component.onCompleted: if (hostHasVideo) videoOutputsWanted = true
    readonly property var videoOutputs: outerVideoLoader.item && innerVideoLoader.item
                                        ? [outerVideoLoader.item, innerVideoLoader.item] : null

    objectName: "previewStageMediaItem"

    Rectangle {
        anchors.fill: parent
        visible: media.shown
        color: "#000000"
    }

    Item {
        id: frame
        objectName: "previewStageMediaFrame"
        anchors.centerIn: parent
        width: media.scaleMode === 2 ? Math.min(media.width, media.height) : media.width
        height: media.scaleMode === 2 ? Math.min(media.width, media.height) : media.height
        clip: media.scaleMode === 2

        Image {
            objectName: "previewStageImage"
            anchors.fill: parent
            visible: media.shown && !media.mediaHost.hasVideoMedia
            source: media.mediaHost ? media.mediaHost.imageSource : ""
            fillMode: media.fitted ? Image.PreserveAspectFit : Image.PreserveAspectCrop
            asynchronous: true
            cache: true
            smooth: true
            mipmap: true
            onStatusChanged: if (status === Image.Error && media.mediaHost)
                                 media.mediaHost.reportImageLoadFailure(source)
        }

        Loader {
            id: outerVideoLoader
            anchors.fill: parent
            active: media.videoOutputsWanted
            sourceComponent: VideoOutput {
                objectName: "previewStageVideoOutput"
                visible: media.showsVideoFrame
                fillMode: media.fitted ? VideoOutput.PreserveAspectFit : VideoOutput.PreserveAspectCrop
            }
        }
    }

    Item {
        id: innerSquare
        width: media.innerSide
        height: media.innerSide
        // Drawn only into the texture below (hideSource).
        visible: media.scaleMode === 3 && media.shown

        Image {
            anchors.fill: parent
            visible: media.shown && !media.mediaHost.hasVideoMedia
            source: media.scaleMode === 3 && media.mediaHost ? media.mediaHost.imageSource : ""
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            cache: true
            smooth: true
            mipmap: true
        }

        Loader {
            id: innerVideoLoader
            anchors.fill: parent
            active: media.videoOutputsWanted
            sourceComponent: VideoOutput {
                objectName: "previewStageInnerVideoOutput"
                visible: media.showsVideoFrame
                fillMode: VideoOutput.PreserveAspectFit
            }
        }
    }

    ShaderEffectSource {
        id: innerTexture
        sourceItem: media.scaleMode === 3 && media.shown ? innerSquare : null
        hideSource: true
        live: true
        visible: false
        width: media.innerSide
        height: media.innerSide
    }

    Compat.CircleMask {
        objectName: "previewStageInnerCircle"
        anchors.centerIn: parent
        width: media.innerSide
        height: media.innerSide
        visible: media.scaleMode === 3 && media.shown
        source: innerTexture
        thresholdMin: 0.5
    }
}
