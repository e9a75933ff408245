#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Leaves a Unix socket at the path: a name that exists but that no one, the superuser included,
// can open as a file.
inline void makeSocketFile(const std::filesystem::path& path) {
    const std::string name = path.string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(name.size(), sizeof address.sun_path) << name;
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(socketFd, 0);
    const int bound = ::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(socketFd);
    ASSERT_EQ(bound, 0) << name;
}
