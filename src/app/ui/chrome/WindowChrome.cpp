/*
 * Keeps the placement of one attached window across runs, in the preferences document under the
 * window's state key. Attaching restores the saved placement first and only then follows the
 * window's signals, which start zero-length timers that record the geometry or fit it back into
 * the screen. The recorded normal geometry and maximized flag are shared by saving, showing,
 * maximizing and the handling of a new platform surface. Geometry is held in Qt's logical pixels
 * and converted to device pixels only for the document. On Wayland only sizes are applied, since a
 * client cannot position its own windows there.
 */
#include "app/ui/chrome/WindowChrome.h"

#include "app/ui/settings/PreferencesDocument.h"
#include "common/Logging.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QPlatformSurfaceEvent>
#include <QScreen>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

namespace {

const QLatin1String kUi("ui");

// The prefix also matches variants of the plugin name, such as "wayland-egl".
bool onWayland()
{
    return QGuiApplication::platformName().startsWith("wayland"_L1);
}

// Keeps what is read from disk far from overflowing the rectangle arithmetic.
constexpr int kCoordinateLimit = 1 << 24;

// Missing or non-numeric keys read as 0, so an empty object gives a rectangle of width and height
// 0. That is not valid, which is how `restoreState` recognises that nothing was saved.
QRect savedRect(const QJsonObject& geometry)
{
    const auto read = [&](QLatin1String key, int lowest) {
        return std::clamp(geometry.value(key).toInt(), lowest, kCoordinateLimit);
    };
    return QRect(read("x"_L1, -kCoordinateLimit), read("y"_L1, -kCoordinateLimit), read("width"_L1, 0),
        read("height"_L1, 0));
}

} // namespace

WindowChrome::WindowChrome(QObject* parent)
    : QObject(parent)
{
    // One resize or move can emit several signals in a row. Restarting a single-shot timer of 0 ms
    // folds them into one call, made from the event loop after the window's properties have all
    // changed.
    m_captureTimer.setSingleShot(true);
    m_captureTimer.setInterval(0);
    connect(&m_captureTimer, &QTimer::timeout, this, &WindowChrome::captureGeometry);
    m_fitTimer.setSingleShot(true);
    m_fitTimer.setInterval(0);
    connect(&m_fitTimer, &QTimer::timeout, this, &WindowChrome::keepInsideScreen);
}

