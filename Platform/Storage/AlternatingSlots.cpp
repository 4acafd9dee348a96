#include <Platform/Storage/AlternatingSlots.h>

#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/FileDescriptor.h>
#include <Platform/Storage/StorageError.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

constexpr std::string_view kSlotMagic = "DWS1";
constexpr std::size_t kSequenceAt = 4;
constexpr std::size_t kLengthAt = 12;
constexpr std::size_t kChecksumAt = 16;

template <typename Integer>
void putLittleEndian(char* out, Integer value) {
  for (std::size_t i = 0; i < sizeof(Integer); ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

template <typename Integer>
Integer getLittleEndian(const char* in) {
  Integer value = 0;
  for (std::size_t i = 0; i < sizeof(Integer); ++i)
    value |= static_cast<Integer>(static_cast<unsigned char>(in[i])) << (8 * i);
  return value;
}

/// The checksum over the sequence, the length and the payload: everything after it in the header
/// and before it, so a header of one write over the payload of another never passes.
std::uint32_t slotChecksum(const char* header, std::string_view payload) {
  uLong crc = ::crc32(0L, Z_NULL, 0);
  crc = ::crc32(crc, reinterpret_cast<const Bytef*>(header + kSequenceAt), kChecksumAt - kSequenceAt);
  // zlib takes lengths as uInt: a payload past 4 GB is fed in pieces.
  for (std::size_t at = 0; at < payload.size();) {
    const auto piece = static_cast<uInt>(std::min<std::size_t>(payload.size() - at, 1u << 30));
    crc = ::crc32(crc, reinterpret_cast<const Bytef*>(payload.data() + at), piece);
    at += piece;
  }
  return static_cast<std::uint32_t>(crc);
}

void readExactly(int fd, char* out, std::size_t size, off_t offset, const std::filesystem::path& path) {
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t got = ::pread(fd, out + filled, size - filled, offset + static_cast<off_t>(filled));
    if (got < 0) {
      if (errno == EINTR) continue;
      throw StorageError("read", path, errno);
    }
    if (got == 0) throw StorageError("read", path, 0, "ends inside its record");
    filled += static_cast<std::size_t>(got);
  }
}

enum class SlotState { absent, damaged, whole };

/// One slot's record. Torn, damaged or oversized records come back as damaged.
SlotState readSlot(const std::filesystem::path& path, std::size_t maxPayloadBytes, AlternatingSlots::Record& record) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ENOENT) return SlotState::absent;
    // A link in the slot's place is no record of ours.
    if (errno == ELOOP) return SlotState::damaged;
    throw StorageError("open", path, errno);
  }
  const detail::FileDescriptor file{fd};
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) throw StorageError("stat", path, errno);
  // A folder (or anything but a file) in the slot's place holds no record: damaged, so that its
  // owner sets it aside and the slot can be written again.
  if (!S_ISREG(info.st_mode)) return SlotState::damaged;
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size < AlternatingSlots::kHeaderBytes) return SlotState::damaged;
  char header[AlternatingSlots::kHeaderBytes];
  readExactly(file.get(), header, sizeof header, 0, path);
  if (std::string_view(header, kSlotMagic.size()) != kSlotMagic) return SlotState::damaged;
  const auto length = getLittleEndian<std::uint32_t>(header + kLengthAt);
  if (length > maxPayloadBytes || AlternatingSlots::kHeaderBytes + std::uint64_t{length} > size)
    return SlotState::damaged;
  record.payload.resize(length);
  readExactly(file.get(), record.payload.data(), length, AlternatingSlots::kHeaderBytes, path);
  if (slotChecksum(header, record.payload) != getLittleEndian<std::uint32_t>(header + kChecksumAt)) {
    return SlotState::damaged;
  }
  record.sequence = getLittleEndian<std::uint64_t>(header + kSequenceAt);
  record.path = path;
  return SlotState::whole;
}

}  // namespace

AlternatingSlots::AlternatingSlots(std::filesystem::path base) : base_(std::move(base)), paths_(pathsFor(base_)) {}

std::array<std::filesystem::path, 2> AlternatingSlots::pathsFor(const std::filesystem::path& base) {
  auto first = base;
  first += ".slot0";
  auto second = base;
  second += ".slot1";
  return {std::move(first), std::move(second)};
}

AlternatingSlots::Contents AlternatingSlots::read(const std::filesystem::path& base, std::size_t maxPayloadBytes) {
  Contents contents;
  for (const auto& path : pathsFor(base)) {
    Record record;
    switch (readSlot(path, maxPayloadBytes, record)) {
      case SlotState::absent:
        break;
      case SlotState::damaged:
        contents.damaged.push_back(path);
        break;
      case SlotState::whole:
        contents.records.push_back(std::move(record));
        break;
    }
  }
  std::sort(contents.records.begin(), contents.records.end(),
            [](const Record& a, const Record& b) { return a.sequence > b.sequence; });
  return contents;
}

const std::filesystem::path& AlternatingSlots::write(std::string_view payload) {
  if (payload.size() > UINT32_MAX) throw StorageError("write", base_, EFBIG, "record larger than 4 GB");
  if (!sequenceKnown_) {
    // Continue after what an earlier writer left, so the new record never lands on the newest one.
    const auto existing = read(base_, UINT32_MAX);
    sequence_ = existing.records.empty() ? 0 : existing.records.front().sequence;
    sequenceKnown_ = true;
  }
  const std::uint64_t sequence = sequence_ + 1;
  const std::size_t slot = sequence % 2;
  const auto& path = paths_[slot];
  buffer_.resize(kHeaderBytes);
  std::memcpy(buffer_.data(), kSlotMagic.data(), kSlotMagic.size());
  putLittleEndian(buffer_.data() + kSequenceAt, sequence);
  putLittleEndian(buffer_.data() + kLengthAt, static_cast<std::uint32_t>(payload.size()));
  putLittleEndian(buffer_.data() + kChecksumAt, slotChecksum(buffer_.data(), payload));
  buffer_.append(payload);
  writeFileAtomically(path, buffer_, kDefaultFileMode, AtomicWriteFlush::bySystem);
  sequence_ = sequence;
  return path;
}

void AlternatingSlots::remove() {
  for (std::size_t slot = 0; slot < 2; ++slot) {
    if (::unlink(paths_[slot].c_str()) != 0 && errno != ENOENT) throw StorageError("remove", paths_[slot], errno);
  }
  sequence_ = 0;
  sequenceKnown_ = true;
}

}  // namespace platform
