/*
 * Connects the app's query listeners to the database. A handle holds a name and one register
 * function, and makeQueryHandle builds that function around a map from listener to adapter. The
 * same adapter can therefore be given back to the database on removal.
 */
#include <v2/ios/MurraKitQuery.h>

#include <v2/ios/MurraKitQuerySupport.h>

#include <map>
#include <mutex>

MurraKitQueryListener::~MurraKitQueryListener() = default;

MurraKitQueryHandle::MurraKitQueryHandle(Register registerListener, std::string name)
    : register_(std::move(registerListener)), name_(std::move(name)) {}

void MurraKitQueryHandle::addListener(const std::shared_ptr<MurraKitQueryListener>& listener) const {
  // A null listener is ignored here, so the register function can rely on a real object.
  if (listener) register_(listener, true);
}

void MurraKitQueryHandle::removeListener(const std::shared_ptr<MurraKitQueryListener>& listener) const {
  if (listener) register_(listener, false);
}

std::string MurraKitQueryHandle::description() const { return name_; }

namespace murra::v2::ios {
namespace {

// Holds the app's listener strongly: it stays alive for as long as its adapter is registered, even
// if the app drops its own reference.
class ListenerAdapter final : public murra::database::QueryListener {
 public:
  explicit ListenerAdapter(std::shared_ptr<MurraKitQueryListener> listener) : listener_(std::move(listener)) {}
  void queryResultsChanged() override { listener_->queryResultsChanged(); }

 private:
  std::shared_ptr<MurraKitQueryListener> listener_;
};

// The adapters of one query, shared by its copies.
struct Adapters {
  std::mutex mutex;
  // Keyed by address. The adapter keeps the listener alive, so the address cannot be reused by
  // another listener while its entry exists.
  std::map<MurraKitQueryListener*, std::shared_ptr<database::QueryListener>> byListener;
};

}  // namespace

MurraKitQueryHandle makeQueryHandle(std::function<void(const std::shared_ptr<database::QueryListener>&)> add,
                                    std::function<void(const std::shared_ptr<database::QueryListener>&)> remove,
                                    std::string name) {
  auto adapters = std::make_shared<Adapters>();
  return MurraKitQueryHandle(
      [adapters, add = std::move(add), remove = std::move(remove)](
          const std::shared_ptr<MurraKitQueryListener>& listener, bool adding) {
        std::shared_ptr<database::QueryListener> adapter;
        {
          std::lock_guard lock(adapters->mutex);
          auto found = adapters->byListener.find(listener.get());
          if (adding) {
            // Registering one listener twice keeps one registration, so one removal undoes it.
            if (found != adapters->byListener.end()) return;
            adapter = std::make_shared<ListenerAdapter>(listener);
            adapters->byListener.emplace(listener.get(), adapter);
          } else {
            if (found == adapters->byListener.end()) return;
            // Taken out before the erase, because the database must be given the adapter it was
            // registered with. A second removal finds no entry and returns above.
            adapter = std::move(found->second);
            adapters->byListener.erase(found);
          }
        }
        // Called after the lock is released, so a listener change made from inside the database
        // call does not block on this mutex.
        if (adding)
          add(adapter);
        else
          remove(adapter);
      },
      std::move(name));
}

}  // namespace murra::v2::ios
