#pragma once
// `DrawingCell`: the catalog cell of one post: a `DrawingTile` around the post's live preview,
// with completion and progress from the saves and the catalog's marks: the "X2" badge of a secret
// drawing (which the preview also draws under the secret overlay), the completion-time badge of a
// drawing not yet started, the day number of a daily picture, and the rewarded-video mark of a
// drawing that a rewarded video unlocks. A bare preview shows none of the marks.
//
// The cell observes the secret-drawing and unlocked-drawing signals, so it is drawn again when
// either list changes.
//
// The cell draws only; the screen wraps it in a button. Built and used on the main loop.
#include <Content/CatalogPost.h>
#include <Progress/SecretDrawings.h>
#include <Progress/UnlockedDrawings.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <cstdint>
#include <optional>

namespace dotwell {

struct DrawingCell : platform::ui::decl::View<DrawingCell> {
  CatalogPost post;
  std::optional<std::int64_t> dayNumber;
  bool preview = false;
  platform::ui::decl::ObservedObject<SecretDrawingsSignal> secretSignal{SecretDrawingsSignal::sharedPointer()};
  platform::ui::decl::ObservedObject<UnlockedDrawingsSignal> rvSignal{UnlockedDrawingsSignal::sharedPointer()};

  DrawingCell(CatalogPost post, std::optional<std::int64_t> dayNumber, bool preview)
      : post(std::move(post)), dayNumber(dayNumber), preview(preview) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
