/*
 * Reads and writes the console's ini settings. The kOptions table maps each section and key to a
 * TRODavoSettings member through a member pointer, and std::visit chooses the read, write, display
 * or parse step by the member's type. The domain password is stored enciphered by PasswordCipher:
 * Blowfish in CBC mode with a random 8-byte IV and padding, written as uppercase hex of the IV
 * followed by the ciphertext. The file also handles conversion rates, window placement clamped to
 * the screen, one-time messages, and data-folder creation checked by a write probe. Each writer
 * loads the current file, sets its own keys and saves the file back.
 */
#include "store/ConsoleSettings.h"

#include <gcrypt.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <limits>
#include <variant>

#include "shared/IniFile.h"
#include "shared/SiteKey.h"
#include "store/StoreText.h"

namespace dw {

namespace {

// Blowfish's block size in bytes; both the IV and the padding use it.
constexpr std::size_t kBlock = 8;

std::filesystem::path pathOf(const QString& fileName) {
  return std::filesystem::path(fileName.toStdString());
}

// The load result is ignored: a missing or unreadable file gives an empty ini, so every read falls
// back to its default.
IniFile loadIni(const QString& fileName) {
  IniFile ini;
  (void)ini.loadFromFile(pathOf(fileName));
  return ini;
}

// Enciphers or deciphers data in place in CBC mode; data must be a whole number of 8-byte blocks,
// which the callers ensure. Returns false if any library step fails, and the handle is closed in
// every case.
bool runCipher(const QByteArray& key, const QByteArray& iv, QByteArray& data, bool encrypt) {
  gcry_cipher_hd_t handle = nullptr;
  if (gcry_cipher_open(&handle, GCRY_CIPHER_BLOWFISH, GCRY_CIPHER_MODE_CBC, 0) != 0) {
    return false;
  }
  bool ok =
      gcry_cipher_setkey(handle, key.constData(), static_cast<std::size_t>(key.size())) == 0 &&
      gcry_cipher_setiv(handle, iv.constData(), kBlock) == 0;
  if (ok) {
    auto* bytes = reinterpret_cast<unsigned char*>(data.data());
    const auto size = static_cast<std::size_t>(data.size());
    ok = (encrypt ? gcry_cipher_encrypt(handle, bytes, size, nullptr, 0)
                  : gcry_cipher_decrypt(handle, bytes, size, nullptr, 0)) == 0;
  }
  gcry_cipher_close(handle);
  return ok;
}

}  // namespace

// Adds a trailing slash when one is missing, then appends a fixed two-level subfolder ending in a
// slash.
QString DataFolder(const QString& commonAppDataFolder) {
  QString folder = commonAppDataFolder;
  if (!folder.endsWith(QLatin1Char('/'))) {
    folder += QLatin1Char('/');
  }
  return folder + QStringLiteral("Tollerwick/Dozewell/");
}

const char* const PasswordCipher::kDefaultKey = "Dozewell console: domain password key 1";

PasswordCipher::PasswordCipher(const QString& key) : key_(key.toUtf8()) {
  // Blowfish takes keys of 4 to 56 bytes.
  if (key_.size() < 4 || key_.size() > 56) {
    key_ = QByteArray(kDefaultKey);
  }
}

// An empty password, or a crypto library that is not ready, gives an empty string.
QString PasswordCipher::encipher(const QString& password) const {
  if (password.isEmpty() || !CryptoLibraryReady()) {
    return {};
  }
  QByteArray iv(kBlock, '\0');
  QRandomGenerator::system()->generate(iv.begin(), iv.end());
  QByteArray data = password.toUtf8();
  // Padding always adds 1 to 8 bytes, each holding the count: a 5-byte password gains 3 bytes of
  // value 3, and an 8-byte one gains a whole block of 8s, giving 16 bytes.
  const auto pad = static_cast<char>(kBlock - static_cast<std::size_t>(data.size()) % kBlock);
  data.append(QByteArray(pad, pad));
  if (!runCipher(key_, iv, data, true)) {
    return {};
  }
  // The output length is 2 × (8 + padded length) hex digits, e.g. 32 digits for a 5-byte password.
  return QString::fromLatin1((iv + data).toHex().toUpper());
}

QString PasswordCipher::decipher(const QString& hexText) const {
  const QByteArray raw = QByteArray::fromHex(hexText.toLatin1());
  // fromHex skips characters that are not hex, so the size check catches them. The input must also
  // hold the IV plus at least one whole block: 32 digits give 16 bytes, 8 for the IV and 8 for the
  // data.
  if (hexText.isEmpty() || raw.size() * 2 != hexText.size() || raw.size() < 2 * qsizetype(kBlock) ||
      raw.size() % qsizetype(kBlock) != 0 || !CryptoLibraryReady()) {
    return {};
  }
  QByteArray data = raw.mid(kBlock);
  if (!runCipher(key_, raw.left(kBlock), data, false)) {
    return {};
  }
  // A wrong key or damaged text usually produces padding that fails this check, giving an empty
  // result.
  const int pad = static_cast<unsigned char>(data.back());
  if (pad < 1 || pad > int(kBlock) ||
      !std::all_of(data.end() - pad, data.end(), [pad](char c) { return c == char(pad); })) {
    return {};
  }
  data.chop(pad);
  const QString text = QString::fromUtf8(data);
  // The round trip rejects bytes that are not valid UTF-8.
  return text.toUtf8() == data ? text : QString();
}

QString LoadPasswordKey(const QString& programFolder) {
  const IniFile ini = loadIni(QDir(programFolder).filePath(QLatin1String(kSettingsFile)));
  // A missing key gives kDefaultKey, and PasswordCipher falls back to that key too when the text
  // read has the wrong length.
  return fromUtf8(ini.readString("Security", "Password Key", PasswordCipher::kDefaultKey));
}

namespace {

using Member = std::variant<bool TRODavoSettings::*, int TRODavoSettings::*,
                            quint16 TRODavoSettings::*, QString TRODavoSettings::*>;

struct Option {
  const char* section;
  const char* key;
  Member member;
  // The values a number may take when it is set from text; what is read is taken as it is.
  int minimum = std::numeric_limits<int>::min();
  int maximum = std::numeric_limits<int>::max();
};

// Every option of Config.ini but the enciphered password.
const Option kOptions[] = {
    {"Settings", "Auto Install", &TRODavoSettings::autoInstall},
    {"Settings", "Comms Port", &TRODavoSettings::commsPort, 1, 0xFFFF},
    {"Settings", "Network Scan Style", &TRODavoSettings::networkScanStyle, 0, 2},
    {"Settings", "Networked", &TRODavoSettings::networked},
    {"Settings", "Check Frequency", &TRODavoSettings::checkFrequency, 1, 366},
    {"Settings", "Agent Read Timeout", &TRODavoSettings::agentReadTimeout, 1},
    {"Settings", "Wake Answer Timeout", &TRODavoSettings::wakeAnswerTimeout, 1},
    {"Settings", "Wakes Per Second", &TRODavoSettings::wakesPerSecond, 1},
    {"Settings", "IP Start", &TRODavoSettings::ipStart},
    {"Settings", "IP End", &TRODavoSettings::ipEnd},
    {"Settings", "Scan Echoes", &TRODavoSettings::scanEchoes, 1, 1024},
    {"Settings", "Domain Name", &TRODavoSettings::domainName},
    {"Settings", "Domain Login", &TRODavoSettings::domainLogin},
    {"Tips", "ShowAtStartup", &TRODavoSettings::showTipsAtStartup},
    {"Schemes", "InitialSchemeCreated", &TRODavoSettings::initialSchemeCreated},
};
constexpr const char* kPasswordKey = "Domain Password";

// Values outside 1 to 65535 keep the fallback.
quint16 readPort(const IniFile& ini, const char* section, const char* key, quint16 fallback) {
  const std::int32_t port = ini.readInteger(section, key, fallback);
  return port > 0 && port <= 0xFFFF ? static_cast<quint16>(port) : fallback;
}

}  // namespace

TRODavoSettings::TRODavoSettings(const QString& defaultDomain, PasswordCipher cipher)
    : domainName(defaultDomain), cipher_(std::move(cipher)) {}

// Each field's current value serves as the default for its key, and numbers are taken without the
// range checks of SetOptionText. A missing file still marks the settings as loaded and configured,
// and the method returns true.
bool TRODavoSettings::LoadSettings(const QString& fileName) {
  const IniFile ini = loadIni(fileName);
  for (const Option& option : kOptions) {
    std::visit(
        [&](auto member) {
          auto& field = this->*member;
          using T = std::decay_t<decltype(field)>;
          if constexpr (std::is_same_v<T, bool>) {
            field = ini.readBool(option.section, option.key, field);
          } else if constexpr (std::is_same_v<T, int>) {
            field = ini.readInteger(option.section, option.key, field);
          } else if constexpr (std::is_same_v<T, quint16>) {
            field = readPort(ini, option.section, option.key, field);
          } else {
            field = fromUtf8(ini.readString(option.section, option.key, toUtf8(field)));
          }
        },
        option.member);
  }
  // A missing or undecipherable password becomes an empty string.
  domainPassword = cipher_.decipher(fromUtf8(ini.readString("Settings", kPasswordKey, "")));
  loaded = true;
  configured = true;
  return true;
}

bool TRODavoSettings::SaveSettings(const QString& fileName) const {
  IniFile ini = loadIni(fileName);
  for (const Option& option : kOptions) {
    std::visit(
        [&](auto member) {
          const auto& field = this->*member;
          using T = std::decay_t<decltype(field)>;
          if constexpr (std::is_same_v<T, bool>) {
            ini.writeBool(option.section, option.key, field);
          } else if constexpr (std::is_same_v<T, QString>) {
            ini.writeString(option.section, option.key, toUtf8(field));
          } else {
            ini.writeInteger(option.section, option.key, field);
          }
        },
        option.member);
  }
  // Each save enciphers with a new random IV, so the stored text changes even when the password
  // does not; an empty password is stored as an empty string.
  ini.writeString("Settings", kPasswordKey, toUtf8(cipher_.encipher(domainPassword)));
  return ini.saveToFile(pathOf(fileName));
}

// Lists the options in kOptions order, bools as yes or no; the password is not included.
std::vector<SettingText> TRODavoSettings::OptionTexts() const {
  std::vector<SettingText> texts;
  for (const Option& option : kOptions) {
    std::visit(
        [&](auto member) {
          const auto& field = this->*member;
          using T = std::decay_t<decltype(field)>;
          if constexpr (std::is_same_v<T, bool>) {
            texts.push_back({QString::fromLatin1(option.key),
                             field ? QStringLiteral("yes") : QStringLiteral("no")});
          } else if constexpr (std::is_same_v<T, QString>) {
            texts.push_back({QString::fromLatin1(option.key), field});
          } else {
            texts.push_back({QString::fromLatin1(option.key), QString::number(field)});
          }
        },
        option.member);
  }
  return texts;
}

// Keys match regardless of case. Bools accept yes, true or 1 and no, false or 0; numbers must lie
// within the option's bounds. Example: "Check Frequency" with "400" fails with "Check Frequency is
// a whole number from 1 to 366, not 400". Strings are taken as given.
bool TRODavoSettings::SetOptionText(const QString& key, const QString& value, QString& error) {
  const auto option = std::find_if(std::begin(kOptions), std::end(kOptions), [&](const Option& o) {
    return key.compare(QLatin1String(o.key), Qt::CaseInsensitive) == 0;
  });
  if (option == std::end(kOptions)) {
    error = QStringLiteral("no setting is called %1").arg(key);
    return false;
  }
  return std::visit(
      [&](auto member) {
        auto& field = this->*member;
        using T = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<T, bool>) {
          static const QStringList yes{QStringLiteral("yes"), QStringLiteral("true"),
                                       QStringLiteral("1")};
          static const QStringList no{QStringLiteral("no"), QStringLiteral("false"),
                                      QStringLiteral("0")};
          if (!yes.contains(value, Qt::CaseInsensitive) &&
              !no.contains(value, Qt::CaseInsensitive)) {
            error = QStringLiteral("%1 is yes or no, not %2")
                        .arg(QString::fromLatin1(option->key), value);
            return false;
          }
          field = yes.contains(value, Qt::CaseInsensitive);
        } else if constexpr (std::is_same_v<T, QString>) {
          field = value;
        } else {
          bool number = false;
          const int parsed = value.toInt(&number);
          if (!number || parsed < option->minimum || parsed > option->maximum) {
            error = QStringLiteral("%1 is a whole number").arg(QString::fromLatin1(option->key));
            if (option->minimum != std::numeric_limits<int>::min()) {
              error += QStringLiteral(" from %1").arg(option->minimum);
            }
            if (option->maximum != std::numeric_limits<int>::max()) {
              error += QStringLiteral(" to %1").arg(option->maximum);
            }
            error += QStringLiteral(", not %1").arg(value);
            return false;
          }
          field = static_cast<T>(parsed);
        }
        return true;
      },
      option->member);
}

