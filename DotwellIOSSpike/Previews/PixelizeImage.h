#pragma once
// A picture turned into an editable pixel grid and palette for the pixel editor: the decoded
// image (upright) is converted on the I/O pool while its caller awaits on the main loop. From
// encoded photo data the limits come first: data over 32 MiB, or a picture over the decoder's
// pixel budget, is refused from its headers before any pixel is decoded; the decode runs on the
// I/O pool too. Every refusal (unreadable, not an image, too large, empty) gives none and one
// log line.
//
// Called on the main loop; the work runs on copies, so nothing is shared with the caller.
#include <Editor/Engine/PixelEditorImageImport.h>

#include <Platform/Core/Task.h>
#include <Platform/UI/Graphics/Image.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace dotwell {

/// The largest photo data the editor takes.
inline constexpr std::size_t kMaxPixelizeDataBytes = std::size_t{32} << 20;

/// `fallbackCells` (held to 10…100): the side of the uniform grid when no grid is detected.
platform::Task<std::optional<PixelizedImageResult>> pixelizeImage(platform::ui::Image image, int fallbackCells);

/// The same from JPEG or PNG data, with the limits above.
platform::Task<std::optional<PixelizedImageResult>> pixelizeImageData(std::vector<std::uint8_t> data,
                                                                      int fallbackCells);

}  // namespace dotwell
