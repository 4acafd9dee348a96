#pragma once
// Materials: the translucent fills panels and chips are laid on. What lies behind shows through,
// blurred and lightened. Used as a background:
//
//   content.background(MaterialView(Material::UltraThin))
//
// A material fills what it is offered, like a colour. It blurs what the screen holds under it
// at the moment it is drawn (what was drawn before it in the same frame). Descriptions built on
// the main run loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Graphics/Color.h>

namespace platform::ui::decl {

enum class Material { UltraThin };

/// The colour a material lays over the blurred backdrop.
Color materialTint(Material material);
/// How far the backdrop is blurred, in points.
double materialBlurRadius(Material material);

AnyView MaterialView(Material material);

}  // namespace platform::ui::decl
