#pragma once

#include <asio.hpp>
#include <memory>
#include <string>

#include "DebugLog.h"
#include "PowerWork.h"
#include "SchemeServiceWork.h"
#include "SchemeServices.h"
#include "ServiceDay.h"
#include "platform/Host.h"
#include "srvmain.h"

namespace dw {

// The agent's service with every area it runs, assembled over one host and one message loop: the
// same objects whether the service runs alone in its process or beside others on a shared loop.
// The loop must outlive this object.
class AgentService {
 public:
  AgentService(Host& host, const std::string& program, asio::io_context& loop);
  // Ends the power work's workers before the areas they use go.
  ~AgentService();
  AgentService(const AgentService&) = delete;
  AgentService& operator=(const AgentService&) = delete;

  // The handler to run through the host's service framework.
  [[nodiscard]] TdwAgentServ& service() { return *service_; }

 private:
  const AgentPaths paths_;
  const int windowsFamily_;
  // The debug log comes first: every area below writes it, so it must go after they do.
  DebugLog log_;
  ServiceDay day_;
  SchemeServices schemes_;
  AgentPowerWork power_;
  SchemeServiceWork work_;
  std::unique_ptr<SchemeCommands> schemeCommands_;
  std::unique_ptr<TdwAgentServ> service_;
};

}  // namespace dw
