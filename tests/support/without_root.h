#pragma once
// File permissions do not hold for root, and the CI runs the suite as root. Tests of what the
// program does with an unreadable or unwritable file run their core here instead.

#include <functional>

namespace bw::test {

// Runs fn where file permissions apply and returns its result: as it is for an ordinary user,
// as root in a child process that gave root up (user and group nobody). fn must report through
// its result (checks made inside the child are lost), and anything it touches must be open to
// nobody (a TempDir is; chmod what the test makes inside it).
bool WithoutRoot(const std::function<bool()>& fn);

} // namespace bw::test
