#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

namespace dw::ui {

// The wizard's pages in the order of the page stack (the database page comes after the scan
// frequency's when the wizard is walked).
enum class WizardPage {
  Welcome,
  Enumeration,
  LocalInstall,
  ScanFrequency,
  PowerSettings,
  Database
};

// How discovery finds the network's PCs; the numbers are Config.ini's "Network Scan Style".
enum class SearchMethod { ActiveDirectory = 0, IPRange = 1, NetworkNeighbourhood = 2 };

// The four numbers of a dotted IPv4 address box; an unset one is empty.
using AddressParts = std::array<std::optional<int>, 4>;

// The numbers of the dotted text up to the first that is missing or not 0 to 255; complete
// only when all four parsed and nothing follows.
struct ParsedAddress {
  AddressParts parts;
  bool complete = false;
};
[[nodiscard]] ParsedAddress ParseDottedAddress(const QString& text);
// The 32-bit value of a box whose four numbers are set.
[[nodiscard]] std::optional<quint32> AddressValue(const AddressParts& parts);
[[nodiscard]] QString DottedText(const AddressParts& parts);

// What the wizard's moves depend on.
struct WizardState {
  WizardPage page = WizardPage::Welcome;
  bool networked = true;
  SearchMethod method = SearchMethod::ActiveDirectory;
  AddressParts from;
  AddressParts to;
  QString root;
  int localAgentStatus = 0;  // an AgentStatus
  int schemeCount = 0;
  bool onServer = false;  // the database on a Firebird server rather than this PC
  QString serverName;
  QString serverFolder;
};

// The control that takes the focus after a refused move.
enum class WizardFocus { None, From, Root, Server, ServerFolder };

// Where a Back or Next press leads. A refused Next stays on the page with an Information
// message; entering the local install page first refreshes the agent's state.
struct WizardMove {
  WizardPage page = WizardPage::Welcome;
  QString message;
  WizardFocus focus = WizardFocus::None;
  bool finish = false;
  bool refreshAgent = false;

  friend bool operator==(const WizardMove&, const WizardMove&) = default;
};

[[nodiscard]] WizardMove NextMove(const WizardState& state);
[[nodiscard]] WizardMove BackMove(const WizardState& state);
[[nodiscard]] bool NextEnabled(const WizardState& state);
[[nodiscard]] bool BackEnabled(const WizardState& state);

}  // namespace dw::ui
