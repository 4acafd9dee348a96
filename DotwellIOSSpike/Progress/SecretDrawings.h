#pragma once
// Secret drawings: catalog drawings shown with the "X2" mark, whose completion pays the doubled
// reward. Whether a drawing is secret is decided on the device from five id lists of the catalog
// configuration (forced secrets, the For You shortlist, daily months, short events, gifts), the
// drawing's save, its size and the stable hash of its id.
//
// The lists are loaded once per process (`SecretDrawings::loadIfNeeded`), replaced together in
// one step and never persisted; before the first load finishes no drawing is secret. A reader that
// fails gives an empty list (nothing is logged or retried), so eligible drawings are then secret
// by the hash alone. Each finished load raises `SecretDrawingsSignal.revision` by 1.
//
// Lives on the main loop. The rule is synchronous and cheap: set lookups, one record lookup and
// one pass over the id's UTF-16 code units.
#include <Content/CatalogPost.h>

#include <Platform/Core/Published.h>
#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/State.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

namespace dotwell {

class SecretDrawingsSignal : public platform::ui::decl::ObservableObject {
 public:
  static SecretDrawingsSignal& shared();
  /// The shared instance, for views that observe it.
  static std::shared_ptr<SecretDrawingsSignal> sharedPointer();
  static void resetShared();
  SecretDrawingsSignal() { observe(revision); }
  platform::Published<std::int64_t> revision{0};
};

class SecretDrawings {
 public:
  using IdSet = std::unordered_set<std::string>;
  /// The five lists, present together once loaded.
  struct Lists {
    IdSet forcedIds, shortlistIds, dailyIds, eventIds, giftIds;
  };
  /// Drawings with fewer rows are never secret unless forced.
  static constexpr std::int64_t kMinimumRows = 25;

  static SecretDrawings& shared();
  /// Forgets the shared instance and its lists (tests).
  static void resetShared();

  /// Loads the lists when none are loaded yet. No in-flight guard: a call made while another
  /// awaits loads again, the last to finish wins, and each finished load raises the revision.
  static platform::Task<void> loadIfNeeded();

  /// Null until the first load finishes.
  const Lists* lists() const { return lists_.get(); }

 private:
  friend platform::Task<void> secretDrawingsLoad(SecretDrawings& owner);
  std::shared_ptr<const Lists> lists_;
};

/// The rule for a catalog post: never when unloaded or when its save is complete; always when
/// forced; otherwise only for catalog drawings of at least 25 rows outside the shortlist, daily,
/// event and gift lists whose stable hash modulo 6 (truncating) is 1.
bool isSecretDrawing(const CatalogPost& post);
/// The same rule on explicit values, without the completion test. No row count counts as small.
bool isSecretDrawing(const std::string& drawingId, std::optional<std::int64_t> rows, bool catalogOrigin);
/// True when the drawing has no save, a save without an origin, or a save from the catalog.
bool hasCatalogOrigin(const std::string& drawingId);

}  // namespace dotwell
