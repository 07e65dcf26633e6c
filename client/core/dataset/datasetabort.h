#pragma once
// Thrown by an event handler (before-post above all) to stop the operation without a message; it reaches the
// caller of the operation, which stops too, and the event loop drops it silently.
#include <exception>

class DatasetAbort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};
