// Copy-on-write environment values.
#include <Platform/UI/Declarative/EnvironmentValues.h>

namespace platform::ui::decl {

const void* EnvironmentValues::find(std::type_index key) const {
  if (!values_) return nullptr;
  const auto it = values_->find(key);
  return it == values_->end() ? nullptr : it->second.get();
}

void EnvironmentValues::setErased(std::type_index key, std::shared_ptr<const void> value) {
  auto copy = values_ ? std::make_shared<Map>(*values_) : std::make_shared<Map>();
  (*copy)[key] = std::move(value);
  values_ = std::move(copy);
}

Font resolvedFont(const EnvironmentValues& env) {
  Font f = env.get<FontKey>().value_or(Font::system(17));
  if (const auto w = env.get<FontWeightKey>()) f.weight = *w;
  return f;
}

Color resolvedForeground(const EnvironmentValues& env) {
  return env.get<ForegroundColorKey>().value_or(Color::black());
}

}  // namespace platform::ui::decl
