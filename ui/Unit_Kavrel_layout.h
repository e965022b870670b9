#pragma once
// The stored layout of TForm_Kavrel, in the order it is read.

#include "vcl/layout.h"

#include <span>

namespace kavrel::layout {

extern const vcl::FormSpec form_Kavrel;
std::span<const vcl::ControlSpec> controls_Kavrel();

}  // namespace kavrel::layout
