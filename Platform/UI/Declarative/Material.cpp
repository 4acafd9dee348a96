// Materials as translucent fills.
#include <Platform/UI/Declarative/Material.h>

namespace platform::ui::decl {

Color materialTint(Material material) {
  switch (material) {
    case Material::UltraThin:
      // The lightest of the light materials: behind stays clearly visible, a little washed.
      return Color::white(1, 0.4);
  }
  return Color::white(1, 0.4);
}

AnyView MaterialView(Material material) { return AnyView(materialTint(material)); }

}  // namespace platform::ui::decl
