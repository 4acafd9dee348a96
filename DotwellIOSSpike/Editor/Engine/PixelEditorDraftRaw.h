#pragma once
// The draft file: one compact JSON object, UTF-8, with exactly the keys "version", "id", "name",
// "colors", "matrix", "created_at" and "updated_at" (all written, all required; others ignored).
// Version 1 is written; any version up to 1 is read, later ones are refused. Dates are written
// "yyyy-MM-ddTHH:mm:ss.SSSSSSSZ" in UTC and read back to the millisecond.
//
// Reading is strict, so the store never holds what it could not write back: the id must be a
// lower-case canonical UUID text, the palette keys "1".."N" each exactly once with colour
// values, the matrix square, 1…100 a side, and no |cell| above the colour count. Files over
// 4 MiB are refused unread.
//
// Plain values and pure functions: any thread. Nothing here throws.
#include <Editor/Engine/PixelEditorGrid.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dotwell {

class PixelEditorDraft;

/// Why a draft file cannot form a draft. The text of each is its case name.
enum class PixelEditorStoreError { corruptDraft, unsupportedVersion };
std::string_view toString(PixelEditorStoreError error);

struct PixelEditorDraftRaw {
  static constexpr std::int64_t kVersion = 1;
  static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;
  static constexpr std::int64_t kMaxSide = 100;

  std::int64_t version = kVersion;
  std::string id{};
  std::string name{};
  /// Palette index + 1 as decimal text -> colour text.
  std::map<std::string, std::string> colors{};
  PixelRows matrix{};
  std::string createdAt{};
  std::string updatedAt{};

  friend bool operator==(const PixelEditorDraftRaw&, const PixelEditorDraftRaw&) = default;

  /// One outcome of decoding or converting: exactly one of the two is set.
  template <typename T>
  struct Result {
    std::optional<T> value{};
    /// Why not: "corruptDraft", "unsupportedVersion", or the decoding error's description.
    std::string error{};
    explicit operator bool() const { return value.has_value(); }
  };

  /// Decodes a file's bytes: not JSON, a key missing or a value of the wrong JSON type is an
  /// error. Does not apply the draft checks (`checked`, `makeDraft`).
  static Result<PixelEditorDraftRaw> decode(std::string_view bytes);
  /// The compact JSON text, keys in the order above; an error for text JSON cannot carry (a
  /// name that is not UTF-8).
  Result<std::string> encode() const;

  /// The checks between decoding and conversion: empty "colors" or "matrix" is `corruptDraft`,
  /// then a version above 1 is `unsupportedVersion`.
  std::optional<PixelEditorStoreError> check() const;
  /// The draft, or `corruptDraft` for a bad id, palette or matrix.
  Result<std::shared_ptr<PixelEditorDraft>> makeDraft() const;

  /// Bytes through decode, the checks and `makeDraft`: what the store does with every file.
  static Result<std::shared_ptr<PixelEditorDraft>> readDraft(std::string_view bytes);

  /// "2024-03-05T09:07:02.5000000Z": seven fraction digits, UTC.
  static std::string formatDate(std::chrono::system_clock::time_point date);
  /// An internet date-time (a "T", a time zone), fraction cut to milliseconds; anything else
  /// reads as the current time of the shared clock.
  static std::chrono::system_clock::time_point parseDate(std::string_view text);
};

}  // namespace dotwell