// Writes only the port key and leaves the rest of the file as loaded.
bool TRODavoSettings::SaveAgentPort(const QString& fileName) const {
  IniFile ini = loadIni(fileName);
  ini.writeInteger("Settings", "Comms Port", commsPort);
  return ini.saveToFile(pathOf(fileName));
}

// Missing keys take the values of a default-constructed ConversionRates, not the current ones. A
// decimals value of -1 and an empty symbol both mean the locale's own.
void ConversionRates::Load(const QString& fileName) {
  const IniFile ini = loadIni(fileName);
  const ConversionRates defaults;
  co2PerKwh = ini.readFloat("Conversions", "DefraCO2ConversionFactor", defaults.co2PerKwh);
  costPerKwh = ini.readFloat("Conversions", "CostPerKwh", defaults.costPerKwh);
  wattagePerPC = ini.readFloat("Conversions", "WattagePerPC", defaults.wattagePerPC);
  // A symbol or decimals out of bounds (a hand-edited file) fall back to the locale's.
  const QString symbol =
      QString::fromStdString(ini.readString("Conversions", "CurrencySymbol", "")).trimmed();
  currency.symbol = symbol.size() <= Currency::kMaxSymbolLength ? symbol : QString();
  const int decimals = ini.readInteger("Conversions", "CurrencyDecimals", -1);
  currency.decimals = decimals >= 0 && decimals <= Currency::kMaxDecimals ? decimals : -1;
}

