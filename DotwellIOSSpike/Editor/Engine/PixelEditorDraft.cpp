/*
 * Holds the data of one draft and converts it outward, either to the raw form the draft file is
 * written from or to a playable drawing. The drawing export first goes through the palette
 * compaction, while the raw form copies cells and palette as they stand. Throughout, a cell of
 * magnitude n names palette entry n − 1, so any change to the palette order must renumber the
 * cells with it. Ids and name suffixes are both drawn from fresh random UUIDs.
 */
#include <Editor/Engine/PixelEditorDraft.h>

#include <Editor/Engine/PixelEditorDraftRaw.h>

#include <Platform/Core/Uuid.h>

#include <unordered_map>
#include <utility>

namespace dotwell {

// Checks nothing: a square matrix, cells within the palette and a well-formed id are the caller's
// duty. Inside the parentheses each name means the parameter, not the member.
PixelEditorDraft::PixelEditorDraft(std::string id, std::string name, PixelRows pixels, std::vector<RGBA32> colors,
                                   Date createdAt, Date updatedAt)
    : id(std::move(id)),
      name(std::move(name)),
      pixels(std::move(pixels)),
      colors(std::move(colors)),
      createdAt(createdAt),
      updatedAt(updatedAt) {}

PixelEditorDraftRaw PixelEditorDraft::makeRaw() const {
  PixelEditorDraftRaw raw;
  raw.version = PixelEditorDraftRaw::kVersion;
  raw.id = id;
  raw.name = name;
  // Unused entries are written too, because the matrix is copied without renumbering and its cells
  // still count every entry.
  for (std::size_t i = 0; i < colors.size(); ++i) raw.colors.emplace(std::to_string(i + 1), colors[i].hexRGBA());
  raw.matrix = pixels;
  raw.createdAt = PixelEditorDraftRaw::formatDate(createdAt);
  raw.updatedAt = PixelEditorDraftRaw::formatDate(updatedAt);
  return raw;
}

DrawingRaw PixelEditorDraft::makeDrawingRaw() const {
  auto compacted = compactPalette(pixels, colors);
  DrawingRaw drawing;
  drawing.id = platform::Uuid::random().lowercased();
  for (std::size_t i = 0; i < compacted.colors.size(); ++i) {
    drawing.colors.emplace(std::to_string(i + 1), compacted.colors[i].hexRGB());
  }
  drawing.matrix = std::move(compacted.pixels);
  return drawing;
}

// Marks the used entries, numbers the survivors, then rewrites the cells. With the palette red,
// blue, red, green and the cells 3, −1, 4, blue is dropped, both reds become 1 and green becomes
// 2, which gives the cells 1, −1, 2.
PixelEditorDraft::CompactedPalette PixelEditorDraft::compactPalette(const PixelRows& pixels,
                                                                    const std::vector<RGBA32>& colors) {
  const std::size_t count = colors.size();
  // Marks by magnitude (entry 0 unused); a magnitude past the palette has no mark and no number.
  std::vector<bool> used(count + 1, false);
  for (const auto& row : pixels) {
    for (const auto value : row) {
      const auto magnitude = pixel_cell::magnitude(value);
      if (magnitude != 0 && magnitude <= count) used[magnitude] = true;
    }
  }
  CompactedPalette result;
  std::vector<std::int64_t> newNumber(count + 1, 0);
  std::unordered_map<RGBA32, std::int64_t> numberOfColour;
  for (std::size_t i = 0; i < count; ++i) {
    if (!used[i + 1]) continue;
    auto [entry, added] = numberOfColour.try_emplace(colors[i], 0);
    if (added) {
      result.colors.push_back(colors[i]);
      entry->second = static_cast<std::int64_t>(result.colors.size());
    }
    newNumber[i + 1] = entry->second;
  }
  result.pixels.reserve(pixels.size());
  for (const auto& row : pixels) {
    auto& out = result.pixels.emplace_back();
    out.reserve(row.size());
    for (const auto value : row) {
      const auto magnitude = pixel_cell::magnitude(value);
      const std::int64_t number = magnitude != 0 && magnitude <= count ? newNumber[magnitude] : 0;
      out.push_back(value < 0 ? -number : number);
    }
  }
  return result;
}

std::string PixelEditorDraft::makeNameSuffix() {
  static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
  const auto bytes = platform::Uuid::random().bytes();
  std::string suffix;
  // A byte of 200 gives 200 mod 36 = 20, the letter "u". Suffixes can repeat, so they do not
  // identify a draft.
  for (std::size_t i = 0; i < 5; ++i) suffix += kAlphabet[bytes[i] % kAlphabet.size()];
  return suffix;
}

std::string PixelEditorDraft::makeDraftId() { return platform::Uuid::random().lowercased(); }

bool PixelEditorDraft::isDraftId(std::string_view id) {
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const char c = id[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

}  // namespace dotwell
