#pragma once
// `PendingActions`: the executor's list of pending actions as it publishes it, oldest first. An
// immutable value that shares its actions with the list it was made from: the actions sit in a
// log of fixed-size chunks that lists made one from another share, each list a range of it, so
// adding an action at the end and taking the oldest pending one off cost a constant amount of
// work and one small allocation, whatever the length (a burst of actions no longer costs the
// square of its size, as copying a vector at every change did). A removal further on moves what
// it passes over (a failed stored action that stays pending) to a small part of its own, once.
// An action that has left every live list is let go of with its chunk, so at most a chunk's worth
// of them outlives its place in the list. Copies are cheap (one shared handle).
//
// Readers see a list: iteration, size, indexing and a `std::vector` view, built once per value
// when first asked for and shared by every copy of that value. Equality is that of the lists
// (the same actions, by pointer, in the same order); a list and the one made from it by adding or
// removing differ in size, so telling them apart costs nothing.
//
// Any thread may read a value; values never change.
#include <v2/action/Action.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace murra::v2::action {

class PendingActions {
 public:
  using const_iterator = std::vector<ActionPtr>::const_iterator;
  using const_reverse_iterator = std::vector<ActionPtr>::const_reverse_iterator;
  using value_type = ActionPtr;

  PendingActions() = default;
  explicit PendingActions(const std::vector<ActionPtr>& actions);

  std::size_t size() const;
  bool empty() const { return size() == 0; }

  /// The actions, oldest first; lives as long as this value (or any copy of it).
  const std::vector<ActionPtr>& actions() const;
  operator const std::vector<ActionPtr>&() const { return actions(); }  // NOLINT: a list is what readers expect

  const_iterator begin() const { return actions().begin(); }
  const_iterator end() const { return actions().end(); }
  const_reverse_iterator rbegin() const { return actions().rbegin(); }
  const_reverse_iterator rend() const { return actions().rend(); }
  const ActionPtr& operator[](std::size_t index) const { return actions()[index]; }
  const ActionPtr& front() const { return actions().front(); }
  const ActionPtr& back() const { return actions().back(); }

  /// Whether an action matching `match` is pending; walks the nodes, builds no view.
  bool contains(const std::function<bool(const ActionPtr&)>& match) const;

  /// This list with `action` added at the end.
  PendingActions appended(ActionPtr action) const;
  /// This list without its oldest action that matches `match`; `*removed` says whether one did
  /// (when none did, the list returned is this one).
  PendingActions withoutFirst(const std::function<bool(const ActionPtr&)>& match, bool* removed) const;

  friend bool operator==(const PendingActions& a, const PendingActions& b);

 private:
  struct Chunk;
  struct Body;
  explicit PendingActions(std::shared_ptr<const Body> body) : body_(std::move(body)) {}

  std::shared_ptr<const Body> body_;  // null: empty
};

}  // namespace murra::v2::action
