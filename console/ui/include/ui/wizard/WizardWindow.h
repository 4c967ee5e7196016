#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>
#include <set>

class QShowEvent;
class QWidget;

namespace dw {

class TMPManager;
class TPowerScheme;
class UserPrompts;

}  // namespace dw

namespace dw::ui {

// The name and description typed into the scheme settings dialog when it was closed with OK.
struct SchemeNameAndDescription {
  QString name;
  QString description;
};

// What the wizard opens of other windows and asks of the directory. The main window connects the
// real windows; tests give fakes.
class WizardServices {
 public:
  virtual ~WizardServices() = default;
  // Whether this PC reports a network; chooses the mode of a console never configured.
  [[nodiscard]] virtual bool NetworkPresent() = 0;
  // Shows the network check window, painted; it closes when the object given back is destroyed.
  // Null when there is nothing to show.
  [[nodiscard]] virtual std::unique_ptr<QWidget> ShowNetworkCheck(QWidget* parent) = 0;
  // The directory's default naming context ("DC=office,DC=local"); empty when unreachable.
  [[nodiscard]] virtual QString DefaultNamingContext() = 0;
  // The directory browser under the root (its own default root when empty): the LDAP path of the
  // entry chosen, none when cancelled.
  [[nodiscard]] virtual std::optional<QString> BrowseDirectory(QWidget* parent,
                                                               const QString& root) = 0;
  // The scheme settings dialog on the scheme, whose settings it changes in place: the typed name
  // and description on OK, none on Cancel.
  [[nodiscard]] virtual std::optional<SchemeNameAndDescription> EditScheme(
      QWidget* parent, TPowerScheme& scheme) = 0;
};

class WizardForm;

// The configuration wizard: network or single PC, how PCs are found, the agents' port, how often
// PCs are checked, and the power schemes. Shown modally; exec() gives Accepted after Finish and
// Rejected when the user quit. Finish writes Config.ini, the agents' port and the scheme store.
class TWizardForm : public QDialog {
  Q_OBJECT

 public:
  enum class Outcome { Finished, Cancelled };

  // Loads the settings from the manager's Config.ini. Message boxes go to prompts when given.
  TWizardForm(TMPManager& manager, WizardServices& services, UserPrompts* prompts = nullptr,
              QWidget* parent = nullptr);
  ~TWizardForm() override;

  // Finished only after Finish; a console that was never configured ends when Cancelled.
  [[nodiscard]] Outcome Result() const;
  // Whether Config.ini held settings when the wizard opened (false on the first run).
  [[nodiscard]] bool SettingsWereLoaded() const;
  // The schemes Finish deleted and those edited in the wizard, for reconciling the computers.
  [[nodiscard]] bool SchemeDeleted(qint32 schemeID) const;
  [[nodiscard]] bool SchemeChanged(qint32 schemeID) const;
  [[nodiscard]] bool SchemesDeleted() const;
  [[nodiscard]] bool SchemesChanged() const;
  [[nodiscard]] const std::set<qint32>& DeletedIDs() const;
  [[nodiscard]] const std::set<qint32>& ChangedIDs() const;

  // Asks before quitting; stays open on No.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<WizardForm> form_;
};

}  // namespace dw::ui
