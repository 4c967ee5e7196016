/*
 * Builds the pieces the wizard's pages are made from: a white heading band with the product
 * picture above each page of the stack, the welcome page's painted side picture, and small
 * factories for wrapped labels, separators, port boxes and captioned rows. headedPage adds a page
 * to the stack and returns the layout its content goes into. captioned returns a layout with no
 * parent, so the caller must add it to one; the other helpers return widgets parented to the
 * widget given. Both picture widgets render the same SVG resource on every paint.
 */
#include "wizard/WizardPageParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSpinBox>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace dw::ui::wizard {

namespace {

// The product picture of the pages' heading band: the mark and the product's name.
class ProductImageFrame : public QWidget {
 public:
  // At a fixed 174 by 48, the mark is drawn 44 by 44 at y 2, which centres it in the height, and
  // the name runs from x 50 to the right edge.
  explicit ProductImageFrame(QWidget* parent) : QWidget(parent) { setFixedSize(174, 48); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer(QString::fromLatin1(kProductPicture)).render(&painter, QRectF(0, 2, 44, 44));
    QFont font = painter.font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x1d, 0x35, 0x57));
    painter.drawText(QRect(50, 0, width() - 50, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("Dozewell"));
  }
};

class WelcomePicture : public QWidget {
 public:
  explicit WelcomePicture(QWidget* parent) : QWidget(parent) { setFixedWidth(164); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(0x1d, 0x35, 0x57));
    sky.setColorAt(1, QColor(0x45, 0x7b, 0x9d));
    painter.fillRect(rect(), sky);
    // Centres a 112 square picture 40 down from the top; at the fixed width of 164 it starts at x
    // = 26.
    QSvgRenderer(QString::fromLatin1(kProductPicture))
        .render(&painter, QRectF((width() - 112) / 2.0, 40, 112, 112));
  }
};

QWidget* headingBand(const QString& heading, const QString& text, QWidget* parent) {
  auto* band = new QFrame(parent);
  band->setAutoFillBackground(true);
  QPalette palette = band->palette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::WindowText, Qt::black);
  band->setPalette(palette);
  auto* layout = new QHBoxLayout(band);
  layout->setContentsMargins(16, 8, 8, 8);
  auto* texts = new QVBoxLayout;
  auto* title = new QLabel(heading, band);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  texts->addWidget(title);
  QLabel* subtitle = wrappedLabel(text, band);
  subtitle->setIndent(16);
  texts->addWidget(subtitle);
  // The texts get stretch 1 so the product picture stays at the right edge, held to the top.
  layout->addLayout(texts, 1);
  layout->addWidget(new ProductImageFrame(band), 0, Qt::AlignTop);
  return band;
}

}  // namespace

QWidget* welcomePicture(QWidget* parent) {
  return new WelcomePicture(parent);
}

QLabel* wrappedLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

QLabel* explanation(const QString& text, QWidget* parent) {
  QLabel* label = wrappedLabel(text, parent);
  label->setIndent(22);
  return label;
}

QFrame* separator(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

QVBoxLayout* headedPage(QStackedWidget& pages, const QString& heading, const QString& text) {
  auto* page = new QWidget(&pages);
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(headingBand(heading, text, page));
  outer->addWidget(separator(page));
  auto* content = new QVBoxLayout;
  content->setContentsMargins(24, 12, 24, 8);
  // Stretch 1 gives the content all the height left under the band and the line. The returned
  // layout belongs to page through outer.
  outer->addLayout(content, 1);
  pages.addWidget(page);
  return content;
}

QSpinBox* portBox(const QString& name, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(name);
  box->setRange(1, 0xFFFF);
  box->setButtonSymbols(QAbstractSpinBox::NoButtons);
  // The width is six zeros plus 12 pixels, wider than the five digits of 65535.
  box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
  return box;
}

QHBoxLayout* captioned(const QString& caption, QWidget* control, QWidget* parent) {
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(caption, parent);
  // The buddy lets a mnemonic in the caption move the focus to the control.
  label->setBuddy(control);
  row->addWidget(label);
  row->addWidget(control);
  row->addStretch();
  return row;
}

}  // namespace dw::ui::wizard
