/*
 * Owns a simulated host built from a machine description and hands out its areas as a
 * SchemePlatform, whose references hold only while this object lives.
 */
#include "SimAreas.h"

#include "sim/SimHost.h"

namespace dw {

SimAreas::SimAreas(const sim::Machine& machine) : host_(std::make_unique<sim::SimHost>(machine)) {}

SimAreas::~SimAreas() = default;

SchemePlatform SimAreas::platform() {
  return {host_->registry(), host_->files(),     host_->identity(),
          host_->session(),  host_->processes(), host_->powerProfile()};
}

Registry& SimAreas::registry() {
  return host_->registry();
}

}  // namespace dw
