#include <v2/action/PendingActions.h>

#include <atomic>
#include <mutex>
#include <utility>

namespace murra::v2::action {

// A run of the log's slots, filled in order and never changed once filled. Whoever extends a list
// at the log's end first claims the slot (`used`), so of two lists that end at the same place
// only one can extend the log in place; the other copies. A list never reads a slot, or `next`,
// beyond its own end, so filling them races with no reader.
struct PendingActions::Chunk {
  static constexpr std::size_t kSlots = 16;

  Chunk() = default;
  // The chain is let go of chunk by chunk: a recursive release of a long list would overflow the
  // stack. A chunk still shared stops the walk; its other holders keep the rest.
  ~Chunk() {
    auto rest = std::move(next);
    while (rest && rest.use_count() == 1) rest = std::move(rest->next);
  }
  Chunk(const Chunk&) = delete;
  Chunk& operator=(const Chunk&) = delete;

  /// A new chunk holding `action` in its first slot.
  static std::shared_ptr<Chunk> startingWith(ActionPtr action) {
    auto chunk = std::make_shared<Chunk>();
    chunk->slots[0] = std::move(action);
    chunk->used.store(1, std::memory_order_relaxed);
    return chunk;
  }

  ActionPtr slots[kSlots];
  // Slots claimed; kSlots + 1 once `next` is claimed too.
  std::atomic<std::size_t> used{0};
  std::shared_ptr<Chunk> next;
};

// A list: `older` (actions a removal passed over, oldest first), then `count` slots of the log
// from slot `offset` of `first`; `last` and `lastEnd` say where those slots end, so adding costs
// no walk. `first` holds the chain from there on, so `last` is alive while this is.
struct PendingActions::Body {
  std::shared_ptr<const std::vector<ActionPtr>> older;
  std::shared_ptr<Chunk> first;
  std::size_t offset = 0;
  std::size_t count = 0;
  Chunk* last = nullptr;
  std::size_t lastEnd = 0;
  std::size_t size = 0;

  mutable std::once_flag viewOnce;
  mutable std::vector<ActionPtr> view;

  std::size_t olderCount() const { return older ? older->size() : 0; }

