#pragma once
// `TilePreviewSwatch`: a tile texture's live swatch (`TilePreviewView`) as a declarative view. The
// retained swatch is made once per identity and updated with the index and tint on every rebuild
// (a paused, static swatch then draws once more). The view takes no touches: the button around it
// receives them.
//
// Built and used on the main loop.
#include <Previews/TilePreviewRenderer.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <cstdint>
#include <memory>

namespace dotwell {

struct TilePreviewSwatch : platform::ui::decl::View<TilePreviewSwatch> {
  struct Slot;

  std::int64_t index = 0;
  TileTint color;
  platform::ui::decl::State<std::shared_ptr<Slot>> slot;

  TilePreviewSwatch(std::int64_t index, TileTint color);
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
