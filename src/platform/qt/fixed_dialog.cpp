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

// A workaround for Openbox, and only there. The standard way, which every other window manager
// honours, is what makeFixedDialog sets: the dialog window type, minimum size equal to maximum
// size in WM_NORMAL_HINTS, and Motif hints without minimise and maximise. Openbox 3.6 still puts
// a minimise button and a (disabled) maximise button on such a dialog; it leaves both off toolbar
// windows only. So under Openbox a fixed dialog is announced as a toolbar, the dialog type second
// in the list. A toolbar gets no keyboard focus by itself, neither when shown nor when a box
// shown over it closes, so the dialog takes it back itself.
class OpenboxToolbarFrame final : public QObject {
public:
    using QObject::QObject;

    static bool needed() {
        xcb_connection_t* connection = x11Connection();
        if (connection == nullptr)
            return false;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        return screen != nullptr && windowManagerName(connection, screen->root) == "Openbox";
    }

protected:
    // Acts each time the dialog is shown: its window exists then but is not yet on the screen, so
    // the window manager reads the type as it maps it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Events also arrive while the dialog is being destroyed, when it is no longer a QDialog.
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog == nullptr)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            announceAsToolbar(*dialog);
            dialog->activateWindow();
            break;
        case QEvent::WindowBlocked:
            activeWhenBlocked_ = QApplication::activeWindow() == dialog;
            break;
        case QEvent::WindowUnblocked:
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
    static void announceAsToolbar(QDialog& dialog) {
        xcb_connection_t* connection = x11Connection();
        if (connection == nullptr || dialog.windowHandle() == nullptr)
            return;
        const xcb_atom_t types[] = {internAtom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                                    internAtom(connection, "_NET_WM_WINDOW_TYPE_DIALOG")};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                            static_cast<xcb_window_t>(dialog.windowHandle()->winId()),
                            internAtom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 2,
                            types);
        xcb_flush(connection);
    }

    bool activeWhenBlocked_ = false;
};

} // namespace

void makeFixedDialog(QDialog& dialog) {
    // Qt turns these flags and the caller's fixed size into the standard hints.
    dialog.setWindowFlags(fixedDialogFlags);
    if (OpenboxToolbarFrame::needed())
        dialog.installEventFilter(new OpenboxToolbarFrame(&dialog));
}
