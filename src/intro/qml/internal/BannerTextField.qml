import QtQuick
import Vorlane.Intro

// One text of the banner card in its layout box (card-native units). On an
// animated card a text wider than its box (less the inner margins) scrolls
// from `scrollBeginFrame` on, with a second copy one period behind; a still
// card shrinks it (down to a quarter of its size, at least 6) or cuts it with
// an ellipsis. A `fitWidth` field always shrinks, animated or not, and cuts
// with an ellipsis only what does not fit at the smallest size: a short value
// such as a tempo is read whole at once. The box is clipped a little above
// and below the line.
Item {
    id: field

    property string text
    property rect box
    property string fontFamily
    property int fontWeight: Font.Normal
    property real letterSpacing: 0
    property color color: "white"
    property int basePixelSize: 12
    property real margin: 0
    property int alignment: Text.AlignHCenter
    property bool animated: false
    property int frame: 0
    property int scrollBeginFrame: 0
    property real scrollPixelsPerFrame: 1
    property real loopGap: 48
    property bool ellipsis: false
    property bool fitWidth: false

    readonly property real inset: Math.min(margin, box.width / 3)
    readonly property real innerWidth: Math.max(0, box.width - 2 * inset)
    readonly property real textWidth: baseMetrics.advanceWidth
    readonly property bool overflows: textWidth > innerWidth + 0.5
    readonly property bool shrinking: fitWidth || (!animated && !ellipsis)
    readonly property bool scrolling: animated && overflows && !fitWidth
    readonly property real period: textWidth + loopGap
    readonly property real scrollOffset: scrolling
                                         ? IntroRules.marqueeOffset(frame, scrollBeginFrame, scrollPixelsPerFrame, period)
                                         : 0
    readonly property int minimumPixelSize: Math.max(6, Math.round(0.25 * basePixelSize))
    // "Shrink": the largest size that fits, no smaller than the minimum.
    readonly property int pixelSize: {
        if (!shrinking || !overflows || textWidth <= 0)
            return basePixelSize
        return Math.max(minimumPixelSize, Math.min(basePixelSize, Math.floor(basePixelSize * innerWidth / textWidth)))
    }
    readonly property bool stillOverflows: shrinking && shownMetrics.advanceWidth > innerWidth + 0.5
    readonly property real clipPad: Math.max(2, Math.ceil(0.30 * basePixelSize))

    x: box.x
    y: box.y
    width: box.width
    height: box.height

    TextMetrics {
        id: baseMetrics
        text: field.text
        font.family: field.fontFamily
        font.weight: field.fontWeight
        font.letterSpacing: field.letterSpacing
        font.pixelSize: Math.max(1, field.basePixelSize)
    }
    TextMetrics {
        id: shownMetrics
        text: field.text
        font.family: field.fontFamily
        font.weight: field.fontWeight
        font.letterSpacing: field.letterSpacing
        font.pixelSize: Math.max(1, field.pixelSize)
    }

    component Line: Text {
        y: field.clipPad
        height: field.box.height
        text: field.text
        textFormat: Text.PlainText
        color: field.color
        font.family: field.fontFamily
        font.weight: field.fontWeight
        font.letterSpacing: field.letterSpacing
        font.pixelSize: Math.max(1, field.pixelSize)
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
    }

    Item {
        objectName: "bannerTextClip"
        x: field.inset
        y: -field.clipPad
        width: field.innerWidth
        height: field.box.height + 2 * field.clipPad
        clip: true

        Line {
            objectName: "bannerTextLine"
            x: field.scrolling ? -field.scrollOffset : 0
            width: field.scrolling ? field.textWidth : field.innerWidth
            horizontalAlignment: field.scrolling || field.stillOverflows ? Text.AlignLeft : field.alignment
            elide: (field.ellipsis && !field.animated && !field.fitWidth) || (field.fitWidth && field.stillOverflows)
                   ? Text.ElideRight : Text.ElideNone
        }
        Line {
            objectName: "bannerTextLoop"
            visible: field.scrolling
            x: -field.scrollOffset + field.period
            width: field.textWidth
            horizontalAlignment: Text.AlignLeft
        }
    }
}
