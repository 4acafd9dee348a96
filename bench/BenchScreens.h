#pragma once
// What the screen benchmarks share: one frame of a phone-sized screen drawn as the hosts draw it.
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/FrameBuffer.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <benchmark/benchmark.h>

namespace dotwell::bench {

/// The clock stepped one 60 Hz frame and the tree drawn into `target` (a 390 x 844 point screen at
/// scale 3), cleared first to the app window's white as every host clears its frame: a grid's gaps
/// hold nothing of their own, so drawn over the last frame they would show the rows of earlier
/// frames.
inline void drawPhoneFrame(platform::ui::TestDriver& driver, platform::ui::FrameBuffer& target,
                           platform::ui::decl::HostingView& host) {
  driver.advance(1.0 / 60);
  platform::ui::Canvas canvas(target, 3);
  canvas.clear(platform::ui::Color::whiteColor());
  host.draw(canvas, {0, 0, 390, 844});
  canvas.flush();
  benchmark::DoNotOptimize(target.data());
}

}  // namespace dotwell::bench
