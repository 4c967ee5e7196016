/*
 * Shows an IPv4 address as four frameless line edits joined by dot labels inside one sunken frame.
 * A shared validator limits each field to a number from 0 to 255. Parts and SetParts convert
 * between the fields and optional numbers, where an empty field means an unset number. Typing a
 * third digit or a "." moves the focus to the next field with its text selected, and each user
 * edit emits Edited.
 */
#include "wizard/IPv4AddressBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace dw::ui {

namespace {

constexpr int kDigits = 3;

}  // namespace

IPv4AddressBox::IPv4AddressBox(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 1, 2, 1);
  layout->setSpacing(0);
  auto* validator = new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[0-9]?[0-9]")), this);
  const int fieldWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000"));
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      auto* dot = new QLabel(QStringLiteral("."), this);
      dot->setBackgroundRole(QPalette::Base);
      layout->addWidget(dot);
    }
    auto* field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("part%1").arg(i));
    field->setFrame(false);
    field->setMaxLength(kDigits);
    field->setValidator(validator);
    field->setAlignment(Qt::AlignCenter);
    field->setFixedWidth(fieldWidth);
    field->installEventFilter(this);
    // textEdited fires only when the user types, so SetParts neither emits Edited nor moves the
    // focus; in the last field i + 1 is 4, which focusField ignores.
    connect(field, &QLineEdit::textEdited, this, [this, i](const QString& text) {
      if (text.size() == kDigits) {
        focusField(i + 1);
      }
      emit Edited();
    });
    layout->addWidget(field);
    fields_[i] = field;
  }
  layout->addStretch();
  setFocusProxy(fields_[0]);
}

AddressParts IPv4AddressBox::Parts() const {
  AddressParts parts;
  for (int i = 0; i < 4; ++i) {
    if (!fields_[i]->text().isEmpty()) {
      parts[i] = fields_[i]->text().toInt();
    }
  }
  return parts;
}

void IPv4AddressBox::SetParts(const AddressParts& parts) {
  for (int i = 0; i < 4; ++i) {
    fields_[i]->setText(parts[i] ? QString::number(*parts[i]) : QString());
  }
}

bool IPv4AddressBox::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->text() == QLatin1String(".")) {
    for (int i = 0; i < 3; ++i) {
      if (watched == fields_[i] && !fields_[i]->text().isEmpty()) {
        focusField(i + 1);
      }
    }
    // The dot is swallowed even when the field is empty or is the last one, so it never reaches
    // the text.
    return true;
  }
  return QFrame::eventFilter(watched, event);
}

void IPv4AddressBox::focusField(int index) {
  if (index < 4) {
    fields_[index]->setFocus();
    fields_[index]->selectAll();
  }
}

}  // namespace dw::ui
