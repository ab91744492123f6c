/*
 * Runs an X server of its own for tests and watches a display the way any other X client would.
 * PrivateXServer forks Xvfb, learns its display number through a pipe and ends it when destroyed;
 * XcbTestClient connects to a display by name and reads windows, selections and pixels from it.
 * Requests wait for their replies in the calling thread, and replies and events come from malloc,
 * so each is freed here. atom(), windowTitle() and findBelow() need an open connection, which
 * their callers here check first.
 */
#include "support/XcbTestClient.h"

#include <QElapsedTimer>
#include <QSet>

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorlane::test {

PrivateXServer::PrivateXServer(const QString& screenSize)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The pipe's writing end carries no close-on-exec flag, so it stays open in Xvfb, which is
        // told its number.
        const QByteArray fd = QByteArray::number(fds[1]);
        const QByteArray size = screenSize.toLatin1();
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            ::dup2(devNull, STDOUT_FILENO);
            ::dup2(devNull, STDERR_FILENO);
        }
        // -noreset: by default the server resets when its last client leaves, and a
        // client that connects meanwhile can wait for its setup reply for ever (the
        // desktop's own check that the window manager has gone, at the end of a run).
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", size.constData(), "-nolisten", "tcp",
            "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return;
    }
    // Stored before the display number is known, so the destructor also reaps a child that never
    // became a server.
    m_pid = pid;
    // Xvfb writes the display number it took once it accepts connections.
    QByteArray number;
    char c = 0;
    // Ends at the newline, or at end of file when the child dies first. The latter works only
    // because the parent has closed its own writing end; otherwise this read would wait for ever.
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number.append(c);
    ::close(fds[0]);
    // "99" becomes ":99". If Xvfb could not be started nothing was read, and the display stays
    // unset.
    if (!number.isEmpty())
        m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
}

PrivateXServer::~PrivateXServer()
{
    // kill() takes 0 and negative numbers as process groups, so only a real child's id may go on.
    if (m_pid > 0)
        endChildProcess(m_pid);
}

