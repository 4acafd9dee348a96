#pragma once
// Playback of one video item: `VideoPlayerItem` (an asset and its load status) played by a
// `VideoPlayer`, in the manner the phone's player and player item behave.
//
// The player loads its item's asset, then decodes it on a thread of its own (a few frames ahead)
// into RGBA frames and, when given an audio engine, its sound into a stream attached to that
// engine. Frames are shown on the main loop when the shared clock's media time reaches them, so a
// virtual clock steps playback in tests. When decoding falls behind, the player waits (and says
// so in its time-control status) and takes up the timing again from the late frame.
//
// At the end of the item the player stops on the last frame (rate 0) and posts the end notice,
// which names the item; `seekToZero` and `play` start it again. A load or decoding failure sets
// the item's status to failed and the player's error; the last frame shown stays.
//
// Main run loop: creation, every call, every observation. The decoding thread only hands frames
// and notices to the main loop, and stops before the player is destroyed.
#include <Platform/Core/Cancellable.h>
#include <Platform/Core/Published.h>
#include <Platform/Core/Publisher.h>
#include <Platform/Media/VideoDecoder.h>

#include <memory>
#include <optional>
#include <string>

namespace platform::media {

class AudioEngine;
class VideoAsset;

enum class VideoItemStatus { Unknown = 0, ReadyToPlay = 1, Failed = 2 };
enum class TimeControlStatus { Paused = 0, WaitingToPlayAtSpecifiedRate = 1, Playing = 2 };

class VideoPlayerItem {
 public:
  explicit VideoPlayerItem(std::shared_ptr<VideoAsset> asset);

  const std::shared_ptr<VideoAsset>& asset() const { return asset_; }
  VideoItemStatus status() const { return status_.get(); }
  /// The current status, then every change.
  Publisher<VideoItemStatus> statusPublisher() const { return status_.publisher(); }
  /// Why the item failed; empty otherwise.
  const std::string& errorDescription() const { return error_; }

  /// Posted (on the main loop) when a player reaches the end of the item it names.
  static Publisher<std::shared_ptr<VideoPlayerItem>> didPlayToEndTime();

 private:
  friend class VideoPlayer;
  void setStatus(VideoItemStatus status, std::string error = {});

  std::shared_ptr<VideoAsset> asset_;
  Published<VideoItemStatus> status_{VideoItemStatus::Unknown};
  std::string error_;
};

struct VideoPlayerOptions {
  /// Plays the sound through a stream attached to this engine; null: no sound.
  std::shared_ptr<AudioEngine> audioEngine{};
  /// Frames decoded ahead of the one shown (at most). 0 (or less): by the picture's size, as many
  /// as 4 MiB holds, from 3 to 8, so a small video has room for a main loop slow to take its
  /// frames and a large one holds no more than 3.
  int framesAhead = 0;
};

class VideoPlayer {
 public:
  explicit VideoPlayer(std::shared_ptr<VideoPlayerItem> item, VideoPlayerOptions options = {});
  ~VideoPlayer();
  VideoPlayer(const VideoPlayer&) = delete;
  VideoPlayer& operator=(const VideoPlayer&) = delete;

  const std::shared_ptr<VideoPlayerItem>& currentItem() const;

  /// Rate 1: plays as soon as the item is ready (at its end: stays there).
  void play();
  /// Rate 0: holds the frame shown.
  void pause();
  /// Back to the start; the first frame shows when decoded, and playback goes on if it was on.
  void seekToZero();
  /// 1 while asked to play, 0 while paused or stopped at the end.
  double rate() const;

  TimeControlStatus timeControlStatus() const;
  /// The current status, then every change.
  Publisher<TimeControlStatus> timeControlStatusPublisher() const;

  void setMuted(bool muted);
  bool isMuted() const;

  /// Why playback failed (the item's load or a decoding error); empty while all is well.
  const std::string& error() const;

  /// The frame shown, if any yet.
  const std::optional<VideoFrame>& currentFrame() const;
  /// Each newly shown frame.
  Publisher<VideoFrame> framePublisher() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform::media
