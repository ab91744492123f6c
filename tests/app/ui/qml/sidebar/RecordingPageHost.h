#pragma once

// A page host for the sidebar tests: every call is recorded in `calls`, and
// leaveOverlayPage answers as `leaveAnswer` says: "left" leaves the export
// page inside the call, "later" starts the departure and leaves the answer to
// the test, "refuse" returns false.
namespace vorlane::test {

inline constexpr char kRecordingPageHost[] = R"(
    QtObject {
        id: pages
        property string activePageId: ""
        readonly property bool overlayActive: activePageId === "export"
        property bool navigationPending: false
        property bool netUploadEnabled: false
        property string leaveAnswer: "left"
        property var calls: []
        signal overlayPageLeft()
        signal navigationRejected()
        function record(call) { calls = calls.concat([call]) }
        function leaveOverlayPage() {
            record("leaveOverlayPage")
            if (leaveAnswer === "refuse" || navigationPending)
                return false
            if (!overlayActive)
                return true
            if (leaveAnswer === "left") {
                activePageId = ""
                overlayPageLeft()
            } else {
                navigationPending = true
            }
            return true
        }
        function answerLater(left) {
            navigationPending = false
            if (left) {
                activePageId = ""
                overlayPageLeft()
            } else {
                navigationRejected()
            }
        }
        function rememberEditorReturnTarget(key) { record("rememberEditorReturnTarget " + key) }
        function openLatencyPage() { record("openLatencyPage"); return true }
        function openVideoExportPage() { record("openVideoExportPage"); activePageId = "export"; return true }
        function openCoverExport() { record("openCoverExport"); return true }
        function packAsZip() { record("packAsZip") }
        function openNetPage(page) { record("openNetPage " + page); return true }
    }
)";

} // namespace vorlane::test
