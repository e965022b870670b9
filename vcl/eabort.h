#pragma once
// The silent exception: it unwinds a handler and nothing is shown.

#include "vcl/exception.h"

class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

[[noreturn]] inline void Abort() { throw EAbort(); }
