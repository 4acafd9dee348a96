#pragma once
// The board's tools and the target a running tutorial points at.
#include <cstdint>
#include <variant>

namespace dotwell {

/// `paint` is the normal brush; the others are the bonus tools.
enum class BoardTool { paint, bucket, bomb, magicFinger, fireworks };

/// What a running tutorial points at: a colour number on the drawing, or the tool whose
/// tutorial runs. Two targets are equal when case and payload are. A pure value.
struct BoardTutorialTarget {
  struct Drawing {
    std::int64_t group = 0;  // colour number
    friend bool operator==(const Drawing&, const Drawing&) = default;
  };
  struct Bonus {
    BoardTool tool = BoardTool::bucket;
    friend bool operator==(const Bonus&, const Bonus&) = default;
  };

  std::variant<Drawing, Bonus> value;

  static BoardTutorialTarget drawing(std::int64_t group) { return {Drawing{group}}; }
  static BoardTutorialTarget bonus(BoardTool tool) { return {Bonus{tool}}; }

  const Drawing* asDrawing() const { return std::get_if<Drawing>(&value); }
  const Bonus* asBonus() const { return std::get_if<Bonus>(&value); }

  friend bool operator==(const BoardTutorialTarget&, const BoardTutorialTarget&) = default;
};

}  // namespace dotwell
