#include "KeyCommands.h"

#include "Output.h"
#include "management/agentclient/RemoteComms.h"
#include "management/agentclient/SiteKeyFile.h"
#include "management/manager/WorkManager.h"

namespace dw::dwctl {

namespace {

using cli::Args;
using cli::Failure;

// Gives one PC the site's current key; true when the PC needs nothing more (it has the key, or
// wants none).
bool passOnKey(const ConsoleEnvironment& environment, TComputer& computer, const SiteKeys& keys,
               std::ostream& out) {
  auto comms = clientOf(environment, computer.ConnectionAddress());
  comms->Keys = keys.all();
  const std::string name = text(computer.ComputerName());
  if (!comms->ConnectToAgent()) {
    out << name << ": not reached (" << text(comms->LastError()) << ")\n";
    return false;
  }
  if (!comms->KeyRequired() || *comms->AcceptedKey() == 0) {
    out << name << (comms->KeyRequired() ? ": has the new key\n" : ": wants no key\n");
    return true;
  }
  if (!comms->SendNewKey(keys.current)) {
    out << name << ": kept its key (" << text(comms->LastError()) << ")\n";
    return false;
  }
  out << name << ": new key sent\n";
  return true;
}

// key show: the site's key, made on first use. key rotate: a new key for every computer of the
// console, sent under the old one; PCs not reached keep the old key, which the console keeps too
// until a later rotate has reached them all.
int keyCommand(ManagedConsole& console, const Args& a, std::ostream& out) {
  const ConsoleEnvironment& environment = console.manager().Environment();
  const QString folder = environment.dataFolder;
  const bool made = !HasSiteKeyFile(folder);
  auto keys = SiteKeysOnFirstUse(folder);
  if (!keys) {
    throw Failure("cannot read or make the site key file " + text(folder + kSiteKeyFile));
  }
  if (a.words[0] == "show") {
    out << "Site key:      " << ToHex(keys->current) << "\n"
        << "Key file:      " << text(folder + kSiteKeyFile) << (made ? " (made now)" : "") << "\n";
    if (keys->previous) {
      out << "Rotating:      " << keys->pending.size() << " PCs still have the previous key ("
          << text(keys->pending.join(QStringLiteral(", "))) << ")\n";
    }
    return 0;
  }
  if (a.words[0] != "rotate") {
    throw Failure("key show|rotate, not " + a.words[0]);
  }
  if (made) {
    out << "Made the site key; installations now give it to the agents\n";
    return 0;
  }
  if (!keys->previous) {
    keys->previous = keys->current;
    keys->current = RandomSiteKey();
    keys->pending.clear();
    for (TComputer* computer : console.computers({})) {
      keys->pending << computer->ComputerName();
    }
  } else {
    out << "Continuing the rotation begun earlier\n";
  }
  // Saved before any agent has the new key, so that the console never loses a key an agent holds.
  const auto save = [&] {
    if (!SaveSiteKeys(folder, *keys)) {
      throw Failure("cannot write the site key file " + text(folder + kSiteKeyFile));
    }
  };
  save();
  for (const QString& name : QStringList(keys->pending)) {
    TComputer* computer = console.manager().Registry().FindComputer(name);
    if (!computer || passOnKey(environment, *computer, *keys, out)) {
      keys->pending.removeAll(name);
      save();
    }
  }
  if (!keys->pending.isEmpty()) {
    out << keys->pending.size() << " PCs still have the previous key; run key rotate again "
        << "once they are on\n";
    return 1;
  }
  keys->previous.reset();
  save();
  out << "Every PC has the new key\n";
  return 0;
}

}  // namespace

std::vector<cli::Command> keyCommands(Session& session) {
  return {
      {"key",
       1,
       1,
       "key show|rotate           the site key: show it (made on first use), or give every\n"
       "                                  computer a new one",
       {},
       {},
       on(session, keyCommand)},
  };
}

}  // namespace dw::dwctl
