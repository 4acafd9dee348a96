#pragma once
// Layers 6 to 8 of the game screen: touch feedback (the magic-finger gauge, the touch circles, the
// depletion notice), the tutorial overlays (booster, first drawing, texture) and the panels
// (booster unlocked, refill, retry, post visibility). Each element exists exactly while its
// condition holds. Main loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Graphics/Color.h>

#include <memory>
#include <vector>

namespace dotwell {

class BoardModel;
class GameContent;

/// The selected palette entry's colour, opaque; black with no colour selected or an index off
/// the palette.
platform::ui::Color selectedPaintColor(const BoardModel& board);

void appendTouchFeedbackLayer(const std::shared_ptr<GameContent>& content,
                              std::vector<platform::ui::decl::AnyView>& layers);
void appendTutorialLayer(const std::shared_ptr<GameContent>& content, std::vector<platform::ui::decl::AnyView>& layers);
void appendPanelLayer(const std::shared_ptr<GameContent>& content, std::vector<platform::ui::decl::AnyView>& layers);

}  // namespace dotwell
