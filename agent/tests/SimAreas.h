#pragma once

#include <memory>

#include "SchemePlatform.h"
#include "sim/Machine.h"

namespace dw::sim {
class SimHost;
}

namespace dw {

// The areas of a simulated machine, for tests that also use the shared date-time header (whose
// LocalTime the platform's clock header would clash with).
class SimAreas {
 public:
  explicit SimAreas(const sim::Machine& machine);
  ~SimAreas();

  [[nodiscard]] SchemePlatform platform();
  [[nodiscard]] Registry& registry();

 private:
  std::unique_ptr<sim::SimHost> host_;
};

}  // namespace dw
