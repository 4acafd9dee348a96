#pragma once
// A small record rewritten often that must read back whole after a kill, a power loss or a full
// disk.
//
// Two files beside each other ("<base>.slot0" and "<base>.slot1") take the writes in turn. Each
// holds a header (a sequence number, the payload's length and a CRC-32 over both and the payload)
// and the payload, and is replaced atomically (a temporary file renamed over it), never written
// in place: a write that fails for lack of space, or is killed, leaves the slot as it was, where
// a write in place could leave it cut short or empty. A write only ever replaces the slot that
// does not hold the newest record, so even a slot the system had not yet written out when the
// power went leaves the previous record whole in the other slot; readers take the newest slot
// whose checksum holds. Like `AtomicWriteFlush::bySystem`, a write survives the process being
// killed once it returns; `flushToDisk` on the slot written makes it survive a power loss.
//
// One writer per base at a time; readers may be other objects or processes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AlternatingSlots {
 public:
  /// The fixed part before each payload.
  static constexpr std::size_t kHeaderBytes = 20;

  struct Record {
    std::uint64_t sequence = 0;
    std::string payload{};
    /// The slot file it was read from.
    std::filesystem::path path{};
  };
  struct Contents {
    /// The records whose header and checksum hold, newest first.
    std::vector<Record> records{};
    /// Slot files present but unreadable as a record (torn, damaged or too large), or something
    /// other than a file in a slot's place (a folder, a link).
    std::vector<std::filesystem::path> damaged{};
  };

  /// The slots of `base`; nothing is opened before the first write.
  explicit AlternatingSlots(std::filesystem::path base);
  AlternatingSlots(const AlternatingSlots&) = delete;
  AlternatingSlots& operator=(const AlternatingSlots&) = delete;

  /// Writes `payload` as the newest record and returns the slot written. Throws StorageError;
  /// then the slot written may be torn, the previous record is whole and the next write goes to
  /// the same slot again.
  const std::filesystem::path& write(std::string_view payload);
  /// Closes and deletes both slots (missing ones are fine); the next write starts afresh.
  void remove();

  const std::filesystem::path& base() const { return base_; }
  static std::array<std::filesystem::path, 2> pathsFor(const std::filesystem::path& base);
  /// What the slots of `base` hold. Payloads longer than `maxPayloadBytes` count as damaged.
  /// Throws StorageError when a slot exists but cannot be read.
  static Contents read(const std::filesystem::path& base, std::size_t maxPayloadBytes);

 private:
  std::filesystem::path base_;
  std::array<std::filesystem::path, 2> paths_;
  /// The newest record's sequence (0: none yet); read from the slots before the first write.
  std::uint64_t sequence_ = 0;
  bool sequenceKnown_ = false;
  /// Header and payload of the last write, kept so that each write reuses its memory.
  std::string buffer_;
};

}  // namespace platform
