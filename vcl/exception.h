#pragma once
// The root of the exceptions the application object knows how to show.

#include <stdexcept>

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
