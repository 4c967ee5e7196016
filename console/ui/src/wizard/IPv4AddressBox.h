#pragma once

#include <QFrame>
#include <array>

#include "wizard/WizardRules.h"

class QLineEdit;

namespace dw::ui {

// An IPv4 address typed as four numbers of 0 to 255 between fixed dots; "." or a third digit moves
// on to the next number.
class IPv4AddressBox : public QFrame {
  Q_OBJECT

 public:
  explicit IPv4AddressBox(QWidget* parent = nullptr);

  [[nodiscard]] AddressParts Parts() const;
  void SetParts(const AddressParts& parts);
  [[nodiscard]] QLineEdit* Field(int index) const { return fields_.at(index); }

 signals:
  // The user changed a number.
  void Edited();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void focusField(int index);

  std::array<QLineEdit*, 4> fields_{};
};

}  // namespace dw::ui
