#include "management/SchemeChanges.h"

#include "management/MPManager.h"

namespace dw {

int ReconcileComputers(TMPManager& manager, const SchemeChanges& changes,
                       const std::function<void()>& afterEach) {
  int reset = 0;
  for (int i = 0; i < manager.ComputerCount(); ++i) {
    TComputer& computer = *manager.Computer(i);
    bool lostDay = false;
    for (int day = 1; day <= 7; ++day) {
      if (changes.deleted.contains(computer.DayScheme(day))) {
        computer.SetDayScheme(day, TFireBirdComputer::kNoScheme);
        lostDay = true;
      } else if (changes.changed.contains(computer.DayScheme(day))) {
        computer.SetSchemesToSend(true);
      }
    }
    if (lostDay) {
      ++reset;
      // A record that could not be written stays modified; the next save or the close writes it.
      (void)manager.Computers().Save(computer);
    }
    if (afterEach) {
      afterEach();
    }
  }
  return reset;
}

}  // namespace dw
