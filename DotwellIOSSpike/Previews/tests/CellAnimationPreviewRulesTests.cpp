// When a preview plays its cell animation, and the keys of its loading task and renderer.
#include <Previews/CellAnimationPreviewRules.h>

#include <gtest/gtest.h>

namespace dotwell {
namespace {

// With `pages` at 0 the page list stays unset, so a post without a list and a post with a list of
// one page are two separate inputs.
PreviewPost animatedPost(std::optional<std::string> fileId, std::size_t pages = 0) {
  PreviewPost post;
  post.postId = "q12";
  post.animationFileId = std::move(fileId);
  if (pages > 0) post.pages = std::vector<DrawingRaw>(pages);
  return post;
}

TEST(CellAnimationPreviewRules, AnimatesOnlyUnpaintedOrFinishedDrawingsWithAFile) {
  const auto unstarted = PreviewSaveState::unstarted();
  struct Case {
    const char* name;
    PreviewPost post;
    PreviewSaveState state;
    bool on;
    bool plays;
  };
  // Apart from "complete" and "one page", which also play, each row after the first changes one
  // input of that first row, and that change alone stops the animation.
  const std::vector<Case> cases = {
      {"unstarted", animatedPost("f9"), unstarted, true, true},
      {"complete", animatedPost("f9"), PreviewSaveState::complete(), true, true},
      {"in progress", animatedPost("f9"), PreviewSaveState::inProgress({1, 2}), true, false},
      {"setting off", animatedPost("f9"), unstarted, false, false},
      {"no file", animatedPost(std::nullopt), unstarted, true, false},
      {"empty file id", animatedPost(""), unstarted, true, false},
      {"book of two pages", animatedPost("f9", 2), unstarted, true, false},
      {"one page", animatedPost("f9", 1), unstarted, true, true},
  };
  for (const auto& c : cases) EXPECT_EQ(previewPlaysCellAnimation(c.post, c.state, c.on), c.plays) << c.name;
}

TEST(CellAnimationPreviewRules, TaskAndRendererKeys) {
  EXPECT_EQ(animatedPreviewTaskId(animatedPost("f9"), PreviewSaveState::unstarted(), true), "q12|f9|u|true");
  // The indices run from 0 to 11, so "p12" below can only be how many are painted, not the last
  // index.
  std::vector<std::int64_t> twelve(12);
  for (std::size_t i = 0; i < twelve.size(); ++i) twelve[i] = static_cast<std::int64_t>(i);
  EXPECT_EQ(animatedPreviewTaskId(animatedPost(std::nullopt), PreviewSaveState::inProgress(twelve), false),
            "q12|-|p12|false");
  EXPECT_EQ(animatedPreviewTaskId(animatedPost("f9"), PreviewSaveState::complete(), true), "q12|f9|c|true");
  // The save state is no part of this key, only the finished flag is: painting one more cell
  // leaves the key equal, and an equal key keeps the renderer.
  EXPECT_EQ(cellAnimationRendererKey(animatedPost("f9"), true), "q12|f9|true");
  // An empty file id becomes "-", as an absent one does in the task id above.
  EXPECT_EQ(cellAnimationRendererKey(animatedPost(""), false), "q12|-|false");
}

}  // namespace
}  // namespace dotwell
