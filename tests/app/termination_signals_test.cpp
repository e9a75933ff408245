#include "app/termination_signals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>
#include <gtest/gtest.h>

// The handler runs inside the signal; the program's own reaction must come later, from the
// event loop, once per signal.
TEST(TerminationSignals, EachSignalReachesTheEventLoopOnce) {
    int calls = 0;
    TerminationSignals termination([&calls]() { ++calls; });
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        const int before = calls;
        ASSERT_EQ(std::raise(signalNumber), 0);
        EXPECT_EQ(calls, before) << "nothing may run inside the signal handler";
        QElapsedTimer waited;
        waited.start();
        while (calls == before && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(calls, before + 1) << "signal " << signalNumber;
    }
}