WindowChrome::~WindowChrome()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void WindowChrome::attach(QWindow* window, const QString& stateKey)
{
    if (!window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    m_stateKey = stateKey;
    window->installEventFilter(this);
    if (m_titleBarLeadingInset != 0) {
        m_titleBarLeadingInset = 0;
        emit titleBarLeadingInsetChanged();
    }
    // Restored before the connections below exist, so the geometry it sets does not start a
    // capture.
    restoreState();
    auto capture = [this] { m_captureTimer.start(); };
    connect(window, &QWindow::xChanged, this, capture);
    connect(window, &QWindow::yChanged, this, capture);
    connect(window, &QWindow::widthChanged, this, capture);
    connect(window, &QWindow::heightChanged, this, capture);
    connect(window, &QWindow::windowStateChanged, this, capture);
    connect(window, &QWindow::visibilityChanged, this, capture);
    connect(window, &QWindow::screenChanged, this, capture);
    connect(window, &QWindow::screenChanged, this, &WindowChrome::followScreen);
    // Once the window has been visible this stays true, even after it is hidden, so
    // `placeBesideOnce` will not move a window the user has already seen.
    connect(window, &QWindow::visibleChanged, this, [this](bool visible) { m_placed = m_placed || visible; });
    auto fit = [this] { m_fitTimer.start(); };
    connect(window, &QWindow::minimumWidthChanged, this, fit);
    connect(window, &QWindow::minimumHeightChanged, this, fit);
    // Called once by hand, because `screenChanged` does not report the screen the window is
    // already on.
    followScreen();
}

QSize WindowChrome::availableSize() const
{
    const QScreen* screen = m_window ? m_window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize();
}

void WindowChrome::followScreen()
{
    QScreen* screen = m_window ? m_window->screen() : nullptr;
    // The previous screen's connection is dropped first, so that only the current screen's area
    // changes are passed on. The signal below is emitted even when the screen is the same.
    if (screen != m_watchedScreen) {
        disconnect(m_screenAreaConnection);
        m_watchedScreen = screen;
        if (screen)
            m_screenAreaConnection
                = connect(screen, &QScreen::availableGeometryChanged, this, &WindowChrome::availableSizeChanged);
    }
    emit availableSizeChanged();
}

// A minimum size that grew after the restore (the window's content arrives
// later) must not push a normal window past its screen's edges.
void WindowChrome::keepInsideScreen()
{
    QWindow* window = m_window;
    // Maximized, minimized and full-screen windows get their size from the platform, so only a
    // normal window is fitted.
    if (!window || m_suppressCapture || window->windowStates() != Qt::WindowNoState)
        return;
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const bool wayland = onWayland();
    const QRect current = window->geometry();
    const QRect fitted = fitIntoArea(current, screen->availableGeometry(), window->minimumSize(), !wayland);
    if (fitted == current)
        return;
    if (wayland)
        window->resize(fitted.size());
    else
        window->setGeometry(fitted);
}

void WindowChrome::captureGeometry()
{
    QWindow* window = m_window;
    // A hidden window keeps its last captured values, so saving after it was closed still writes
    // where it stood.
    if (!window || !window->isVisible() || m_suppressCapture)
        return;
    const Qt::WindowStates states = window->windowStates();
    if (states & (Qt::WindowMinimized | Qt::WindowFullScreen))
        return;
    m_captured = true;
    m_maximized = states.testFlag(Qt::WindowMaximized);
    // While the window is maximized, the earlier normal geometry is kept, as it is the one to
    // return to.
    if (!m_maximized)
        m_normalGeometry = window->geometry();
    if (QScreen* screen = window->screen())
        m_screenName = screen->name();
}

// The size is the saved one cut to the area, but no smaller than the minimum, which is itself cut
// to the area. The result therefore never exceeds the area, and a move can always bring it inside.
// With an area of 1000x800 at 0,0, a minimum of 400x600 and a saved 1200x500 at 900,700, the size
// becomes 1000x600 and the position 0,200.
QRect WindowChrome::fitIntoArea(const QRect& saved, const QRect& available, const QSize& minimumSize, bool moveAllowed)
{
    QRect rect = saved;
    const int height
        = std::max(std::min(minimumSize.height(), available.height()), std::min(available.height(), saved.height()));
    const int width
        = std::max(std::min(minimumSize.width(), available.width()), std::min(available.width(), saved.width()));
    rect.setSize(QSize(width, height));
    if (moveAllowed) {
        // `QRect::right()` is the last pixel inside, hence the + 1: an area 1000 wide from 0 has a
        // right of 999, and a window 400 wide may start at 600 at most.
        const int left = std::max(available.left(), std::min(available.right() + 1 - rect.width(), rect.left()));
        const int top = std::max(available.top(), std::min(available.bottom() + 1 - rect.height(), rect.top()));
        rect.moveTo(left, top);
    }
    return rect;
}

QRect WindowChrome::toDevicePixels(const QRect& rect, const QScreen* screen)
{
    return screen ? QHighDpi::toNativePixels(rect, screen) : rect;
}

QRect WindowChrome::fromDevicePixels(const QRect& rect, const QScreen* screen)
{
    return screen ? QHighDpi::fromNativePixels(rect, screen) : rect;
}

// The name is tried first, then the screen that holds the middle of the saved rectangle, for when
// the named screen is gone. If neither matches, the window stays on its present screen.
QScreen* WindowChrome::restoreScreen(const QRect& saved, const QString& savedScreenName) const
{
    if (onWayland())
        return m_window->screen();
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        if (screen->name() == savedScreenName)
            return screen;
    }
    for (QScreen* screen : screens) {
        // The saved rectangle is in device pixels, so each screen's geometry is converted before
        // the two are compared.
        if (toDevicePixels(screen->geometry(), screen).contains(saved.center()))
            return screen;
    }
    return m_window->screen();
}

