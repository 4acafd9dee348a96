#pragma once
// What the colour picker panel is asked to show for one colour of the editor's palette, and whom
// it answers. Built by the editor's screen model; its actions hold the model weakly, so a panel
// that outlives the screen reaches nothing.
//
// A value on the main loop.
#include <Editor/Engine/RGBA32.h>

#include <Platform/Core/Uuid.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace dotwell {

struct ColorPickerRequest {
  /// Fresh for every request.
  platform::Uuid id = platform::Uuid::random();
  RGBA32 initial{};
  /// The whole palette when an existing colour is edited; none when a colour is added.
  std::optional<std::vector<RGBA32>> palette{};
  /// −1 when adding.
  std::int64_t editedIndex = -1;
  std::int64_t editedUsageCount = 0;
  bool canDelete = false;
  bool canMigrate = false;
  std::function<void(RGBA32)> onPicked{};
  /// Present only when `canDelete`.
  std::function<void()> onDelete{};
  /// Present only when `canMigrate`; takes the palette index the cells move to.
  std::function<void(std::int64_t)> onMigrate{};
};

}  // namespace dotwell
