#pragma once

#include "ui/main/ConsoleWindows.h"

namespace dw {
class Host;
}

namespace dw::ui {

// The program's windows, joined to the main window: the scheme editor and selection, the PC
// history, discovery, the reports and conversion rates, the setup wizard and the single-PC page.
[[nodiscard]] ConsoleWindows MakeConsoleWindows(Host& host);

}  // namespace dw::ui
