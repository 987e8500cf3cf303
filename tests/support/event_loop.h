#pragma once
// The Qt event loop of a test executable: serial ports hand their events to it.

#include <functional>

namespace bw::test {

// Makes the one QCoreApplication of the executable (once) and returns nothing: call it before
// a port is used.
void EnsureApp();

// Runs the event loop until pred holds or limitMs of real time pass; returns pred(). For what
// arrives from outside the process (a socket, a device, another thread).
bool WaitUntil(const std::function<bool()>& pred, int limitMs = 5000);

// Delivers everything posted to the event loop, and what that posts in turn, without waiting
// for anything from outside. After it, an in-process cause has had every effect it will have:
// the way to check that nothing happened.
void DrainPostedEvents();

// Runs the event loop for ms of real time. Only where the far end is another process and
// nothing can be waited for to prove that it stays quiet.
void Settle(int ms);

} // namespace bw::test
