/*
 * Speaks the agent's line-based text protocol over the one connection held in connection_, turning
 * each console request into lines sent and replies read. ConnectToAgent opens the connection when
 * none is open and reads a three-line greeting whose second line gives agentVersion_. When Keys is
 * not empty it then asks whether a key is needed and answers the agent's challenges. Every request
 * method calls it first, so an open session is reused. Failures go through failWith, which stores
 * lastError_ and returns false so checks chain with ||. Several commands carry a trailing VER, so
 * an agent lacking the command is recognised by its version line arriving first.
 */
#include "management/agentclient/RemoteComms.h"

#include <QCoreApplication>
#include <asio/ip/address_v4.hpp>
#include <charconv>
#include <cmath>
#include <utility>

#include "shared/VersionText.h"

namespace dw {

namespace {

QString tr(const char* text) {
  return QCoreApplication::translate("TRemoteCommsClass", text);
}

// The protocol's text is 8-bit.
std::string bytesOf(const QString& text) {
  return text.toLatin1().toStdString();
}
QString textOf(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

bool IsIpv4Literal(const QString& text) {
  std::error_code ec;
  (void)asio::ip::make_address_v4(bytesOf(text), ec);
  return !ec;
}

// An empty version means none is known, and it never counts as older. Otherwise the result is true
// when CompareVersions, given the threshold first, answers 1.
bool IsAgentOlderThan(const QString& agentVersion, const char* version) {
  return !agentVersion.isEmpty() && CompareVersions(version, bytesOf(agentVersion)) == 1;
}

// Formats the time stamp in general notation with up to 15 significant digits: 1234.5 gives
// "1234.5" and 1e20 gives "1e+20". NaN and infinities are sent as 0, and a failed conversion also
// yields "0".
QString EventsSinceText(double since) {
  if (!std::isfinite(since)) {
    since = 0;
  }
  char text[32];
  const auto [end, ec] =
      std::to_chars(text, text + sizeof text, since, std::chars_format::general, 15);
  return ec == std::errc() ? QString::fromLatin1(text, end - text) : QStringLiteral("0");
}

TRemoteCommsClass::TRemoteCommsClass(Timers& timers)
    : connection_(FrameLimits{kMaxProtocolLine, kMaxEventsBlock}, timers) {}

bool TRemoteCommsClass::failWith(const QString& message) {
  lastError_ = message;
  return false;
}

bool TRemoteCommsClass::connectionFailed() {
  return failWith(QString::fromStdString(connection_.error()));
}

// Returns at once while connected, so the greeting and key exchange run once per connection, not
// once per request.
bool TRemoteCommsClass::ConnectToAgent() {
  if (connection_.connected()) {
    return true;
  }
  QString address = Host;
  // Host is used as given only when it is IPv4 text. Anything else goes through the ResolveName
  // callback, and a missing callback or an empty answer fails as host not found.
  if (!IsIpv4Literal(Host)) {
    address = ResolveName ? ResolveName(Host) : QString();
    if (address.isEmpty()) {
      return failWith(tr("Cannot establish connection (%1)").arg(tr("Host not found: ") + Host));
    }
  }
  connection_.setReadTimeout(ReadTimeout);
  if (!connection_.connect(bytesOf(address), Port, ConnectTimeout)) {
    return failWith(
        tr("Cannot establish connection (%1)").arg(QString::fromStdString(connection_.error())));
  }
  // The greeting is exactly three lines, and all of them must be read, or the next reply would be
  // taken from it.
  QString greeting[3];
  for (auto& line : greeting) {
    if (!readLine(line)) {
      return false;
    }
  }
  const QString prefix = QStringLiteral("Version: ");
  // "Version: 2.1.0" gives "2.1.0"; a second line without the prefix is taken whole. Later replies
  // are compared with this text to spot the VER answer.
  agentVersion_ = greeting[1].contains(prefix) ? greeting[1].mid(prefix.size()) : greeting[1];
  keyRequired_ = keyRefused_ = false;
  acceptedKey_.reset();
  challenge_.reset();
  // With no keys configured the exchange is skipped; GetMacAddress treats a kAuthRequired line as
  // the agent refusing such a console.
  if (Keys.empty()) {
    return true;
  }
  bool required = false;
  if (!AskKeyRequired(required)) {
    // Closing makes the next ConnectToAgent start over from the greeting instead of reusing a
    // half-authenticated session.
    connection_.close();
    return false;
  }
  if (required && !Authenticate()) {
    connection_.close();
    return false;
  }
  return true;
}

QString KeyRefusedText() {
  return tr("Agent refuses this console's key");
}

// The line must start with kAuthChallenge and a space. The rest is decoded from hex, and text that
// does not decode leaves challenge_ empty.
bool TRemoteCommsClass::readChallenge(const QString& line) {
  const QString prefix = QString::fromLatin1(kAuthChallenge) + QLatin1Char(' ');
  challenge_ =
      line.startsWith(prefix) ? AuthBytesFromHex(bytesOf(line.mid(prefix.size()))) : std::nullopt;
  return challenge_.has_value();
}

// Sends the auth command with VER behind it and sorts the first reply. kAuthRefused means locked
// out, and a challenge means a key is needed. A line equal to agentVersion_ means only VER was
// answered and no key is needed. Any other line fails.
bool TRemoteCommsClass::AskKeyRequired(bool& required) {
  required = false;
  QString first;
  if (!sendLines({QString::fromLatin1(kAuthCommand), QStringLiteral("VER")}) || !readLine(first)) {
    return false;
  }
  if (first == QString::fromLatin1(kAuthRefused)) {
    // The agent has locked this address out after wrong answers, and closes the connection.
    required = keyRequired_ = keyRefused_ = true;
    return failWith(KeyRefusedText());
  }
  if (!readChallenge(first)) {
    return first == agentVersion_ ||
           failWith(tr("Unexpected reply to %1: %2").arg(QString::fromLatin1(kAuthCommand), first));
  }
  // The challenge stays in challenge_ for Authenticate, and the VER answer still waiting behind it
  // is read off here.
  required = keyRequired_ = true;
  QString version;
  return readLine(version);
}

// Tries Keys in order. The first pass answers the challenge AskKeyRequired kept, and each later
// pass asks for a fresh one with the bare auth command. std::exchange empties challenge_, so no
// challenge is answered twice. With two keys, the first refused and the second accepted,
// acceptedKey_ becomes 1. Transport failures return false with the connection's error. Running out
// of keys, or a reply that is no challenge, marks the key refused.
bool TRemoteCommsClass::Authenticate() {
  for (std::size_t i = 0; i < Keys.size(); ++i) {
    QString reply;
    if (!challenge_ && (!sendLines({QString::fromLatin1(kAuthCommand)}) || !readLine(reply))) {
      return false;
    }
    if (!challenge_ && !readChallenge(reply)) {
      break;
    }
    const auto answer = AnswerChallenge(Keys[i], *std::exchange(challenge_, std::nullopt));
    if (!sendLines({QString::fromLatin1(kAuthCommand) + QLatin1Char(' ') +
                    QString::fromStdString(ToHex(answer))}) ||
        !readLine(reply)) {
      return false;
    }
    if (reply == QString::fromLatin1(kAuthAccepted)) {
      acceptedKey_ = i;
      return true;
    }
  }
  keyRefused_ = true;
  return failWith(KeyRefusedText());
}

// Works only after a key was accepted on this connection. The next key is sealed with that key and
// sent, and any reply other than kAuthKeyStored becomes the error text.
bool TRemoteCommsClass::SendNewKey(const SiteKey& next) {
  if (!acceptedKey_) {
    return failWith(tr("Not authenticated"));
  }
  QString reply;
  if (!sendLines({QString::fromLatin1(kAuthNewKey) + QLatin1Char(' ') +
                  QString::fromStdString(SealKey(Keys[*acceptedKey_], next))}) ||
      !readLine(reply)) {
    return false;
  }
  return reply == QString::fromLatin1(kAuthKeyStored) || failWith(reply);
}

bool TRemoteCommsClass::readLine(QString& line) {
  std::string bytes;
  if (!connection_.readLine(bytes)) {
    return connectionFailed();
  }
  line = textOf(bytes);
  return true;
}

bool TRemoteCommsClass::sendLines(std::initializer_list<QString> lines) {
  std::string out;
  for (const auto& line : lines) {
    AppendLine(out, bytesOf(line));
  }
  return connection_.send(out) || connectionFailed();
}

bool TRemoteCommsClass::sendCounted(const QStringList& lines) {
  std::vector<std::string> bytes;
  bytes.reserve(static_cast<std::size_t>(lines.size()));
  for (const auto& line : lines) {
    bytes.push_back(bytesOf(line));
  }
  std::string out;
  AppendLineBlock(out, bytes);
  return connection_.send(out) || connectionFailed();
}

// A first reply equal to the version means the agent skipped WAKE. Otherwise the VER answer is
// read off even when WAKE failed, keeping replies in step. Only "OK" counts as success, and any
// other reply becomes the error text.
bool TRemoteCommsClass::SendWake(const QString& macAddress) {
  // "VER" behind it: an agent without the command answers nothing to it, and then the version.
  QString reply;
  if (!ConnectToAgent() ||
      !sendLines({QStringLiteral("WAKE ") + macAddress, QStringLiteral("VER")}) ||
      !readLine(reply)) {
    return false;
  }
  if (reply == agentVersion_) {
    return failWith(tr("The agent (version %1) cannot relay wakes").arg(agentVersion_));
  }
  QString version;
  if (!readLine(version)) {
    return false;
  }
  return reply == QStringLiteral("OK") || failWith(reply);
}

// Returns an empty string on failure. Agents older than kFirstGetMacVersion are not asked and set
// no error.
QString TRemoteCommsClass::GetMacAddress() {
  QString mac;
  if (!ConnectToAgent() || IsAgentOlderThan(agentVersion_, kFirstGetMacVersion)) {
    return mac;
  }
  if (sendLines({QStringLiteral("GETMAC")})) {
    (void)readLine(mac);
  }
  // An agent that wants a key refuses a console without one: that line is no address.
  if (mac == QString::fromLatin1(kAuthRequired)) {
    failWith(mac);
    mac.clear();
  }
  return mac;
}

bool TRemoteCommsClass::GetActiveScheme(QString& name, QString& description) {
  name.clear();
  description.clear();
  QString readName;
  QString readDescription;
  if (!ConnectToAgent() || !sendLines({QStringLiteral("GETACTIVESCHEME")}) || !readLine(readName) ||
      !readLine(readDescription)) {
    return false;
  }
  const QString none = QStringLiteral("None");
  if (readName == none && readDescription == none) {
    readName = readDescription = tr("None");
  }
  name = readName;
  description = readDescription;
  return true;
}

// Defaults are set before any reply, so a failed read leaves flags at 0 and supportsSuspend true,
// unless the first line already arrived. The first line is trimmed and read as an integer: " 5 "
// gives 5 and "abc" gives 0. The second line must be exactly "1" for suspend to count as
// supported.
bool TRemoteCommsClass::GetSuspendState(int& flags, bool& supportsSuspend) {
  flags = 0;
  supportsSuspend = true;
  QString flagsLine;
  QString supportsLine;
  if (!ConnectToAgent() || !sendLines({QStringLiteral("SUSPENDSTATE")}) || !readLine(flagsLine)) {
    return false;
  }
  bool numeric = false;
  const int value = flagsLine.trimmed().toInt(&numeric);
  flags = numeric ? value : 0;
  if (!readLine(supportsLine)) {
    return false;
  }
  supportsSuspend = supportsLine == QStringLiteral("1");
  return true;
}

// Agents older than kFirstEventsVersion are not asked and set no error. "NONE" succeeds with an
// empty stream. Any other status except "OK" returns false and is left in status for the caller.
bool TRemoteCommsClass::GetEvents(double since, QByteArray& stream, QString& status) {
  status.clear();
  stream.clear();
  if (!ConnectToAgent()) {
    return false;
  }
  if (IsAgentOlderThan(agentVersion_, kFirstEventsVersion)) {
    return false;
  }
  if (!sendLines({QStringLiteral("EVENTS"), EventsSinceText(since)}) || !readLine(status)) {
    return false;
  }
  if (status == QStringLiteral("NONE")) {
    return true;
  }
  if (status != QStringLiteral("OK")) {
    return false;
  }
  // The block is kept only when it arrived whole and the agent confirmed it: never half a log.
  std::string block;
  if (!connection_.readByteBlock(block)) {
    return connectionFailed();
  }
  QString closing;
  if (!readLine(closing)) {
    return false;
  }
  if (closing != QStringLiteral("OK")) {
    return failWith(closing);
  }
  stream = QByteArray(block.data(), static_cast<qsizetype>(block.size()));
  return true;
}

// The time stamp rides on the AWAKE line itself, with VER behind it. A first reply equal to the
// version means the agent lacks AWAKE, and the call succeeds with no entries. "OK" brings a line
// block and a closing "OK", while "NONE" brings nothing. Either way the VER answer is read off
// before entries is replaced, so entries changes only on full success.
bool TRemoteCommsClass::GetAwake(double since, std::vector<std::string>& entries) {
  entries.clear();
  // "VER" behind it: an agent without the command answers nothing to it, and then the version.
  QString status;
  if (!ConnectToAgent() ||
      !sendLines({QStringLiteral("AWAKE ") + EventsSinceText(since), QStringLiteral("VER")}) ||
      !readLine(status)) {
    return false;
  }
  if (status == agentVersion_) {
    return true;
  }
  std::vector<std::string> lines;
  if (status == QStringLiteral("OK")) {
    QString closing;
    if (!connection_.readLineBlock(lines)) {
      return connectionFailed();
    }
    if (!readLine(closing)) {
      return false;
    }
    if (closing != QStringLiteral("OK")) {
      return failWith(closing);
    }
  } else if (status != QStringLiteral("NONE")) {
    return failWith(status);
  }
  QString version;
  if (!readLine(version)) {
    return false;
  }
  entries = std::move(lines);
  return true;
}

// Takes two round trips: the lines are stored with CONFIGSCHEME, and ACTIVATESCHEME is sent for
// the same section only after an "OK". Each failing reply is wrapped in its own message.
bool TRemoteCommsClass::SendSchemes(const QString& section, const QString& description,
                                    const QStringList& lines) {
  QString reply;
  if (!ConnectToAgent() || !sendLines({QStringLiteral("CONFIGSCHEME"), section, description}) ||
      !sendCounted(lines) || !readLine(reply)) {
    return false;
  }
  if (reply != QStringLiteral("OK")) {
    return failWith(tr("Failed Setting Scheme: %1").arg(reply));
  }
  if (!sendLines({QStringLiteral("ACTIVATESCHEME"), section}) || !readLine(reply)) {
    return false;
  }
  if (reply != QStringLiteral("OK")) {
    return failWith(tr("Failed Activating Scheme: %1").arg(reply));
  }
  return true;
}

bool TRemoteCommsClass::SendJobs(const QStringList& lines) {
  QString reply;
  if (!ConnectToAgent() || !sendLines({QStringLiteral("CONFIGJOBS")}) || !sendCounted(lines) ||
      !readLine(reply)) {
    return false;
  }
  if (reply != QStringLiteral("OK")) {
    return failWith(tr("Failed Setting Jobs: %1").arg(reply));
  }
  return true;
}

void TRemoteCommsClass::CloseConnection() {
  connection_.close();
}

void TRemoteCommsClass::Cancel() {
  connection_.cancel();
}

}  // namespace dw
