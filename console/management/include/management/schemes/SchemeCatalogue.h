#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <mutex>

#include "store/SchemeRecords.h"

namespace dw {

// The console's power schemes: the store, changed on the thread that owns the records, and a
// copy of it after each change that any thread may read without waiting for a change under way.
class SchemeCatalogue {
 public:
  // Takes the connection settings of source.
  explicit SchemeCatalogue(const StoreConnection& source);

  // The scheme store as the owner thread has it, a change under way included.
  [[nodiscard]] const TPowerSchemesDB& Schemes() const { return schemes_; }
  // Runs the change on the scheme store, on the owner thread; it may load, save and ask the user.
  // Once it has returned, ReadSchemes shows what it left.
  void ChangeSchemes(const std::function<void(TPowerSchemesDB&)>& change);
  // Runs the reader on the scheme list as the last change left it; from any thread, and never
  // waiting for a change under way.
  void ReadSchemes(const std::function<void(const TPowerSchemes&)>& reader) const;
  // The scheme list as the last change left it, kept as it is for as long as it is held; a change
  // publishes a new one.
  [[nodiscard]] std::shared_ptr<const TPowerSchemes> Published() const;
  // A scheme of the store's kind, not in it yet: to fill in and add in a change.
  [[nodiscard]] std::unique_ptr<TPowerScheme> NewScheme() { return schemes_.NewScheme(); }
  // Adds the scheme and saves it: the ID it was given, or -1 with the error and the scheme left
  // out again.
  [[nodiscard]] qint32 StoreNewScheme(std::unique_ptr<TPowerScheme> scheme, QString& error);

 private:
  void publishSchemes();

  TPowerSchemesDB schemes_;
  // A copy of schemes_ made after each change, for ReadSchemes; the lock guards only the pointer.
  std::shared_ptr<const TPowerSchemes> publishedSchemes_;
  mutable std::mutex publishedMutex_;
};

}  // namespace dw
