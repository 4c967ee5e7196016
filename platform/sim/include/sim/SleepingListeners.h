#pragma once

#include <string_view>

namespace dw::sim {

// A sleeping machine is off the network, yet a frozen program's listening socket would still
// have its connections completed by this host's kernel. So, while the machine sleeps, each
// listening TCP socket of the calling process on the machine's address (or on every address)
// carries a filter that drops whatever arrives: a connection attempt goes unanswered, as one to
// a sleeping PC does, and succeeds again (at the client's next try) once the filter is off.
// Connections made before stay as they are. Gives the number of sockets changed.
int setListenersAsleep(std::string_view machineAddress, bool asleep);

}  // namespace dw::sim