// Asks the process to end, then forces it once the grace time is over. The pid must be a child of
// this process, since waitpid() both detects the end and reaps it, leaving no zombie.
void endChildProcess(qint64 pid, int graceMs)
{
    ::kill(pid_t(pid), SIGTERM);
    int status = 0;
    QElapsedTimer waited;
    waited.start();
    // Zero means still running; the child's id or an error ends the loop.
    while (::waitpid(pid_t(pid), &status, WNOHANG) == 0) {
        // SIGKILL cannot be caught or ignored, so the wait after it needs no time limit of its
        // own.
        if (waited.elapsed() > graceMs) {
            ::kill(pid_t(pid), SIGKILL);
            ::waitpid(pid_t(pid), &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

XcbTestClient::XcbTestClient(const QString& display)
{
    const QByteArray name = display.toLatin1();
    xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
    // xcb_connect() returns an object even when it fails, and that object too must be given to
    // xcb_disconnect().
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

XcbTestClient::~XcbTestClient()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

std::uint32_t XcbTestClient::atom(const char* name)
{
    // The 0 lets the server create the atom when nobody has used the name yet, so a result of 0
    // means the request failed.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const std::uint32_t value = reply ? reply->atom : 0;
    std::free(reply);
    return value;
}

// Asks the selection's owner to convert it to `target` and store it as a property on a window made
// for this call, then reads that property. No connection, a refusal, a timeout and an empty
// selection all give empty bytes.
QByteArray XcbTestClient::readSelection(const char* selection, const char* target, int timeoutMs)
{
    if (!m_connection)
        return {};
    const xcb_window_t window = xcb_generate_id(m_connection);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    // The window is never mapped; it only gives the owner an address to answer and a place for the
    // property.
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
    const std::uint32_t property = atom("VORLANE_TEST_SELECTION");
    const std::uint32_t targetAtom = atom(target);
    xcb_convert_selection(m_connection, window, atom(selection), targetAtom, property, XCB_CURRENT_TIME);
    xcb_flush(m_connection);

    bool answered = false;
    QElapsedTimer waited;
    waited.start();
    // Polls instead of blocking, since an owner that hangs would never send an answer.
    while (!answered && waited.elapsed() < timeoutMs) {
        xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
        if (!event) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        // The top bit marks events sent by another client, as an owner's answer is, so it is
        // masked off before comparing.
        if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
            const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
            // A late answer to an earlier call names that call's window and is passed over.
            answered = notify->requestor == window;
            // No property means that the owner refused the target or that the selection has no
            // owner.
            if (answered && notify->property == XCB_NONE) {
                std::free(event);
                xcb_destroy_window(m_connection, window);
                return {};
            }
        }
        std::free(event);
    }
    QByteArray bytes;
    if (answered) {
        // The length counts units of 4 bytes, so 1 << 24 allows 64 MiB; the 1 has the server
        // delete the property once it is read to its end.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(m_connection,
            xcb_get_property(m_connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 24), nullptr);
        if (reply) {
            const char* data = static_cast<const char*>(xcb_get_property_value(reply));
            const int length = xcb_get_property_value_length(reply);
            // TARGETS arrives as atom numbers, which mean something only on this server, so they
            // are turned into names, one a line: 12 bytes make three lines.
            if (targetAtom == atom("TARGETS") && reply->format == 32) {
                const auto* atoms = reinterpret_cast<const xcb_atom_t*>(data);
                for (int i = 0; i < length / 4; ++i) {
                    xcb_get_atom_name_reply_t* name
                        = xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atoms[i]), nullptr);
                    if (name) {
                        bytes.append(xcb_get_atom_name_name(name), xcb_get_atom_name_name_length(name)).append('\n');
                        std::free(name);
                    }
                }
            } else {
                bytes = QByteArray(data, length);
            }
            std::free(reply);
        }
    }
    xcb_destroy_window(m_connection, window);
    xcb_flush(m_connection);
    return bytes;
}

QString XcbTestClient::windowTitle(std::uint32_t window)
{
    const std::uint32_t utf8 = atom("UTF8_STRING");
    // The UTF-8 title comes first and the older WM_NAME fills in when it is missing or empty. The
    // reply's type, not the property's name, decides how the bytes are decoded.
    for (const std::uint32_t property : { atom("_NET_WM_NAME"), std::uint32_t(XCB_ATOM_WM_NAME) }) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(m_connection,
            xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
        if (!reply)
            continue;
        const int length = xcb_get_property_value_length(reply);
        const QString title = reply->type == utf8
            ? QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)), length)
            : QString::fromLatin1(static_cast<const char*>(xcb_get_property_value(reply)), length);
        std::free(reply);
        if (!title.isEmpty())
            return title;
    }
    return QString();
}

std::uint32_t XcbTestClient::findWindowByTitle(const QString& text)
{
    return m_connection ? findBelow(m_root, text, 0) : 0;
}

std::uint32_t XcbTestClient::findWindowByTitle(const QString& text, const QList<std::uint32_t>& except)
{
    return m_connection ? findBelow(m_root, text, 0, except) : 0;
}

// Depth first through viewable windows: a window manager puts each top-level
// window inside a frame of its own, so clients sit below the root's children.
std::uint32_t XcbTestClient::findBelow(
    std::uint32_t parent, const QString& text, int depth, const QList<std::uint32_t>& except)
{
    // The root's children are looked at with depth 0, so the search covers four levels of windows.
    if (depth > 3)
        return 0;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, parent), nullptr);
    if (!tree)
        return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    std::uint32_t found = 0;
    for (int i = 0; i < count && !found; ++i) {
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr);
        // A window is viewable only if all its ancestors are mapped, so skipping one that is not
        // loses nothing visible below it. The reply is null when the window has gone since the
        // tree was read.
        const bool mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (!mapped)
            continue;
        // An excepted window is not returned itself, but the windows inside it are still searched.
        if (windowTitle(children[i]).contains(text) && !except.contains(children[i]))
            found = children[i];
        else
            found = findBelow(children[i], text, depth + 1, except);
    }
    std::free(tree);
    return found;
}

QString XcbTestClient::windowManagerName()
{
    if (!m_connection)
        return QString();
    // A window manager following the EWMH convention stores on the root the id of a window of its
    // own, whose title is the manager's name.
    const std::uint32_t check = atom("_NET_SUPPORTING_WM_CHECK");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    std::uint32_t window = 0;
    if (reply && xcb_get_property_value_length(reply) >= 4)
        window = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return window ? windowTitle(window) : QString();
}