void WindowChrome::restoreState()
{
    if (m_stateKey.isEmpty())
        return;
    QWindow* window = m_window;
    const QJsonObject state
        = app_preferences::readPreferencesDocument().value(kUi).toObject().value(m_stateKey).toObject();
    const QRect saved = savedRect(state.value("normal_geometry"_L1).toObject());
    const bool wayland = onWayland();
    // `m_placed` stays unset on this path, which leaves `placeBesideOnce` free to choose a
    // position later.
    if (!saved.isValid()) {
        // Nothing saved: the size the window was made with, where it fits.
        QRect rect = window->geometry();
        QScreen* screen = window->screen();
        m_screenName = screen ? screen->name() : QString();
        if (screen)
            rect = fitIntoArea(rect, screen->availableGeometry(), window->minimumSize(), !wayland);
        m_normalGeometry = rect;
        if (rect == window->geometry())
            return;
        if (wayland)
            window->resize(rect.size());
        else
            window->setGeometry(rect);
        return;
    }
    m_placed = true;
    QRect rect = saved;
    if (QScreen* screen = restoreScreen(saved, state.value("screen_name"_L1).toString())) {
        // The conversion uses the chosen screen's scale and comes before the fitting, as the
        // available area and the minimum size are in logical pixels.
        rect = fitIntoArea(fromDevicePixels(saved, screen), screen->availableGeometry(), window->minimumSize(), !wayland);
        if (!wayland)
            window->setScreen(screen);
        m_screenName = screen->name();
    }
    m_normalGeometry = rect;
    if (wayland)
        window->resize(rect.size());
    else
        window->setGeometry(rect);
    // Only noted here; `showRestored` applies it. The window has its normal geometry by then,
    // whether it is shown maximized or not.
    m_maximized = state.value("maximized"_L1).toBool(false);
}

void WindowChrome::saveWindowState()
{
    if (!m_window || m_stateKey.isEmpty())
        return;
    // Takes in a change whose timer has not fired yet.
    captureGeometry();
    // A window that was never captured in this run writes nothing, so the state saved by an
    // earlier run survives.
    if (!m_captured)
        return;
    const QRect device = toDevicePixels(m_normalGeometry, m_window->screen());
    const QJsonObject state { { "normal_geometry"_L1,
                                  QJsonObject { { "x"_L1, device.x() }, { "y"_L1, device.y() },
                                      { "width"_L1, device.width() }, { "height"_L1, device.height() } } },
        { "screen_name"_L1, m_screenName }, { "maximized"_L1, m_maximized } };
    // `value` returns a copy, so the changed object has to be inserted again. Starting from the
    // present "ui" object keeps the entries of other state keys.
    const bool written = app_preferences::updatePreferencesDocument([&](QJsonObject& document) {
        QJsonObject ui = document.value(kUi).toObject();
        ui.insert(m_stateKey, state);
        document.insert(kUi, ui);
    });
    if (!written)
        logging::writeLogLine(logging::LogChannel::Runtime, u"window"_s, u"action=state_save_failed"_s);
}

void WindowChrome::showRestored()
{
    if (!m_window)
        return;
    if (m_maximized)
        m_window->showMaximized();
    else
        m_window->showNormal();
}

// Tries the right of the anchor, then the left, then the bottom corner on the side with more room,
// the right one on a tie. In an area of 1920x1080 at 0,0, a 400x300 window beside an anchor of
// 800x600 at 100,100 has 1020 pixels on the right, needs 408, and goes to 908,100.
QPoint WindowChrome::besidePosition(const QRect& anchor, const QSize& size, const QRect& available)
{
    constexpr int kGap = 8;
    const int width = std::min(size.width(), available.width());
    const int height = std::min(size.height(), available.height());
    const int roomRight = available.right() - anchor.right();
    const int roomLeft = anchor.left() - available.left();
    // The height was cut to the area above, so the upper bound cannot fall below the lower one, as
    // `std::clamp` requires.
    const int levelTop = std::clamp(anchor.top(), available.top(), available.bottom() + 1 - height);
    if (roomRight >= width + kGap)
        return QPoint(anchor.right() + 1 + kGap, levelTop);
    if (roomLeft >= width + kGap)
        return QPoint(anchor.left() - kGap - width, levelTop);
    const int x = roomRight >= roomLeft ? available.right() + 1 - width : available.left();
    return QPoint(x, available.bottom() + 1 - height);
}

