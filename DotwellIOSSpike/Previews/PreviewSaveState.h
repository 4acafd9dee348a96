#pragma once
// `PreviewSaveState`: how far a drawing is coloured, as a preview needs it: `inProgress` with the
// painted cell indices (row-major, row × column count + column), `unstarted` or `complete`.
// Two values are equal when they are the same case and, in progress, the same set of cells.
//
// `cacheKey` is the short state text ("u", "c", "p<count>"). Two different sets of the same size
// share that text, so the preview texture cache keys on `textureKey` instead, which adds a digest
// of the set: a texture built for one set of painted cells is never shown for another.
#include <cstdint>
#include <string>
#include <vector>

namespace dotwell {

/// A pure value.
class PreviewSaveState {
 public:
  enum class Kind { inProgress, unstarted, complete };

  static PreviewSaveState unstarted() { return PreviewSaveState(Kind::unstarted, {}); }
  static PreviewSaveState complete() { return PreviewSaveState(Kind::complete, {}); }
  /// Duplicates count once; the order does not matter.
  static PreviewSaveState inProgress(std::vector<std::int64_t> paintedIndices);

  Kind kind() const { return kind_; }
  /// Ascending, without duplicates; empty unless in progress.
  const std::vector<std::int64_t>& paintedIndices() const { return painted_; }
  bool isPainted(std::int64_t index) const;
  /// Unstarted, or in progress with nothing painted.
  bool isNotStarted() const { return kind_ == Kind::unstarted || (kind_ == Kind::inProgress && painted_.empty()); }

  /// "u", "c", or "p" and the decimal number of painted cells.
  std::string cacheKey() const;
  /// `cacheKey`, and for a non-empty painted set a "." and 16 hex digits of its 64-bit digest.
  std::string textureKey() const;

  friend bool operator==(const PreviewSaveState& a, const PreviewSaveState& b) {
    return a.kind_ == b.kind_ && a.painted_ == b.painted_;
  }

 private:
  PreviewSaveState(Kind kind, std::vector<std::int64_t> painted);

  Kind kind_;
  std::vector<std::int64_t> painted_;
  std::uint64_t digest_ = 0;  // of `painted_`, made once so that every frame's key is cheap
};

}  // namespace dotwell
