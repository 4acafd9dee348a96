#pragma once
// The editor canvas inside the declarative screen: makes one `PixelEditorCanvasUIView` per
// model (kept with the model's identity), hands the model a weak reference to it, and copies the
// model's grid choice into it on every rebuild.
//
// Main loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <memory>

namespace dotwell {

class PixelEditorScreenModel;

struct PixelEditorCanvasRepresentable : platform::ui::decl::View<PixelEditorCanvasRepresentable> {
  platform::ui::decl::ObservedObject<PixelEditorScreenModel> model;

  explicit PixelEditorCanvasRepresentable(std::shared_ptr<PixelEditorScreenModel> model);
  platform::ui::decl::AnyView body() const;

 private:
  struct Slot;
  platform::ui::decl::State<std::shared_ptr<Slot>> slot_;
};

}  // namespace dotwell
