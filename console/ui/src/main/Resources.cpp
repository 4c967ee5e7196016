#include "ui/main/Resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be called outside any namespace.
static void initConsoleResources() {
  Q_INIT_RESOURCE(dozewell);
  Q_INIT_RESOURCE(overview);
}

namespace dw::ui {

void InitResources() {
  static const bool done = (initConsoleResources(), true);
  (void)done;
}

}  // namespace dw::ui
