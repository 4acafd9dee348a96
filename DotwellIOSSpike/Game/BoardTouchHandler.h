#pragma once
// What the board view tells about its touches: every phase, with the touches of the event, the
// event and the view. The board view holds its handler weakly. Main loop.
#include <Platform/UI/Input/Touch.h>

namespace platform::ui {
class Event;
}

namespace dotwell {

class BoardMTKView;

class BoardTouchHandler {
 public:
  virtual ~BoardTouchHandler() = default;
  virtual void boardTouchesBegan(const platform::ui::TouchSet& touches, const platform::ui::Event* event,
                                 BoardMTKView& view) = 0;
  virtual void boardTouchesMoved(const platform::ui::TouchSet& touches, const platform::ui::Event* event,
                                 BoardMTKView& view) = 0;
  virtual void boardTouchesEnded(const platform::ui::TouchSet& touches, const platform::ui::Event* event,
                                 BoardMTKView& view) = 0;
  virtual void boardTouchesCancelled(const platform::ui::TouchSet& touches, const platform::ui::Event* event,
                                     BoardMTKView& view) = 0;
};

}  // namespace dotwell
