#pragma once
// The actions the editor's controls run: each holds the screen model weakly, so a control (or a
// panel it opened) that outlives its screen reaches nothing. Main loop.
#include <Editor/PixelEditorScreenModel.h>

#include <functional>
#include <memory>

namespace dotwell {

/// An action that calls `f(model)` while the model lives.
template <typename F>
std::function<void()> editorAction(const std::shared_ptr<PixelEditorScreenModel>& model, F f) {
  return [weak = std::weak_ptr<PixelEditorScreenModel>(model), f = std::move(f)] {
    if (auto m = weak.lock()) f(*m);
  };
}

}  // namespace dotwell