bool XcbTestClient::isManaged(std::uint32_t window)
{
    if (!m_connection || !window)
        return false;
    // Window managers put WM_STATE on the windows they have taken over. Its type is the same atom,
    // and asking for it by type leaves out a property of any other type.
    const std::uint32_t state = atom("WM_STATE");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, state, state, 0, 2), nullptr);
    const bool managed = reply && xcb_get_property_value_length(reply) > 0;
    std::free(reply);
    return managed;
}

bool XcbTestClient::isMaximized(std::uint32_t window)
{
    if (!m_connection || !window)
        return false;
    const std::uint32_t horizontal = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    const std::uint32_t vertical = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 0, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 32), nullptr);
    // Bit 1 stands for horizontal and bit 2 for vertical, so only 3 is maximized; a window
    // stretched just in width gives 1.
    int found = 0;
    if (reply) {
        const auto* atoms = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / int(sizeof(std::uint32_t));
        for (int i = 0; i < count; ++i)
            found |= (atoms[i] == horizontal ? 1 : 0) | (atoms[i] == vertical ? 2 : 0);
    }
    std::free(reply);
    return found == 3;
}

QRect XcbTestClient::windowGeometry(std::uint32_t window)
{
    if (!m_connection || !window)
        return QRect();
    xcb_get_geometry_reply_t* geometry
        = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
    if (!geometry)
        return QRect();
    // The plain geometry is relative to the parent, often a window manager's frame, so the corner
    // is translated to the root's coordinates, the ones readPixels() takes.
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr);
    const QRect rect(
        origin ? origin->dst_x : geometry->x, origin ? origin->dst_y : geometry->y, geometry->width, geometry->height);
    std::free(origin);
    std::free(geometry);
    return rect;
}

QList<std::uint32_t> XcbTestClient::readPixels(const QRect& rect)
{
    QList<std::uint32_t> pixels;
    if (!m_connection || rect.isEmpty())
        return pixels;
    // Reads from the root, so the pixels are those on screen, including any window lying on top.
    // The server refuses a rectangle that reaches beyond the screen, which gives an empty list.
    xcb_get_image_reply_t* image = xcb_get_image_reply(m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, std::int16_t(rect.x()), std::int16_t(rect.y()),
            std::uint16_t(rect.width()), std::uint16_t(rect.height()), ~0u),
        nullptr);
    if (!image)
        return pixels;
    // 32 bits a pixel at depth 24, rows without padding.
    const qsizetype count = qsizetype(rect.width()) * rect.height();
    // Guards the copy: 100 by 50 pixels need 20000 bytes, and a shorter reply leaves the list
    // empty.
    if (xcb_get_image_data_length(image) >= count * 4) {
        pixels.resize(count);
        std::memcpy(pixels.data(), xcb_get_image_data(image), size_t(count) * 4);
        // The top byte carries no colour at depth 24; clearing it lets equal colours compare as
        // equal.
        for (std::uint32_t& pixel : pixels)
            pixel &= 0xffffffu;
    }
    std::free(image);
    return pixels;
}

// Needs more than `colours` different values: with 1, a window of a single colour is not drawn
// yet. A window that cannot be read has no pixels and counts as not drawn.
bool XcbTestClient::hasDrawn(std::uint32_t window, int colours)
{
    const QList<std::uint32_t> pixels = readPixels(windowGeometry(window));
    QSet<std::uint32_t> seen;
    // Every 7th pixel is plenty to tell a drawn window from a blank one.
    for (qsizetype i = 0; i < pixels.size() && seen.size() <= colours; i += 7)
        seen.insert(pixels.at(i));
    return seen.size() > colours;
}

// Sends the message a window manager sends for its close button, so the program may still ask the
// user or refuse. True says only that the message went out.
bool XcbTestClient::requestClose(std::uint32_t window)
{
    if (!m_connection || !window)
        return false;
    const std::uint32_t protocols = atom("WM_PROTOCOLS");
    const std::uint32_t deleteWindow = atom("WM_DELETE_WINDOW");
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = deleteWindow;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    return xcb_flush(m_connection) > 0;
}

} // namespace vorlane::test