bool ConversionRates::Save(const QString& fileName) const {
  IniFile ini = loadIni(fileName);
  ini.writeFloat("Conversions", "DefraCO2ConversionFactor", co2PerKwh);
  ini.writeFloat("Conversions", "CostPerKwh", costPerKwh);
  ini.writeFloat("Conversions", "WattagePerPC", wattagePerPC);
  ini.writeString("Conversions", "CurrencySymbol", toUtf8(currency.symbol));
  ini.writeInteger("Conversions", "CurrencyDecimals", currency.decimals);
  return ini.saveToFile(pathOf(fileName));
}

void SaveWindowPlacement(const WindowPlacement& placement, const QString& fileName,
                         const QString& section) {
  IniFile ini = loadIni(fileName);
  const std::string name = toUtf8(section);
  ini.writeInteger(name, "Width", placement.width);
  ini.writeInteger(name, "Height", placement.height);
  ini.writeInteger(name, "Left", placement.left);
  ini.writeInteger(name, "Top", placement.top);
  ini.writeInteger(name, "SectionState", placement.state);
  (void)ini.saveToFile(pathOf(fileName));
}

// A minimised or maximised state keeps the designed size and position; only the normal state reads
// the saved ones. The result is then clamped. Example: a saved left of -50 with width 800
// (designed 600) becomes left 20 and width 750, and on a 700-wide screen the width is then cut to
// 680.
WindowPlacement RestoreWindowPlacement(const WindowPlacement& designed, const QString& fileName,
                                       const QString& section, int screenWidth, int screenHeight) {
  const IniFile ini = loadIni(fileName);
  const std::string name = toUtf8(section);
  WindowPlacement p = designed;
  switch (ini.readInteger(name, "SectionState", WindowPlacement::Normal)) {
    case WindowPlacement::Minimised:
      p.state = WindowPlacement::Minimised;
      break;
    case WindowPlacement::Maximised:
      p.state = WindowPlacement::Maximised;
      break;
    default:
      p.state = WindowPlacement::Normal;
      p.width = ini.readInteger(name, "Width", p.width);
      p.height = ini.readInteger(name, "Height", p.height);
      p.left = ini.readInteger(name, "Left", p.left);
      p.top = ini.readInteger(name, "Top", p.top);
  }
  const auto backToDesigned = [&](bool width, bool height) {
    if (width) {
      p.width = designed.width;
    }
    if (height) {
      p.height = designed.height;
    }
    p.left = designed.left;
    p.top = designed.top;
  };
  // A size below the designed one grows back to it; when the window also starts off screen, the
  // position goes back to the designed one.
  if (p.width < designed.width) {
    p.width = designed.width;
    if (p.left < 0 || p.height < designed.height) {
      backToDesigned(false, true);
    }
  }
  if (p.height < designed.height) {
    p.height = designed.height;
    if (p.top < 0) {
      backToDesigned(true, false);
    }
  }
  if (p.left < 0) {
    p.width += p.left;
    p.left = 20;
  }
  if (p.top < 0) {
    p.height += p.top;
    p.top = 20;
  }
  if (p.left + p.width > screenWidth) {
    p.width = screenWidth - p.left;
  }
  if (p.top + p.height > screenHeight) {
    p.height = screenHeight - p.top;
  }
  return p;
}

