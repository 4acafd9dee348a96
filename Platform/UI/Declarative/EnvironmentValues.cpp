// Copy-on-write environment values.
#include <Platform/UI/Declarative/EnvironmentValues.h>

namespace platform::ui::decl {

// The pointer lives as long as the map entry behind it; a later set() on these values may free it,
// so get() copies the value out at once.
const void* EnvironmentValues::find(std::type_index key) const {
  if (!values_) return nullptr;
  const auto it = values_->find(key);
  return it == values_->end() ? nullptr : it->second.value.get();
}

void EnvironmentValues::setErased(std::type_index key, std::shared_ptr<const void> value, Equals equals) {
  // The map is copied even when this object is its sole owner, so a map already shared with others
  // is left unchanged.
  auto copy = values_ ? std::make_shared<Map>(*values_) : std::make_shared<Map>();
  (*copy)[key] = Entry{std::move(value), equals};
  values_ = std::move(copy);
}

bool EnvironmentValues::holdsEqualValues(const EnvironmentValues& other) const {
  if (values_ == other.values_) return true;
  const std::size_t size = values_ ? values_->size() : 0;
  const std::size_t otherSize = other.values_ ? other.values_->size() : 0;
  if (size != otherSize) return false;
  if (size == 0) return true;
  // Both maps are sorted by key, so walking them in step pairs the keys, and a mismatch means the
  // key sets differ.
  for (auto a = values_->begin(), b = other.values_->begin(); a != values_->end(); ++a, ++b) {
    if (a->first != b->first) return false;
    if (a->second.value == b->second.value) continue;
    if (!a->second.equals || a->second.equals != b->second.equals ||
        !a->second.equals(a->second.value.get(), b->second.value.get()))
      return false;
  }
  return true;
}

Font resolvedFont(const EnvironmentValues& env) {
  Font f = env.get<FontKey>().value_or(Font::system(17));
  // A weight set in the environment replaces the one the font came with.
  if (const auto w = env.get<FontWeightKey>()) f.weight = *w;
  return f;
}

Color resolvedForeground(const EnvironmentValues& env) {
  return env.get<ForegroundColorKey>().value_or(Color::black());
}

}  // namespace platform::ui::decl
