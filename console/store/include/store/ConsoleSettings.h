#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

namespace dw {

class IniFile;

// The console's data folder below the common application data folder, with a trailing "/".
[[nodiscard]] QString DataFolder(const QString& commonAppDataFolder);

// File names of the console's settings files (program folder: Settings.ini; data folder: the
// others, and a Settings.ini of its own for the one-time messages).
inline constexpr const char* kSettingsFile = "Settings.ini";
inline constexpr const char* kConfigFile = "Config.ini";
inline constexpr const char* kAgentSettingsFile = "dwAgent.ini";
inline constexpr const char* kScreensFile = "Screens.ini";
inline constexpr const char* kDefaultsFile = "defaults.ini";

// Enciphers the stored domain password with Blowfish under a key text; the hexadecimal text
// carries a random initial block, so equal passwords give different texts.
class PasswordCipher {
 public:
  // The built-in key text, used unless the program folder's Settings.ini names another.
  static const char* const kDefaultKey;

  explicit PasswordCipher(const QString& key = QString::fromLatin1(kDefaultKey));

  [[nodiscard]] QString encipher(const QString& password) const;
  // Empty for a text that does not decipher under this key.
  [[nodiscard]] QString decipher(const QString& hexText) const;

 private:
  QByteArray key_;
};

// The key text of section "Security", key "Password Key" of Settings.ini in the program folder.
[[nodiscard]] QString LoadPasswordKey(const QString& programFolder);

// One option of Config.ini as text, under its key there.
struct SettingText {
  QString key;
  QString value;
};

// The console's main options, kept in Config.ini. The members' values are the defaults.
class TRODavoSettings {
 public:
  static constexpr quint16 kDefaultCommsPort = 5960;

  // The domain name default comes from the network; the cipher guards the domain password.
  TRODavoSettings(const QString& defaultDomain, PasswordCipher cipher);

  // Reads every option (defaults for missing ones), then sets the loaded and configured flags.
  bool LoadSettings(const QString& fileName);
  // Writes every option, the password enciphered; false when the file could not be written.
  [[nodiscard]] bool SaveSettings(const QString& fileName) const;
  // Every option but the domain password as text (yes or no for a switch), in file order.
  [[nodiscard]] std::vector<SettingText> OptionTexts() const;
  // Sets the option of that key (letter case aside) from text; false with the reason when there
  // is no such option or the text is not a value it takes.
  [[nodiscard]] bool SetOptionText(const QString& key, const QString& value, QString& error);
  // Writes only the agents' port, into the agent's settings file.
  [[nodiscard]] bool SaveAgentPort(const QString& fileName) const;

  bool autoInstall = true;
  quint16 commsPort = kDefaultCommsPort;
  int networkScanStyle = 0;  // 0 directory, 1 address range, 2 network neighbourhood
  bool networked = true;
  int checkFrequency = 1;  // days
  QString ipStart = QStringLiteral("0.0.0.0");
  QString ipEnd = QStringLiteral("0.0.0.0");
  // How many echoes the address range scan keeps in flight at once.
  int scanEchoes = 64;
  QString domainName;
  QString domainLogin;
  QString domainPassword;
  // Seconds the console waits for any one reply of an agent before it gives up on that PC.
  int agentReadTimeout = 30;
  // How long a woken PC's agent has to answer before the wake counts as failed (seconds), and
  // how many PCs of a wave are woken per second.
  int wakeAnswerTimeout = 120;
  int wakesPerSecond = 10;
  bool showTipsAtStartup = true;
  bool initialSchemeCreated = false;

  // Not stored: set by a successful LoadSettings.
  bool loaded = false;
  bool configured = false;

 private:
  PasswordCipher cipher_;
};

// The money costs are shown in: its symbol and decimals; an empty symbol and -1 decimals take
// the locale's, and the locale places the symbol before or after the figure.
struct Currency {
  static constexpr int kMaxSymbolLength = 8;
  static constexpr int kMaxDecimals = 4;
  QString symbol;
  int decimals = -1;

  friend bool operator==(const Currency&, const Currency&) = default;
};

// Rates of the savings reports and their currency, kept in defaults.ini, section "Conversions".
struct ConversionRates {
  double co2PerKwh = 0.537;
  double costPerKwh = 0.19;
  double wattagePerPC = 375;
  Currency currency;

  void Load(const QString& fileName);
  [[nodiscard]] bool Save(const QString& fileName) const;

  // Energy of one PC over the hours, in kWh, and what it weighs in CO2 (kg) and costs.
  [[nodiscard]] double Kwh(double hours) const { return wattagePerPC * hours / 1000; }
  [[nodiscard]] double Co2Kg(double hours) const { return Kwh(hours) * co2PerKwh; }
  [[nodiscard]] double Cost(double hours) const { return Kwh(hours) * costPerKwh; }
};

// A window's place on the screen.
struct WindowPlacement {
  enum State { Normal = 0, Minimised = 1, Maximised = 2 };
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  State state = Normal;

  friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// Writes the placement under the section of Screens.ini; errors are ignored.
void SaveWindowPlacement(const WindowPlacement& placement, const QString& fileName,
                         const QString& section);
// The stored placement of a window designed with the placement given, kept at least at its
// designed size and within the screen.
[[nodiscard]] WindowPlacement RestoreWindowPlacement(const WindowPlacement& designed,
                                                     const QString& fileName,
                                                     const QString& section, int screenWidth,
                                                     int screenHeight);

// Shows a message once: ask shows it with a "do not show again" box preset as given and returns
// the box's final state. Nothing is shown once the box was ticked; the state is kept in the data
// folder's Settings.ini, section "OneTimeInfo".
using AskOnce = std::function<bool(const QString& message, bool doNotShowAgain)>;
void ShowOnce(const QString& settingsFile, const QString& message, const QString& key,
              const AskOnce& ask);

// Opens a folder the console just made to every user (the data folder is shared by all users).
using OpenFolderAccess = std::function<void(const QString& folder)>;

// Creates the folder with its parents when it is missing, then opens its access; false when it
// could not be made.
[[nodiscard]] bool CreateDataFolder(const QString& folder, const OpenFolderAccess& openAccess);
// Creates a missing folder as CreateDataFolder does, then proves that a file can be written in it
// and removed again.
[[nodiscard]] bool CheckFolderWritable(const QString& folder,
                                       const OpenFolderAccess& openAccess = {});

}  // namespace dw
