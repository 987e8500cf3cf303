#pragma once
// The serial-number counter: the scheme file holds the next number, and each chip reserves its
// number before it is programmed. A reservation rewrites the file atomically (written to a
// temporary file, flushed to disk, renamed) under an exclusive lock, so no number is ever given
// twice: not to two boards of one process, not to two processes, not after a crash or a kill.
// A chip that fails keeps its number; the number is never given again.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "production/serial_scheme.h"

namespace bw {

class SerialCounter {
  public:
    explicit SerialCounter(std::string path);

    const std::string& Path() const { return path_; }

    // Reads the scheme (and the next number) from the file; an error text when it cannot.
    std::variant<SerialScheme, std::string> Read() const;

    // Takes the next number and stores next + step, durably, before returning it. An error text
    // when the file cannot be read, locked or written (nothing is reserved then).
    std::variant<std::uint64_t, std::string> Reserve();

    // Replaces the scheme (and the next number) under the same lock, durably; an error text when
    // it cannot be written (the file then stays as it was).
    std::optional<std::string> Store(const SerialScheme& scheme);

  private:
    std::string path_;
};

} // namespace bw
