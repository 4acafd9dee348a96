#pragma once
// Materials: the translucent fills panels and chips are laid on, so what lies behind shows
// through, lightened. Used as a background: `content.background(MaterialView(Material::UltraThin))`.
// A material fills what it is offered, like a colour. Descriptions built on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Graphics/Color.h>

namespace platform::ui::decl {

enum class Material { UltraThin };

/// The colour a material lays over what is behind it.
Color materialTint(Material material);

AnyView MaterialView(Material material);

}  // namespace platform::ui::decl
