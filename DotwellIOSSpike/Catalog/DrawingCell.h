#pragma once
// `DrawingCell`: the catalog cell of one post: a `DrawingTile` around the post's live preview,
// with completion and progress from the saves and the catalog's marks (the completion-time badge
// of a drawing not yet started, the day number of a daily picture). Secret drawings and rewarded
// unlocks are not kept on this build: every drawing is playable and none is secret.
//
// The cell draws only; the screen wraps it in a button. Built and used on the main loop.
#include <Content/CatalogPost.h>

#include <Platform/UI/Declarative/AnyView.h>

#include <cstdint>
#include <optional>

namespace dotwell {

struct DrawingCell : platform::ui::decl::View<DrawingCell> {
  CatalogPost post;
  std::optional<std::int64_t> dayNumber;
  bool preview = false;

  DrawingCell(CatalogPost post, std::optional<std::int64_t> dayNumber, bool preview)
      : post(std::move(post)), dayNumber(dayNumber), preview(preview) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
