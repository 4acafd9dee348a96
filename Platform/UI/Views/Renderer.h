#pragma once
// Drawing a tree of views and layers through a Canvas, with presentation values (running
// animations included): each layer is placed by its transform about its anchor point; then, in
// its bounds space, come its shadow (from `shadowPath` or the rounded background shape; none
// while it masks to bounds), its rounded background (circular or continuous corners, only the
// masked corners rounded), its contents and custom drawing, its sublayers (subviews' layers and
// plain layers, in order, a higher zPosition above a lower one among siblings) clipped to the
// rounded bounds when it masks to bounds, and its border on top. Opacity below 1 composes the
// layer and everything under it as one transparency group when there is more than a plain
// background; a mask layer's alpha masks the whole layer. Hidden layers draw nothing.
//
// Any thread that owns the canvas, as long as the tree is not changed meanwhile (in practice the
// main run loop).
namespace platform::ui {

class Canvas;
class Layer;
class View;
class Window;

/// Draws the window at its frame in screen space.
void render(const Window& window, Canvas& canvas);
/// Draws the view and its subviews in the view's own bounds space (the canvas origin is the
/// bounds origin); the view's own position and transform are not applied, its opacity is.
void renderView(const View& view, Canvas& canvas);
/// Draws the layer placed in its superlayer's space (position, transform and anchor applied).
/// Layers marked drawn-by-owner are skipped among their superlayer's sublayers; their owner draws
/// them with this.
void renderLayer(const Layer& layer, Canvas& canvas);

}  // namespace platform::ui
