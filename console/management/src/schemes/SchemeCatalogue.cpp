/*
 * Keeps the editable scheme store together with a read-only copy published for readers. Every
 * change goes through ChangeSchemes, after which a fresh copy replaces the published one under a
 * mutex. Readers hold a shared_ptr, so their copy stays valid while newer copies are published.
 */
#include "management/schemes/SchemeCatalogue.h"

namespace dw {

SchemeCatalogue::SchemeCatalogue(const StoreConnection& source)
    : schemes_(source), publishedSchemes_(std::make_shared<TPowerSchemes>()) {}

void SchemeCatalogue::ReadSchemes(const std::function<void(const TPowerSchemes&)>& reader) const {
  reader(*Published());
}

std::shared_ptr<const TPowerSchemes> SchemeCatalogue::Published() const {
  std::lock_guard lock(publishedMutex_);
  return publishedSchemes_;
}

void SchemeCatalogue::ChangeSchemes(const std::function<void(TPowerSchemesDB&)>& change) {
  change(schemes_);
  publishSchemes();
}

// On success, returns the ID the save assigned. On failure, returns -1 with error set and removes
// the scheme still carrying ID -1. The copy is published in either case.
qint32 SchemeCatalogue::StoreNewScheme(std::unique_ptr<TPowerScheme> scheme, QString& error) {
  qint32 id = -1;
  ChangeSchemes([&](TPowerSchemesDB& schemes) {
    TPowerScheme& added = schemes.Add(std::move(scheme));
    if (schemes.SaveSchemes()) {
      id = added.ID();
    } else {
      error = schemes.LastError();
      schemes.RemoveByID(-1);
    }
  });
  return id;
}

// Deep-copies every scheme and the active index before taking the lock, so the lock is held only
// for the swap.
void SchemeCatalogue::publishSchemes() {
  auto copy = std::make_shared<TPowerSchemes>();
  for (int i = 0; i < schemes_.Count(); ++i) {
    copy->AddCopy(*schemes_.Item(i));
  }
  copy->SetActiveIndex(schemes_.ActiveIndex());
  std::lock_guard lock(publishedMutex_);
  publishedSchemes_ = std::move(copy);
}

}  // namespace dw
