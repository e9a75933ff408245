#pragma once

#include <cstdlib>
#include <memory>

struct xcb_connection_t;

// The X server connection of the running program; nullptr on any other platform (the offscreen
// one in tests included).
xcb_connection_t* x11Connection();

// A reply from the X server, which the caller frees.
struct X11ReplyDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using X11Reply = std::unique_ptr<T, X11ReplyDeleter>;
