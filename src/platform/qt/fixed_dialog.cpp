#include "platform/qt/fixed_dialog.h"

#include "platform/qt/x11_connection.h"

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QEvent>
#include <QWindow>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace {

constexpr Qt::WindowFlags fixedDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint |
                                             Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                             Qt::MSWindowsFixedSizeDialogHint;

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const X11Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// A window property of 32-bit values (windows or atoms); empty when it is missing.
std::vector<uint32_t> property32(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                                 xcb_atom_t type) {
    const X11Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, 64), nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// The running window manager's name, as it announces itself (empty without one).
QByteArray windowManagerName(xcb_connection_t* connection, xcb_window_t root) {
    const xcb_atom_t check = internAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    const std::vector<uint32_t> windows = property32(connection, root, check, XCB_ATOM_WINDOW);
    if (windows.empty())
        return {};
    const xcb_atom_t name = internAtom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = internAtom(connection, "UTF8_STRING");
    const X11Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, windows.front(), name, utf8, 0, 64), nullptr));
    if (!reply)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

// Openbox shows a minimise button on every dialog, whatever the Motif hints ask, and a disabled
// maximise button beside it; it leaves both off toolbar windows only. So there, and only there,
// a fixed dialog is announced as a toolbar (the dialog type stays second in the list).
void keepOpenboxButtonsOff(QDialog& dialog) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || dialog.windowHandle() == nullptr)
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr || windowManagerName(connection, screen->root) != "Openbox")
        return;
    const xcb_atom_t types[] = {internAtom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                                internAtom(connection, "_NET_WM_WINDOW_TYPE_DIALOG")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(dialog.windowHandle()->winId()),
                        internAtom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 2, types);
    xcb_flush(connection);
}

// Acts each time the dialog is shown: its window exists then but is not yet on the screen, so
// the window manager reads the frame's properties as it maps it.
class FixedDialogFrame final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = static_cast<QDialog*>(watched);
        switch (event->type()) {
        case QEvent::Show:
            keepOpenboxButtonsOff(*dialog);
            // A toolbar window gets no keyboard focus by itself; a dialog needs it at once.
            dialog->activateWindow();
            break;
        case QEvent::WindowBlocked:
            activeWhenBlocked_ = QApplication::activeWindow() == dialog;
            break;
        case QEvent::WindowUnblocked:
            // Nor does it get the focus back when a box shown over it closes.
            if (activeWhenBlocked_ && dialog->isVisible())
                dialog->activateWindow();
            activeWhenBlocked_ = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool activeWhenBlocked_ = false;
};

} // namespace

void makeFixedDialog(QDialog& dialog) {
    dialog.setWindowFlags(fixedDialogFlags);
    dialog.installEventFilter(new FixedDialogFrame(&dialog));
}
