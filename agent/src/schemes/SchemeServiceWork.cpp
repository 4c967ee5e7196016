#include "SchemeServiceWork.h"

namespace dw {

SchemeServiceWork::SchemeServiceWork(ServiceWork& others, SchemeApplier& schemes,
                                     asio::io_context& loop)
    : others_(others), schemes_(schemes), loop_(loop) {}

void SchemeServiceWork::applyCorrectScheme() {
  // Today's tasks first, then the scheme they belong to.
  others_.applyCorrectScheme();
  schemes_.ApplyCorrectScheme();
}

void SchemeServiceWork::startLogonSensor() {
  // A logon reloads today's tasks too, as every application of the day's scheme does.
  schemes_.StartLogonSensor(loop_, [this] { applyCorrectScheme(); });
  others_.startLogonSensor();
}

void SchemeServiceWork::newDay() {
  others_.newDay();
  applyCorrectScheme();
}

}  // namespace dw
