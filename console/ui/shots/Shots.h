#pragma once

#include <QDir>
#include <QString>
#include <functional>

class QWidget;

namespace dw::shots {

// Where the renderer saves pictures, and how.
class ShotContext {
 public:
  explicit ShotContext(QDir folder) : folder_(std::move(folder)) {}

  // Shows the window, lets its layout and painting settle, and saves it as NAME.png.
  void save(QWidget& window, const QString& name);
  // Saves what the screen shows around a window and its popups (a context menu, a combo list),
  // which a window's own picture leaves out.
  void saveScreenAround(QWidget& window, const QString& name);

 private:
  QDir folder_;
};

// Each window's file registers the function that renders its pictures.
struct ShotRegistrar {
  ShotRegistrar(const char* group, std::function<void(ShotContext&)> render);
};

}  // namespace dw::shots