  /// Calls `f(action)` for each logged action in order until it returns true; the index of that
  /// one, or `count` when none did.
  template <class F>
  std::size_t findInLog(F f) const {
    const Chunk* chunk = first.get();
    std::size_t slot = offset;
    for (std::size_t i = 0; i < count; ++i, ++slot) {
      if (slot == Chunk::kSlots) {
        chunk = chunk->next.get();
        slot = 0;
      }
      if (f(chunk->slots[slot])) return i;
    }
    return count;
  }
};

namespace {

const std::vector<ActionPtr>& emptyView() {
  static const std::vector<ActionPtr> none;
  return none;
}

}  // namespace

PendingActions::PendingActions(const std::vector<ActionPtr>& actions) {
  if (actions.empty()) return;
  auto body = std::make_shared<Body>();
  body->older = std::make_shared<const std::vector<ActionPtr>>(actions);
  body->size = actions.size();
  body_ = std::move(body);
}

std::size_t PendingActions::size() const { return body_ ? body_->size : 0; }

const std::vector<ActionPtr>& PendingActions::actions() const {
  if (!body_) return emptyView();
  std::call_once(body_->viewOnce, [body = body_.get()] {
    auto& view = body->view;
    view.reserve(body->size);
    if (body->older) view = *body->older;
    body->findInLog([&view](const ActionPtr& action) {
      view.push_back(action);
      return false;
    });
  });
  return body_->view;
}

bool PendingActions::contains(const std::function<bool(const ActionPtr&)>& match) const {
  if (!body_) return false;
  if (body_->older)
    for (const auto& action : *body_->older)
      if (match(action)) return true;
  return body_->findInLog(match) < body_->count;
}

PendingActions PendingActions::appended(ActionPtr action) const {
  auto body = std::make_shared<Body>();
  body->size = size() + 1;
  if (body_) body->older = body_->older;
  if (body_ && body_->count > 0) {
    // In place when this list ends where the log does and no other list has claimed the place.
    Chunk* last = body_->last;
    std::size_t end = body_->lastEnd;
    const bool inLast = end < Chunk::kSlots && last->used.compare_exchange_strong(end, end + 1);
    end = Chunk::kSlots;
    const bool inNext = !inLast && body_->lastEnd == Chunk::kSlots &&
                        last->used.compare_exchange_strong(end, Chunk::kSlots + 1);
    if (inLast || inNext) {
      body->first = body_->first;
      body->offset = body_->offset;
      body->count = body_->count + 1;
      if (inLast) {
        last->slots[body_->lastEnd] = std::move(action);
        body->last = last;
        body->lastEnd = body_->lastEnd + 1;
      } else {
        last->next = Chunk::startingWith(std::move(action));
        body->last = last->next.get();
        body->lastEnd = 1;
      }
      return PendingActions(std::move(body));
    }
    // Another list made from the same one extended the log first: this one starts over with its
    // actions so far as its older part.
    body->older = std::make_shared<const std::vector<ActionPtr>>(actions());
  }
  body->first = Chunk::startingWith(std::move(action));
  body->last = body->first.get();
  body->count = 1;
  body->lastEnd = 1;
  return PendingActions(std::move(body));
}

PendingActions PendingActions::withoutFirst(const std::function<bool(const ActionPtr&)>& match, bool* removed) const {
  *removed = false;
  if (!body_) return *this;
  const Body& from = *body_;
  if (from.size == 1) {
    // Empty afterwards, or unchanged.
    const bool found = (from.older && match(from.older->front())) ||
                       (!from.older && match(from.first->slots[from.offset]));
    *removed = found;
    return found ? PendingActions() : *this;
  }
  auto body = std::make_shared<Body>();
  body->size = from.size - 1;
  if (from.older) {
    const auto& older = *from.older;
    for (std::size_t i = 0; i < older.size(); ++i) {
      if (!match(older[i])) continue;
      if (older.size() > 1) {
        auto kept = std::make_shared<std::vector<ActionPtr>>();
        kept->reserve(older.size() - 1);
        kept->insert(kept->end(), older.begin(), older.begin() + static_cast<std::ptrdiff_t>(i));
        kept->insert(kept->end(), older.begin() + static_cast<std::ptrdiff_t>(i) + 1, older.end());
        body->older = std::move(kept);
      }
      body->first = from.first;
      body->offset = from.offset;
      body->count = from.count;
      body->last = from.last;
      body->lastEnd = from.lastEnd;
      *removed = true;
      return PendingActions(std::move(body));
    }
  }
  const std::size_t at = from.findInLog(match);
  if (at == from.count) return *this;
  *removed = true;
  // Usually the oldest leaves first and nothing is copied; what a removal further on passes over
  // joins the older part, once for all the removals that follow.
  body->older = from.older;
  if (at > 0) {
    auto older = std::make_shared<std::vector<ActionPtr>>();
    older->reserve(from.olderCount() + at);
    if (from.older) *older = *from.older;
    std::size_t i = 0;
    from.findInLog([&](const ActionPtr& action) {
      older->push_back(action);
      return ++i == at;
    });
    body->older = std::move(older);
  }
  const std::size_t skip = at + 1;
  body->count = from.count - skip;
  if (body->count == 0) return PendingActions(std::move(body));  // the log part is empty
  std::shared_ptr<Chunk> first = from.first;
  std::size_t offset = from.offset + skip;
  while (offset >= Chunk::kSlots) {
    first = first->next;
    offset -= Chunk::kSlots;
  }
  body->first = std::move(first);
  body->offset = offset;
  body->last = from.last;
  body->lastEnd = from.lastEnd;
  return PendingActions(std::move(body));
}

bool operator==(const PendingActions& a, const PendingActions& b) {
  if (a.body_ == b.body_) return true;
  if (a.size() != b.size()) return false;
  return a.actions() == b.actions();
}

}  // namespace murra::v2::action
