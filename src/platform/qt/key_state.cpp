/*
 * Reads the key's state from a fresh keymap query to the X server. Without an X connection, or
 * with a keycode of 0 or above 255, it answers false.
 */
#include "platform/qt/key_state.h"

#include "platform/qt/x11_connection.h"

#include <QKeyEvent>
#include <xcb/xcb.h>

bool isReleasedKeyStillDown(const QKeyEvent& release) {
    xcb_connection_t* connection = x11Connection();
    const quint32 keycode = release.nativeScanCode();
    if (connection == nullptr || keycode == 0 || keycode > 255)
        return false;
    const X11Reply<xcb_query_keymap_reply_t> keymap(
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr));
    // The keymap holds one bit per keycode, so keycode 38 is bit 6 of byte 4.
    return keymap && (keymap->keys[keycode / 8] & (1u << (keycode % 8))) != 0;
}
