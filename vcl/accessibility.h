#pragma once
// Tells Qt's accessibility how to describe the layer's own controls to assistive tools.

namespace vcl {

// Once per process, before the first control is asked about; asking twice does no harm.
void InstallAccessibility();

}  // namespace vcl
