/*
 * Decides the wizard's Back and Next moves and its button states from a WizardState snapshot, and
 * converts dotted IPv4 text to and from four optional numbers. NextMove checks the current page's
 * inputs and either moves on, or stays with a translated message and a control to focus. BackMove
 * only picks the previous page. AddressValue packs the numbers into one 32-bit value, which is
 * used both to compare the ends of a range and to detect a zero address.
 */
#include "wizard/WizardRules.h"

#include <QCoreApplication>
#include <QStringList>

#include "management/agentclient/RemotePCInfo.h"

namespace dw::ui {

namespace {

QString tr(const char* text) {
  // Uses the form's translation context so these messages share its translations.
  return QCoreApplication::translate("dw::ui::TWizardForm", text);
}

std::optional<int> addressNumber(const QString& text) {
  if (text.isEmpty() || text.size() > 3) {
    return std::nullopt;
  }
  for (const QChar c : text) {
    // isDigit also accepts non-ASCII decimal digits, which all lie above '9', so only 0 to 9 pass;
    // "256" then fails the range check below.
    if (!c.isDigit() || c.unicode() > '9') {
      return std::nullopt;
    }
  }
  const int value = text.toInt();
  return value <= 255 ? std::optional<int>(value) : std::nullopt;
}

bool isZero(const AddressParts& parts) {
  // An incomplete address has no value, so it does not count as zero.
  return AddressValue(parts) == quint32{0};
}

WizardMove stay(WizardPage page, const char* message, WizardFocus focus = WizardFocus::None) {
  return WizardMove{.page = page, .message = tr(message), .focus = focus};
}

WizardMove go(WizardPage page) {
  WizardMove move;
  move.page = page;
  move.refreshAgent = page == WizardPage::LocalInstall;
  return move;
}

WizardMove nextFromEnumeration(const WizardState& state) {
  if (!state.networked) {
    return go(WizardPage::LocalInstall);
  }
  if (state.method == SearchMethod::IPRange) {
    const auto from = AddressValue(state.from);
    const auto to = AddressValue(state.to);
    if (!from || !to || *to < *from) {
      return stay(state.page, "Range Incorrect", WizardFocus::From);
    }
  } else if (state.method == SearchMethod::ActiveDirectory &&
             !state.root.trimmed().startsWith(QLatin1String("LDAP"))) {
    return stay(state.page, "The root needs to be in the LDAP tree", WizardFocus::Root);
  }
  return go(WizardPage::ScanFrequency);
}

WizardMove nextFromDatabase(const WizardState& state) {
  if (state.onServer && state.serverName.trimmed().isEmpty()) {
    return stay(state.page, "Enter the name of the database server", WizardFocus::Server);
  }
  if (state.onServer && state.serverFolder.trimmed().isEmpty()) {
    return stay(state.page, "Enter the folder of the database on the server",
                WizardFocus::ServerFolder);
  }
  return go(WizardPage::PowerSettings);
}

}  // namespace

ParsedAddress ParseDottedAddress(const QString& text) {
  ParsedAddress parsed;
  const QStringList numbers = text.split(QLatin1Char('.'));
  // Parsing stops at the first missing or bad number: "10.0.x.1" sets only the first two parts,
  // and "1.2.3.4.5" sets four but is not complete.
  for (int i = 0; i < 4 && i < numbers.size(); ++i) {
    parsed.parts[i] = addressNumber(numbers[i]);
    if (!parsed.parts[i]) {
      return parsed;
    }
  }
  parsed.complete = numbers.size() == 4 && parsed.parts[3].has_value();
  return parsed;
}

std::optional<quint32> AddressValue(const AddressParts& parts) {
  quint32 value = 0;
  for (const auto& part : parts) {
    if (!part) {
      return std::nullopt;
    }
    value = value << 8 | static_cast<quint32>(*part);
  }
  return value;
}

QString DottedText(const AddressParts& parts) {
  QStringList numbers;
  for (const auto& part : parts) {
    // An unset number leaves an empty gap, so {10, unset, 0, 1} gives "10..0.1".
    numbers << (part ? QString::number(*part) : QString());
  }
  return numbers.join(QLatin1Char('.'));
}

WizardMove NextMove(const WizardState& state) {
  switch (state.page) {
    case WizardPage::Welcome:
      return go(WizardPage::Enumeration);
    case WizardPage::Enumeration:
      return nextFromEnumeration(state);
    case WizardPage::LocalInstall:
      return state.localAgentStatus == kAgentRunning
                 ? go(WizardPage::PowerSettings)
                 : stay(state.page, "The Dozewell Agent is not running.");
    case WizardPage::ScanFrequency:
      return go(WizardPage::Database);
    case WizardPage::Database:
      return nextFromDatabase(state);
    case WizardPage::PowerSettings:
      if (state.schemeCount == 0) {
        return stay(state.page, "You have not specified any power schemes");
      }
      // A finishing move keeps the current page and carries no message.
      WizardMove finish;
      finish.page = state.page;
      finish.finish = true;
      return finish;
  }
  return go(state.page);
}

WizardMove BackMove(const WizardState& state) {
  switch (state.page) {
    case WizardPage::Welcome:
    case WizardPage::Enumeration:
      return go(WizardPage::Welcome);
    case WizardPage::LocalInstall:
    case WizardPage::ScanFrequency:
      return go(WizardPage::Enumeration);
    case WizardPage::Database:
      return go(WizardPage::ScanFrequency);
    case WizardPage::PowerSettings:
      // Back returns along the path Next took: the database page when networked, otherwise the
      // local install page.
      return go(state.networked ? WizardPage::Database : WizardPage::LocalInstall);
  }
  return go(state.page);
}

bool NextEnabled(const WizardState& state) {
  // Only an IP range search on the enumeration page can disable Next; it then needs both ends
  // complete and neither of them 0.0.0.0.
  if (state.page != WizardPage::Enumeration || !state.networked ||
      state.method != SearchMethod::IPRange) {
    return true;
  }
  return AddressValue(state.from) && AddressValue(state.to) && !isZero(state.from) &&
         !isZero(state.to);
}

bool BackEnabled(const WizardState& state) {
  return state.page != WizardPage::Welcome;
}

}  // namespace dw::ui
