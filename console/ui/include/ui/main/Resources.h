#pragma once

namespace dw::ui {

// Registers the window's pictures; a static library's resources are not registered by linking
// alone. Cheap to call again.
void InitResources();

}  // namespace dw::ui
