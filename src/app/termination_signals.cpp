/*
 * Runs the given call on the event loop for SIGTERM, SIGHUP and SIGINT through a socket pair. The
 * handler writes the signal number as one byte to one end, and a QSocketNotifier on the other end
 * wakes readSignal. The constructor installs the handlers only once the pair and notifier exist.
 * The destructor restores the default actions before closing the sockets, so no handler writes to
 * a closed descriptor.
 */
#include "app/termination_signals.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A signal handler may only write to a descriptor; the event loop reads the other end.
int signalSockets[2] = {-1, -1};

extern "C" void writeSignalByte(int signalNumber) {
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
}

constexpr int handledSignals[] = {SIGTERM, SIGHUP, SIGINT};

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    // If the pair cannot be made, no handler is installed and the signals keep their default
    // actions.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0)
        return;
    ::fcntl(signalSockets[0], F_SETFL, O_NONBLOCK);
    notifier_ = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    struct sigaction action {};
    action.sa_handler = writeSignalByte;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls the signal interrupts carry on instead of failing.
    action.sa_flags = SA_RESTART;
    for (int signalNumber : handledSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    for (int signalNumber : handledSignals)
        ::signal(signalNumber, SIG_DFL);
    delete notifier_;
    for (int& socket : signalSockets) {
        if (socket >= 0)
            ::close(socket);
        socket = -1;
    }
}

void TerminationSignals::readSignal() {
    char byte = 0;
    // One byte is taken per activation, and onSignal_ runs once for it.
    while (::read(signalSockets[1], &byte, 1) == 1) {
        onSignal_();
        break;
    }
}
