/*
 * Turns calls to show and hide into a change of state followed by events. Each call flips
 * visible_, then updates top_, then posts a will event and a did event back to back, with no wait
 * for the animation in between. Observers hear an event first; the will events then also go to the
 * default notification center.
 */
#include <Platform/UI/Input/KeyboardNotifications.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/System/NotificationCenter.h>

namespace platform::ui {

namespace {

std::shared_ptr<KeyboardNotifications>& keyboardNotificationsSlot() {
  static auto* slot = new std::shared_ptr<KeyboardNotifications>();
  return *slot;
}

}  // namespace

KeyboardNotifications& KeyboardNotifications::shared() {
  auto& slot = keyboardNotificationsSlot();
  if (!slot) slot = std::make_shared<KeyboardNotifications>();
  return *slot;
}

void KeyboardNotifications::resetShared() { keyboardNotificationsSlot().reset(); }

AnyCancellable KeyboardNotifications::addObserver(Observer observer) {
  assertOnMainLoop();
  const std::uint64_t id = nextId_++;
  observers_.push_back({id, std::move(observer)});
  std::weak_ptr<KeyboardNotifications> weak = weak_from_this();
  // The cancellable holds only a weak reference: it does not keep the instance alive, and
  // cancelling after resetShared() has dropped it does nothing.
  return AnyCancellable([weak, id] {
    if (auto self = weak.lock()) std::erase_if(self->observers_, [&](const Entry& e) { return e.id == id; });
  });
}

Rect KeyboardNotifications::shownFrame() {
  const auto& d = DeviceProfile::current();
  // On a screen 800 points high the frame starts at y 480 and is 320 high.
  return {0, d.screenHeight * 0.6, d.screenWidth, d.screenHeight * 0.4};
}

Rect KeyboardNotifications::hiddenFrame() {
  const auto& d = DeviceProfile::current();
  return {0, d.screenHeight, d.screenWidth, d.screenHeight * 0.4};
}

void KeyboardNotifications::post(KeyboardEvent event, const KeyboardInfo& info) {
  // Walks a copy, so an observer may add or cancel observers while being told. One cancelled
  // during the round still hears this event; one added hears from the next post on.
  const auto observers = observers_;
  for (const auto& e : observers) e.observer(event, info);
  // Code that does not draw (crash context, analytics) hears of the keyboard on the notice board.
  if (event == KeyboardEvent::WillShow)
    system::NotificationCenter::defaultCenter().post(std::string(system::kKeyboardWillShowNotification));
  if (event == KeyboardEvent::WillHide)
    system::NotificationCenter::defaultCenter().post(std::string(system::kKeyboardWillHideNotification));
}

void KeyboardNotifications::show() {
  assertOnMainLoop();
  if (visible_) return;
  // Set before posting, so an observer that calls show() again returns at once instead of posting
  // twice.
  visible_ = true;
  const KeyboardInfo info{hiddenFrame(), shownFrame()};
  top_.set(info.frameEnd.minY());
  post(KeyboardEvent::WillShow, info);
  post(KeyboardEvent::DidShow, info);
}

void KeyboardNotifications::hide() {
  assertOnMainLoop();
  if (!visible_) return;
  visible_ = false;
  const KeyboardInfo info{shownFrame(), hiddenFrame()};
  top_.set(std::nullopt);
  post(KeyboardEvent::WillHide, info);
  post(KeyboardEvent::DidHide, info);
}

}  // namespace platform::ui
