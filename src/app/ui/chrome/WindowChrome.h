#pragma once

#include "app/ui/appearance/WindowTitleBar.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QVariantList>
#include <QWindow>

class QScreen;

namespace vorlane::ui {

// The native half of a window that draws its own title bar in QML: it saves and
// restores the window's normal geometry, screen and maximised state under a key of
// the "ui" preferences, and offers QML the window operations. Moves and resizes come
// from QML (startSystemMove/startSystemResize). No desktop of this platform offers a
// translucent window material, so nativeMaterialAvailable stays false. GUI thread.
//
// The window is kept inside its screen's available area: the saved rectangle, the
// size a window starts with when nothing was saved, and a normal window whose
// minimum size grows. The saved rectangle is in the screen's device pixels, so it
// comes back the same whatever scale factor the program runs at.
class WindowChrome : public QObject {
    Q_OBJECT
    Q_PROPERTY(double titleBarLeadingInset READ titleBarLeadingInset NOTIFY titleBarLeadingInsetChanged FINAL)
    Q_PROPERTY(double titleBarHeight READ titleBarHeight NOTIFY titleBarHeightChanged FINAL)
    Q_PROPERTY(bool nativeMaterialAvailable READ nativeMaterialAvailable NOTIFY nativeMaterialAvailableChanged FINAL)
    Q_PROPERTY(
        QVariantList materialRegions READ materialRegions WRITE setMaterialRegions NOTIFY materialRegionsChanged FINAL)
    // The available area of the window's screen (the primary screen's before a
    // window is attached), in the window's own units: QML caps minimum sizes by it.
    Q_PROPERTY(QSize availableSize READ availableSize NOTIFY availableSizeChanged FINAL)
public:
    explicit WindowChrome(QObject* parent = nullptr);
    ~WindowChrome() override;

    // Takes the window over and restores its saved state (a null window does nothing).
    void attach(QWindow* window, const QString& stateKey);
    QWindow* window() const { return m_window; }
    QString stateKey() const { return m_stateKey; }

    double titleBarLeadingInset() const { return m_titleBarLeadingInset; }
    double titleBarHeight() const { return m_titleBarHeight; }
    bool nativeMaterialAvailable() const { return m_nativeMaterialAvailable; }
    QSize availableSize() const;
    QVariantList materialRegions() const { return m_materialRegions; }
    void setMaterialRegions(const QVariantList& regions);
    bool blurMaterialsEnabled() const { return m_blurMaterialsEnabled; }
    void setBlurMaterialsEnabled(bool enabled);
    // Re-applies the title-bar colours after a theme change.
    void refreshFrameTheme();

    // What the restore decided, for the window that is about to be shown.
    QRect normalGeometry() const { return m_normalGeometry; }
    QString screenName() const { return m_screenName; }
    bool maximized() const { return m_maximized; }

    // First show: maximised when it was saved maximised, else normal.
    Q_INVOKABLE void showRestored();
    // For a window that has no saved place and was never shown: puts it beside
    // `anchor` (see besidePosition). A window restored from its saved state,
    // placed before or shown before keeps its place.
    Q_INVOKABLE void placeBesideOnce(QWindow* anchor);
    // Compositors may ignore the stay-on-top hint (Wayland's usually do).
    Q_INVOKABLE void setAlwaysOnTop(bool enabled);
    Q_INVOKABLE void minimize();
    Q_INVOKABLE void toggleMaximized();
    Q_INVOKABLE void handleTitleBarDoubleClick();
    // Writes the window's state into the preferences; logs a refused write. A
    // window not shown since it was attached writes nothing: what was saved
    // before stays, and a window never shown leaves no place to restore.
    Q_INVOKABLE void saveWindowState();

    // The saved rectangle fitted into a screen's available area: no larger than the
    // area, never below the minimum size (capped by the area), moved inside it
    // unless only resizing is allowed.
    static QRect fitIntoArea(const QRect& saved, const QRect& available, const QSize& minimumSize, bool moveAllowed);

    // The top-left corner for a window of `size` beside `anchor` in `available`:
    // right of the anchor with the tops level when it fits there, else left of
    // it; else against the edge of the area on the side with more room, at the
    // area's bottom, clear of the anchor's title bar.
    static QPoint besidePosition(const QRect& anchor, const QSize& size, const QRect& available);

    // A rectangle in the program's units on `screen` in that screen's device pixels and back.
    static QRect toDevicePixels(const QRect& rect, const QScreen* screen);
    static QRect fromDevicePixels(const QRect& rect, const QScreen* screen);

signals:
    void titleBarLeadingInsetChanged();
    void titleBarHeightChanged();
    void nativeMaterialAvailableChanged();
    void materialRegionsChanged();
    void availableSizeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void captureGeometry();
    void restoreState();
    QScreen* restoreScreen(const QRect& saved, const QString& savedScreenName) const;
    void followScreen();
    void keepInsideScreen();

    QPointer<QWindow> m_window;
    QRect m_normalGeometry;
    QString m_screenName;
    bool m_maximized = false;
    bool m_placed = false;
    bool m_captured = false; // the geometry was taken from the window on screen
    bool m_suppressCapture = false;
    QString m_stateKey;
    QTimer m_captureTimer;
    QTimer m_fitTimer;
    QPointer<QScreen> m_watchedScreen;
    QMetaObject::Connection m_screenAreaConnection;
    DwmAppearanceState m_frameState;
    bool m_nativeMaterialAvailable = false;
    QVariantList m_materialRegions;
    bool m_blurMaterialsEnabled = true;
    double m_titleBarLeadingInset = 0;
    double m_titleBarHeight = 0;
};

// Restores a minimised window, shows it, raises it and asks for activation.
void bringWindowForward(QWindow* window);

} // namespace vorlane::ui
