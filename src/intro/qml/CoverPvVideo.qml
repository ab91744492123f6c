import QtQuick
import QtMultimedia

import Vorlane.MediaKit as Kit

// The chart's background video inside a chart frame's disk while the frame
// plays: silent, kept in step with the frame's playhead, and shown over the
// still only while it really plays in step. After a pause it keeps its last
// picture until the still for the pause time arrives.
Item {
    id: root

    property url source
    property real seconds: 0
    property bool playing: false
    property int stillRevision: -1
    property bool holding: false
    property int revisionAtPause: -1
    readonly property bool inSync: Math.abs(player.position - seconds * 1000) < 300
    readonly property bool playsInStep: playing && player.playbackState === Kit.MediaPlayer.PlayingState && inSync
    readonly property alias player: player

    visible: playsInStep || holding

    function follow() {
        if (player.mediaStatus === Kit.MediaPlayer.NoMedia || player.mediaStatus === Kit.MediaPlayer.LoadingMedia)
            return
        if (!playing) {
            player.pause()
            return
        }
        // Seeking on every tick would stall decoding: only real drift re-seeks.
        if (Math.abs(player.position - seconds * 1000) > 250)
            player.setPosition(Math.round(seconds * 1000))
        if (player.playbackState !== Kit.MediaPlayer.PlayingState)
            player.play()
    }

    onPlayingChanged: {
        if (!playing) {
            // What showed while it still played: the player is paused only below.
            holding = holding || (player.playbackState === Kit.MediaPlayer.PlayingState && inSync)
            revisionAtPause = stillRevision
        } else {
            holding = false
        }
        follow()
    }
    onStillRevisionChanged: {
        if (!playing && stillRevision !== revisionAtPause)
            holding = false
    }
    onSecondsChanged: {
        if (playing)
            follow()
    }

    VideoOutput {
        id: output
        objectName: "coverPvVideoOutput"
        anchors.fill: parent
        fillMode: VideoOutput.Stretch
    }

    Kit.MediaPlayer {
        id: player
        source: root.source
        videoSink: output.videoSink
        onMediaStatusChanged: root.follow()
    }
}