void ShowOnce(const QString& settingsFile, const QString& message, const QString& key,
              const AskOnce& ask) {
  IniFile ini = loadIni(settingsFile);
  const std::string name = toUtf8(key);
  // Nothing is shown when the user already chose not to see the message again, or when no ask
  // callback is given. Otherwise ask's answer is stored as that choice.
  const bool doNotShow = ini.readBool("OneTimeInfo", name, false);
  if (doNotShow || !ask) {
    return;
  }
  ini.writeBool("OneTimeInfo", name, ask(message, doNotShow));
  (void)ini.saveToFile(pathOf(settingsFile));
}

// openAccess runs only for a folder created just now, never for one that already existed.
bool CreateDataFolder(const QString& folder, const OpenFolderAccess& openAccess) {
  if (QDir(folder).exists()) {
    return true;
  }
  if (!QDir().mkpath(folder)) {
    return false;
  }
  if (openAccess) {
    openAccess(folder);
  }
  return true;
}

bool CheckFolderWritable(const QString& folder, const OpenFolderAccess& openAccess) {
  if (!CreateDataFolder(folder, openAccess)) {
    return false;
  }
  const QDir dir(folder);
  const auto ticks = static_cast<quint32>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
  // The probe's name is the steady clock's millisecond count as 8 uppercase hex digits.
  QFile probe(dir.filePath(QStringLiteral("%1.TMP").arg(ticks, 8, 16, QLatin1Char('0')).toUpper()));
  // NewOnly makes the open fail instead of overwriting a file of that name, and that failure
  // reports the folder as not writable.
  if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    return false;
  }
  const bool written = probe.write("\0\0\0\0", 4) == 4 && probe.flush();
  probe.close();
  // The probe is removed whether or not the write succeeded; the result rests on the write and the
  // flush alone.
  probe.remove();
  return written;
}

}  // namespace dw
