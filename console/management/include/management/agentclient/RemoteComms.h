#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "management/agentclient/AgentConnection.h"
#include "shared/SiteKey.h"

namespace dw {

// The largest action log the console takes from an agent: far above any real one, so that a
// block length from a hostile peer cannot make the console allocate without end.
inline constexpr std::size_t kMaxEventsBlock = 64 * 1024 * 1024;

// Agent versions that first understood a request.
inline constexpr const char* kFirstGetMacVersion = "1.1.1.1";
inline constexpr const char* kFirstEventsVersion = "3.0.1.0";

// A dotted IPv4 address such as "127.0.1.2".
[[nodiscard]] bool IsIpv4Literal(const QString& text);

// True when the agent's version is known and older than the version given.
[[nodiscard]] bool IsAgentOlderThan(const QString& agentVersion, const char* version);

// The console's side of the agent protocol: one object talks to the agent of one computer over
// one connection, opened by the first operation and kept until CloseConnection or destruction.
// Operations return false on failure and leave the reason in LastError.
class TRemoteCommsClass {
 public:
  // Names that are not address literals go through the resolver (the platform's name service);
  // it gives an empty text when the name is unknown.
  using Resolver = std::function<QString(const QString& name)>;

  // The time limits below are measured on the timers' clock.
  explicit TRemoteCommsClass(Timers& timers = SystemTimers());

  QString Host;
  quint16 Port = 5960;
  // Every wait for the agent (connecting excepted) gives up after this.
  std::chrono::milliseconds ReadTimeout{std::chrono::seconds(30)};
  std::chrono::milliseconds ConnectTimeout{3000};
  Resolver ResolveName;
  // The site keys the console holds: the current one first, then the previous one while a
  // rotation has not reached every PC. With none the console sends exactly what it always did;
  // with some, ConnectToAgent authenticates whenever the agent asks for a key.
  std::vector<SiteKey> Keys;

  [[nodiscard]] const QString& AgentVersion() const { return agentVersion_; }
  [[nodiscard]] const QString& LastError() const { return lastError_; }

  [[nodiscard]] bool ConnectToAgent();
  // Asks the connected agent whether it wants a key: "AUTH" then "VER". A key-less agent ignores
  // the first as an unknown word, so the version comes back first; an agent with a key answers
  // with a challenge, which the next Authenticate uses.
  [[nodiscard]] bool AskKeyRequired(bool& required);
  // Answers the agent's challenge with each key in turn until one is taken; false (and KeyRefused)
  // when none is.
  [[nodiscard]] bool Authenticate();
  // What the last ConnectToAgent found: whether the agent wanted a key, refused every key held,
  // and which of Keys it took (none when it took none).
  [[nodiscard]] bool KeyRequired() const { return keyRequired_; }
  [[nodiscard]] bool KeyRefused() const { return keyRefused_; }
  [[nodiscard]] std::optional<std::size_t> AcceptedKey() const { return acceptedKey_; }
  // Gives the agent a new key, sealed under the key it took on this connection.
  [[nodiscard]] bool SendNewKey(const SiteKey& next);
  // Empty for agents older than 1.1.1.1 and when the request failed.
  [[nodiscard]] QString GetMacAddress();
  [[nodiscard]] bool GetActiveScheme(QString& name, QString& description);
  [[nodiscard]] bool GetSuspendState(int& flags, bool& supportsSuspend);
  // The actions after since (days since 1899-12-30; 0 for all). status is the agent's first
  // reply line; stream is filled only on success with status "OK".
  [[nodiscard]] bool GetEvents(double since, QByteArray& stream, QString& status);
  // The awake entries (their line form) that end after since. An agent without the command
  // answers nothing to it: then true with no entries, as for an agent that has none.
  [[nodiscard]] bool GetAwake(double since, std::vector<std::string>& entries);
  [[nodiscard]] bool SendSchemes(const QString& section, const QString& description,
                                 const QStringList& lines);
  [[nodiscard]] bool SendJobs(const QStringList& lines);
  // Has the agent send the magic packets for the MAC on its own subnet ("WAKE"); false with the
  // reason when it did not, also when the agent is too old to know the command.
  [[nodiscard]] bool SendWake(const QString& macAddress);
  void CloseConnection();
  // From any thread: ends the connection and any wait on it (used when the console shuts down).
  void Cancel();

 private:
  bool sendLines(std::initializer_list<QString> lines);
  bool sendCounted(const QStringList& lines);
  bool readLine(QString& line);
  bool failWith(const QString& message);
  bool connectionFailed();
  bool readChallenge(const QString& line);

  AgentConnection connection_;
  QString agentVersion_;
  QString lastError_;
  bool keyRequired_ = false;
  bool keyRefused_ = false;
  std::optional<std::size_t> acceptedKey_;
  std::optional<AuthBytes> challenge_;  // the agent's, not yet answered
};

// The status of a PC whose agent takes none of the console's keys.
[[nodiscard]] QString KeyRefusedText();

// The date-time sent with "EVENTS": general format, up to 15 significant digits, always with a
// decimal point whatever the locale, which is the form the agent reads.
[[nodiscard]] QString EventsSinceText(double since);

}  // namespace dw
