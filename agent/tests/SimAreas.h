#pragma once

#include <memory>

#include "SchemePlatform.h"
#include "sim/Machine.h"

namespace dw::sim {
class SimHost;
}

namespace dw {

// The areas of a simulated machine that the scheme services take, behind a host the test owns.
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
