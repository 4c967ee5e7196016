/*
 * Implements the dwctl commands that change the console's stored configuration: the domain
 * password and options in Config.ini, the savings reports' conversion rates and currency in the
 * data folder, and where the console's database lies. settingsCommands builds the command table
 * entries. domain-password, rates and settings go through on(), which hands each the session's
 * ManagedConsole or Console, while database takes the Session itself so that it never opens the
 * database. Each handler checks its words and throws cli::Failure with a usage or validation
 * message on bad input or a failed write; otherwise it prints one confirming line and returns 0.
 */
#include "SettingsCommands.h"

#include "Output.h"
#include "management/manager/WorkManager.h"
#include "reports/Savings.h"
#include "shared/NumberText.h"
#include "store/Database.h"

namespace dw::dwctl {

namespace {

using cli::Args;
using cli::Failure;

// The password the console binds to the directory with, read from standard input and kept
// enciphered in Config.ini.
int domainPasswordCommand(ManagedConsole& console, const Args&, std::ostream& out) {
  // Only the first line of input is taken, without its line end. Empty input stores an empty
  // password rather than failing.
  std::string password;
  std::getline(inputOf(console.options()), password);
  // The settings live in the manager's ConsoleConfig, so this command needs the opened console (a
  // ManagedConsole) and not just the data folder.
  ConsoleConfig& config = console.manager().Config();
  config.Settings().domainPassword = QString::fromStdString(password);
  // The new value is set in memory first and only then written. If the write fails, the command
  // throws and exits with a failure, even though the in-memory settings already hold the new
  // password.
  if (!config.Settings().SaveSettings(config.ConfigFile())) {
    throw Failure("cannot write " + text(config.ConfigFile()));
  }
  out << "Kept the domain password in " << text(config.ConfigFile()) << "\n";
  return 0;
}

// The currency of the costs: a symbol and its decimals, or the locale's.
int currencyCommand(const QString& folder, const Args& a, std::ostream& out) {
  // The stored rates are read first so that changing the currency keeps the wattage, cost and CO2
  // rates as they were.
  ConversionRates rates = ReadConversionRates(folder);
  // With "locale", the currency is reset to its empty value, which the existing comment says means
  // the locale's. For example, "rates currency locale" has two words and lands here.
  if (a.words.size() == 2 && a.words[1] == "locale") {
    rates.currency = {};
  } else if (a.words.size() == 3) {
    // The symbol is trimmed before its length is checked, so a symbol of spaces alone counts as
    // empty and is refused.
    const QString symbol = QString::fromStdString(a.words[1]).trimmed();
    // A word that does not parse as a 32-bit integer gives an empty optional, which the range
    // check below refuses the same way as a number outside 0 to kMaxDecimals.
    const std::optional<std::int32_t> decimals = parseInt32(a.words[2]);
    if (symbol.isEmpty() || symbol.size() > Currency::kMaxSymbolLength) {
      throw Failure("a currency symbol has 1 to " + std::to_string(Currency::kMaxSymbolLength) +
                    " characters, not " + a.words[1]);
    }
    if (!decimals || *decimals < 0 || *decimals > Currency::kMaxDecimals) {
      throw Failure("a currency has 0 to " + std::to_string(Currency::kMaxDecimals) +
                    " decimals, not " + a.words[2]);
    }
    rates.currency = {symbol, *decimals};
  } else {
    throw Failure("rates currency SYMBOL DECIMALS, or rates currency locale");
  }
  if (!WriteConversionRates(folder, rates)) {
    throw Failure("cannot write the rates into " + text(folder));
  }
  // A fixed sample amount is formatted with the new currency, so the user sees the symbol and the
  // number of decimals as the reports will show them.
  out << "Costs now show as " << text(CostText(1234.5, rates.currency)) << "\n";
  return 0;
}

// The rates the savings reports convert saved time with, and the currency of their costs, kept
// in the data folder's defaults.ini.
int ratesCommand(Console& console, const Args& a, std::ostream& out) {
  // The rates file is in the data folder, so rates runs on a plain Console and works without the
  // database.
  const QString folder = console.environment().dataFolder;
  // "show" with any extra word is not treated as show. It falls through to the usage failure
  // below.
  if (a.words[0] == "show" && a.words.size() == 1) {
    const ConversionRates rates = ReadConversionRates(folder);
    printLabelled(out, 14,
                  {
                      {"Power per PC", formatDouble(rates.wattagePerPC) + " W"},
                      {"Cost per kWh", formatDouble(rates.costPerKwh)},
                      {"CO2 per kWh", formatDouble(rates.co2PerKwh) + " kg"},
                      {"Currency", text(CostText(1234.5, rates.currency))},
                  });
    return 0;
  }
  if (a.words[0] == "currency") {
    return currencyCommand(folder, a, out);
  }
  if (a.words[0] != "set" || a.words.size() != 4) {
    throw Failure("rates show, rates set WATTS COST_PER_KWH KG_CO2_PER_KWH, or rates currency");
  }
  // The currency stays as it was.
  ConversionRates rates = ReadConversionRates(folder);
  // Each argument word is paired with the rate field it sets, so the three parses share one line.
  // A word that is not a finite number becomes 0, and CheckConversionRates decides whether that is
  // acceptable.
  for (const auto& [word, rate] :
       {std::pair{&a.words[1], &rates.wattagePerPC}, std::pair{&a.words[2], &rates.costPerKwh},
        std::pair{&a.words[3], &rates.co2PerKwh}}) {
    *rate = parseFiniteDouble(*word).value_or(0);
  }
  // The check names the first faulty rate, and the message quotes the word the user typed for it.
  // Nothing is written unless every rate passes.
  switch (CheckConversionRates(rates)) {
    case RateFault::Power:
      throw Failure("not a valid power value: " + a.words[1]);
    case RateFault::UnitCost:
      throw Failure("not a valid unit cost: " + a.words[2]);
    case RateFault::ConversionFactor:
      throw Failure("not a valid conversion factor: " + a.words[3]);
    case RateFault::None:
      break;
  }
  if (!WriteConversionRates(folder, rates)) {
    throw Failure("cannot write the rates into " + text(folder));
  }
  out << "The reports now count " << formatDouble(rates.wattagePerPC) << " W per PC at "
      << formatDouble(rates.costPerKwh) << " per kWh and " << formatDouble(rates.co2PerKwh)
      << " kg CO2 per kWh\n";
  return 0;
}

// The options of Config.ini but the domain password (domain-password sets that one).
int settingsCommand(ManagedConsole& console, const Args& a, std::ostream& out) {
  ConsoleConfig& config = console.manager().Config();
  TRODavoSettings& settings = config.Settings();
  // "show" lists each option as a key and value row, through the settings' own texts, so the keys
  // printed are the ones "set" accepts.
  if (a.words[0] == "show" && a.words.size() == 1) {
    std::vector<std::vector<std::string>> rows;
    for (const SettingText& option : settings.OptionTexts()) {
      rows.push_back({text(option.key), text(option.value)});
    }
    printTable(out, rows);
    return 0;
  }
  if (a.words[0] != "set" || a.words.size() != 3) {
    throw Failure("settings show, or settings set KEY VALUE");
  }
  QString error;
  // SetOptionText rejects an unknown key or a bad value and fills error, which becomes the failure
  // message as it is.
  if (!settings.SetOptionText(QString::fromStdString(a.words[1]),
                              QString::fromStdString(a.words[2]), error)) {
    throw Failure(text(error));
  }
  if (!settings.SaveSettings(config.ConfigFile())) {
    throw Failure("cannot write " + text(config.ConfigFile()));
  }
  // As the wizard: agents installed from now on listen on the console's port.
  const QString agent = config.AgentSettingsFile();
  // Config.ini is saved before the agent settings file. If this second write fails, the console's
  // options are already changed and the command still reports failure.
  if (!settings.SaveAgentPort(agent)) {
    throw Failure("cannot write " + text(agent));
  }
  out << "Set " << a.words[1] << " to " << a.words[2] << "\n";
  return 0;
}

// Where the console's database lies, kept in the data folder. It never opens the database, so
// that a console pointed at a server it cannot reach can be pointed elsewhere.
int databaseCommand(Session& session, const Args& a, std::ostream& out) {
  // session.console() is used here, never managed(), so that the database is not opened. Even
  // password input is read through the session's options rather than through a ManagedConsole.
  const ConsoleEnvironment& environment = session.console().environment();
  // Every change goes through this one writer of storage keys, and any write failure becomes a
  // Failure naming the data folder.
  const auto save = [&](const QString& key, const QString& value) {
    if (!SaveStorageKey(environment.programFolder, environment.dataFolder, key, value)) {
      throw Failure("cannot write the console's settings in " + text(environment.dataFolder));
    }
  };
  const std::string& verb = a.words[0];
  if (verb == "show" && a.words.size() == 1) {
    // As the console opens it.
    const StorageSettings storage = ConsoleStorage(environment);
    printLabelled(out, 10,
                  {
                      {"HostName", storage.hostName.isEmpty() ? std::string("(this PC's own file)")
                                                              : text(storage.hostName)},
                      {"Port", storage.port == 0 ? std::string("(the default)")
                                                 : std::to_string(storage.port)},
                      {"Path", text(storage.path)},
                      {"User", text(storage.user)},
                  });
    return 0;
  }
  if (verb == "password" && a.words.size() == 1) {
    std::string password;
    std::getline(inputOf(session.options()), password);
    save(QStringLiteral("Password"), QString::fromStdString(password));
    out << "Kept the database password, enciphered\n";
    return 0;
  }
  // Only "set KEY VALUE" (3 words) and "unset KEY" (2 words) get past this point. For example,
  // "database set Port" has 2 words, so it is refused with the usage text.
  const bool set = verb == "set" && a.words.size() == 3;
  if (!set && !(verb == "unset" && a.words.size() == 2)) {
    throw Failure(
        "database show, database set KEY VALUE, database unset KEY, or database password");
  }
  const QString key = QString::fromStdString(a.words[1]);
  // Password is refused as a key for set and unset even if it is listed in kStorageKeys, so the
  // password only ever comes in through standard input.
  if (key == QLatin1String("Password") ||
      std::ranges::find(kStorageKeys, a.words[1]) == std::end(kStorageKeys)) {
    throw Failure("the keys are HostName, Port, Path and User (the password: database password)");
  }
  // unset stores an empty value under the key. set stores the value trimmed of surrounding spaces.
  const QString value = set ? QString::fromStdString(a.words[2]).trimmed() : QString();
  if (key == QLatin1String("Port") && set) {
    const std::optional<std::int32_t> port = parseInt32(a.words[2]);
    // Only set is checked. For example, "database set Port 70000" fails here, while "database
    // unset Port" clears it with no check.
    if (!port || *port < 1 || *port > 65535) {
      throw Failure("a port is 1 to 65535, not " + a.words[2]);
    }
  }
  save(key, value);
  out << (set ? "Set " + a.words[1] + " to " + text(value) : "Unset " + a.words[1])
      << "; the console's programs use it from their next start\n";
  return 0;
}

}  // namespace

// The two numbers after each name match the shortest and longest word counts of that command. For
// example, database takes 1 word for "show" and 3 words for "set KEY VALUE". The session is
// captured by reference, so it must outlive the returned table.
std::vector<cli::Command> settingsCommands(Session& session) {
  return {
      {"database",
       1,
       3,
       "database show|set KEY VALUE|unset KEY|password\n"
       "                                  where the console's database lies: HostName and Port\n"
       "                                  of a Firebird server, Path of the folder there, User;\n"
       "                                  password reads it from standard input",
       {},
       {},
       [&session](const Args& a, std::ostream& out, std::ostream&) {
         // database calls its handler with the Session rather than through on(), because it needs
         // the session's options for input and must not trigger managed().
         return databaseCommand(session, a, out);
       }},
      {"domain-password",
       0,
       0,
       "domain-password           read the directory's password from standard input",
       {},
       {},
       on(session, domainPasswordCommand)},
      {"rates",
       1,
       4,
       "rates show|set WATTS COST_PER_KWH KG_CO2_PER_KWH|currency SYMBOL DECIMALS|currency locale\n"
       "                                  the conversion rates of the savings reports and the\n"
       "                                  currency of their costs",
       {},
       {},
       on(session, ratesCommand)},
      {"settings",
       1,
       3,
       "settings show|set KEY VALUE\n"
       "                                  the console's options (as the wizard sets them);\n"
       "                                  KEY as settings show names it, in quotes",
       {},
       {},
       on(session, settingsCommand)},
  };
}

}  // namespace dw::dwctl