void WindowChrome::placeBesideOnce(QWindow* anchor)
{
    QWindow* window = m_window;
    if (!window || !anchor || m_placed || window->isVisible() || onWayland())
        return;
    // Set before the screen is checked, so an anchor without a screen also uses up the one
    // attempt.
    m_placed = true;
    QScreen* screen = anchor->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->geometry().size();
    // The anchor's frame is included, so the gap is measured from its visible border. Fitting
    // afterwards applies the minimum size, which may enlarge the window, and keeps it within the
    // area.
    const QRect rect
        = fitIntoArea(QRect(besidePosition(anchor->frameGeometry(), size, area), size), area, window->minimumSize(), true);
    window->setScreen(screen);
    window->setGeometry(rect);
    // Recorded at once, since a hidden window is not captured and the creation of its surface sets
    // this geometry again.
    m_normalGeometry = rect;
    m_screenName = screen->name();
}

void WindowChrome::setAlwaysOnTop(bool enabled)
{
    if (m_window)
        m_window->setFlag(Qt::WindowStaysOnTopHint, enabled);
}

void WindowChrome::minimize()
{
    if (!m_window)
        return;
    // Captured now, because a capture still waiting on its timer would find the window minimized
    // and return early.
    captureGeometry();
    // Adding the flag to the present states keeps a maximized window marked as maximized while it
    // is minimized.
    m_window->setWindowStates(m_window->windowStates() | Qt::WindowMinimized);
}

void WindowChrome::toggleMaximized()
{
    if (!m_window)
        return;
    if (m_window->windowStates().testFlag(Qt::WindowMaximized)) {
        m_window->showNormal();
        return;
    }
    // After maximizing, a capture no longer takes the normal geometry, so a move made just before
    // would be lost without this.
    captureGeometry();
    m_window->showMaximized();
}

void WindowChrome::handleTitleBarDoubleClick()
{
    toggleMaximized();
}

void WindowChrome::setMaterialRegions(const QVariantList& regions)
{
    if (regions == m_materialRegions)
        return;
    m_materialRegions = regions;
    emit materialRegionsChanged();
}

void WindowChrome::setBlurMaterialsEnabled(bool enabled)
{
    m_blurMaterialsEnabled = enabled;
}

void WindowChrome::refreshFrameTheme()
{
    if (m_window)
        applyDwmTitleBarTheme(m_window, &m_frameState);
}

bool WindowChrome::eventFilter(QObject* watched, QEvent* event)
{
    // Events are only observed: each path ends in the base class's filter, so the window still
    // receives them.
    if (watched != m_window || event->type() != QEvent::PlatformSurface)
        return QObject::eventFilter(watched, event);
    const auto* surface = static_cast<QPlatformSurfaceEvent*>(event);
    if (surface->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated) {
        // A re-created surface takes the normal geometry back without recording the
        // platform's interim placement.
        m_suppressCapture = true;
        // What was noted about the frame belongs to the previous surface, so it is cleared before
        // the theme is applied to the new one.
        m_frameState = {};
        // Maximized, minimized and full-screen windows are left alone, as setting a normal
        // geometry would work against their state.
        if (m_normalGeometry.isValid() && m_window->windowStates() == Qt::WindowNoState && !onWayland())
            m_window->setGeometry(m_normalGeometry);
        refreshFrameTheme();
        m_suppressCapture = false;
    } else {
        m_frameState = {};
    }
    return QObject::eventFilter(watched, event);
}

void bringWindowForward(QWindow* window)
{
    if (!window)
        return;
    // Clears only the minimized bit, so a window that was both maximized and minimized comes back
    // maximized.
    window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->setVisible(true);
    window->raise();
    window->requestActivate();
}

} // namespace vorlane::ui
