#pragma once

#include <QString>

class QFrame;
class QHBoxLayout;
class QLabel;
class QSpinBox;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

// The pieces the wizard's pages are built from.
namespace dw::ui::wizard {

inline constexpr const char* kProductPicture = ":/icons/dozewell.svg";

// The welcome page's picture down its left side.
[[nodiscard]] QWidget* welcomePicture(QWidget* parent);
[[nodiscard]] QLabel* wrappedLabel(const QString& text, QWidget* parent);
// A choice's explanation, set in under its radio button.
[[nodiscard]] QLabel* explanation(const QString& text, QWidget* parent);
[[nodiscard]] QFrame* separator(QWidget* parent);
// A new page of the stack under a white heading band with the product picture; its content goes
// into the layout given back.
[[nodiscard]] QVBoxLayout* headedPage(QStackedWidget& pages, const QString& heading,
                                      const QString& text);
// A port number box: 1 to 65535, five digits at most.
[[nodiscard]] QSpinBox* portBox(const QString& name, QWidget* parent);
// A caption and its control side by side, held to the left.
[[nodiscard]] QHBoxLayout* captioned(const QString& caption, QWidget* control, QWidget* parent);

}  // namespace dw::ui::wizard
