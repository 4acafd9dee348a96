/*
 * Keeps one GPU swatch alive across rebuilds of its declarative view by holding it in a slot that
 * body() fills on first use.
 */
#include <Previews/TilePreviewSwatch.h>

#include <Previews/PreviewContentView.h>
#include <Previews/TilePreviewView.h>

#include <Platform/UI/Declarative/Hosted.h>

namespace dotwell {

namespace decl = platform::ui::decl;

struct TilePreviewSwatch::Slot {
  std::unique_ptr<TilePreviewView> swatch;
  std::shared_ptr<PreviewContentView> view;
};

// Constructing the view makes only an empty slot; GPU objects wait until body() runs.
TilePreviewSwatch::TilePreviewSwatch(std::int64_t index, TileTint color)
    : index(index), color(color), slot(std::make_shared<Slot>()) {}

decl::AnyView TilePreviewSwatch::body() const {
  Slot& held = **slot;
  if (!held.swatch) {
    held.swatch = std::make_unique<TilePreviewView>(index, color);
    held.view = PreviewContentView::showing(held.swatch->view());
  } else {
    held.swatch->update(index, color);
  }
  return decl::Hosted(held.view).allowsHitTesting(false);
}

}  // namespace dotwell
