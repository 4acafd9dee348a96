// Decoding of "PXCA" cell-animation files.
//
// The payload is inflated into one buffer (kept per thread for the next decode) and read by a
// cursor that only moves forward. Counts the
// file announces get room only up to what the bytes left can hold (a palette entry takes at least
// 4 bytes, a frame 1, a diff 2), so a lying count ends in `truncated` instead of a huge
// allocation. Rows and columns are tracked incrementally: indices within a frame never decrease,
// so most steps need no division, and runs of one-byte diffs are placed sixteen at a time with
// AVX2 where the processor has it, else eight at a time (with SSE2 where the target has it).
// Writing the 12-byte diffs is most of what the decode adds to the inflate, so the wide path
// builds each 32-byte store from one permutation each of the rows, columns and colours. The
// decode is measured against a bare inflate of the same payload in bench/CellAnimationBench.cpp.
#include <CellAnimation/CellAnimationFile.h>

#include <zlib.h>

// DOTWELL_SCALAR_ONLY builds the portable path on x86 too, to check it against the same tests.
#if defined(__SSE2__) && !defined(DOTWELL_SCALAR_ONLY)
#include <emmintrin.h>
#endif
// On x86-64 with GCC or Clang, runs of one-byte diffs are placed sixteen at a time with AVX2 where
// the processor has it (checked once at run time; the build itself assumes only SSE2).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(DOTWELL_SCALAR_ONLY)
#define DOTWELL_CELL_ANIMATION_AVX2 1
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace dotwell::PixelCellAnimationBinary {

namespace {

using Case = DecodeError::Case;

std::string describe(Case kind, std::uint8_t version) {
  std::string text(toString(kind));
  if (kind == Case::unsupportedVersion) {
    text += '(';
    text += std::to_string(version);
    text += ')';
  }
  return text;
}

[[noreturn]] void fail(Case kind) { throw DecodeError(kind); }

// A malloc'd buffer, so growth can use realloc (which may extend in place) and new room is not
// zeroed first.
struct FreeDeleter {
  void operator()(std::uint8_t* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<std::uint8_t, FreeDeleter>;

// Where a decode inflates its payload. The payload lives only while the decode parses it, so the
// buffer is kept per thread for the next decode (a looping replay is decoded again and again):
// its memory is then neither allocated, grown by copying nor faulted in anew each time. One
// larger than kKeptScratchBytes is let go after its decode.
struct Scratch {
  Buffer data;
  std::size_t capacity = 0;
};
constexpr std::size_t kKeptScratchBytes = std::size_t{4} << 20;
thread_local Scratch tScratch;

// Lets a large scratch buffer go once the decode is done with it, however it ends.
class ScratchUse {
 public:
  explicit ScratchUse(Scratch& scratch) : scratch_(scratch) {}
  ~ScratchUse() {
    if (scratch_.capacity > kKeptScratchBytes) {
      scratch_.data.reset();
      scratch_.capacity = 0;
    }
  }
  ScratchUse(const ScratchUse&) = delete;
  ScratchUse& operator=(const ScratchUse&) = delete;

 private:
  Scratch& scratch_;
};

// One raw-DEFLATE inflate stream; owned by one decode on its thread.
class InflateStream {
 public:
  InflateStream() {
    if (inflateInit2(&z_, -MAX_WBITS) != Z_OK) fail(Case::inflateFailed);
  }
  ~InflateStream() { inflateEnd(&z_); }
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;
  z_stream* operator->() { return &z_; }
  z_stream* get() { return &z_; }

 private:
  z_stream z_{};
};

// Inflates `input` as one raw DEFLATE stream into `out` (grown as needed) and returns its size.
// zlib is given all the room there is, with Z_FINISH: a payload that fits ends in one call, and
// zlib then keeps no sliding window (a copy of the last 32 KiB at every call otherwise). One byte
// more than `cap` is allowed into the buffer so that a payload of exactly `cap` bytes is told
// apart from a larger one.
std::size_t inflatePayload(std::span<const std::uint8_t> input, std::size_t cap, Scratch& out) {
  constexpr std::size_t kStep = 65536;
  if (input.empty()) fail(Case::inflateFailed);
  // zlib counts input in 32-bit units; a file that large is far beyond any cap anyway.
  if (input.size() > std::numeric_limits<uInt>::max()) fail(Case::payloadTooLarge);
  const std::size_t limit = cap == std::numeric_limits<std::size_t>::max() ? cap : cap + 1;

  InflateStream z;
  z->next_in = const_cast<Bytef*>(input.data());
  z->avail_in = static_cast<uInt>(input.size());

  // DEFLATE of this format's varints typically shrinks 3-8x; start near that to avoid regrowth.
  const std::size_t wanted = std::min(limit, std::max<std::size_t>(kStep, input.size() * 8));
  if (out.capacity < wanted) {
    out.data.reset();
    out.capacity = 0;
    out.data.reset(static_cast<std::uint8_t*>(std::malloc(wanted)));
    if (!out.data) throw std::bad_alloc();
    out.capacity = wanted;
  }
  std::size_t capacity = std::min(out.capacity, limit);
  std::size_t size = 0;

  for (;;) {
    if (size == capacity) {
      if (capacity == limit) fail(Case::payloadTooLarge);
      const std::size_t grown = std::min(limit, capacity * 2);
      auto* p = static_cast<std::uint8_t*>(std::realloc(out.data.get(), grown));
      if (!p) throw std::bad_alloc();
      static_cast<void>(out.data.release());
      out.data.reset(p);
      out.capacity = grown;
      capacity = grown;
    }
    const std::size_t room = std::min<std::size_t>(capacity - size, std::numeric_limits<uInt>::max());
    z->next_out = out.data.get() + size;
    z->avail_out = static_cast<uInt>(room);
    const uInt inBefore = z->avail_in;
    const int rc = inflate(z.get(), Z_FINISH);
    const std::size_t produced = room - z->avail_out;
    size += produced;
    if (size > cap) fail(Case::payloadTooLarge);
    if (rc == Z_STREAM_END) return size;
    if (rc != Z_OK && rc != Z_BUF_ERROR) fail(Case::inflateFailed);
    // No output and no input left (or no input consumed) while the stream has not ended: the
    // stream was cut off before its final block.
    if (produced == 0 && (z->avail_in == 0 || z->avail_in == inBefore)) fail(Case::inflateFailed);
  }
}

// A forward-only cursor over the inflated payload; owned by one decode on its thread.
class Reader {
 public:
  Reader(const std::uint8_t* begin, const std::uint8_t* end) : p_(begin), end_(end) {}

  std::size_t remaining() const { return static_cast<std::size_t>(end_ - p_); }
  const std::uint8_t* position() const { return p_; }
  const std::uint8_t* end() const { return end_; }
  void seek(const std::uint8_t* p) { p_ = p; }

  std::uint8_t byte() {
    if (p_ == end_) fail(Case::truncated);
    return *p_++;
  }

  std::uint16_t u16le() {
    if (remaining() < 2) fail(Case::truncated);
    const std::uint16_t v = static_cast<std::uint16_t>(p_[0] | (p_[1] << 8));
    p_ += 2;
    return v;
  }

  // Unsigned LEB128 of at most five bytes; the fifth byte gives only its low four bits.
  std::uint32_t varint() {
    if (p_ != end_ && *p_ < 0x80) return *p_++;
    return varintSlow();
  }

  std::int32_t zigzag() {
    const std::uint32_t v = varint();
    return static_cast<std::int32_t>((v >> 1) ^ (0u - (v & 1u)));
  }

  const std::uint8_t* take(std::size_t n) {
    if (remaining() < n) fail(Case::truncated);
    const std::uint8_t* at = p_;
    p_ += n;
    return at;
  }

 private:
  std::uint32_t varintSlow() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      if (p_ == end_) fail(Case::truncated);
      const std::uint8_t b = *p_++;
      value |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) return value;
    }
    if (p_ == end_) fail(Case::truncated);
    const std::uint8_t last = *p_++;
    if (last & 0x80) fail(Case::varintTooLong);
    return value | (static_cast<std::uint32_t>(last & 0x0F) << 28);
  }

  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUTF8(const std::uint8_t* s, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = 0;
    std::uint8_t lo = 0x80, hi = 0xBF;  // bounds of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (n - i < len) return false;
    if (s[i + 1] < lo || s[i + 1] > hi) return false;
    for (std::size_t k = 2; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

std::string hexColor(const std::uint8_t* rgb) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(7, '#');
  for (int i = 0; i < 3; ++i) {
    text[1 + 2 * i] = kDigits[rgb[i] >> 4];
    text[2 + 2 * i] = kDigits[rgb[i] & 0x0F];
  }
  return text;
}

// A varint with no bounds checks: the caller made sure at least five bytes are left.
inline std::uint32_t varintUnchecked(const std::uint8_t*& p) {
  std::uint32_t b = *p++;
  if (b < 0x80) return b;
  std::uint32_t value = b & 0x7F;
  for (int shift = 7; shift < 28; shift += 7) {
    b = *p++;
    value |= (b & 0x7F) << shift;
    if (b < 0x80) return value;
  }
  b = *p++;
  if (b & 0x80) fail(Case::varintTooLong);
  return value | ((b & 0x0F) << 28);
}

constexpr std::uint64_t kMaxRow = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());

// Places eight diffs that are each two one-byte varints (16 bytes at `p`, all below 0x80), when
// their steps cross at most one row boundary; false leaves everything untouched. `row` must be
// below kMaxRow, so the next row still fits.
inline bool placeEight(const std::uint8_t* p, std::uint64_t& row, std::uint32_t& col, std::uint32_t width,
                       PixelCellAnimationDiff* out) {
  static_assert(sizeof(PixelCellAnimationDiff) == 12);
#if defined(__SSE2__) && !defined(DOTWELL_SCALAR_ONLY)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i zero = _mm_setzero_si128();
  // 16-bit lanes: the low byte is the step, the high byte the colour's zig-zag varint.
  __m128i sums = _mm_and_si128(bytes, _mm_set1_epi16(0x00FF));
  sums = _mm_add_epi16(sums, _mm_slli_si128(sums, 2));
  sums = _mm_add_epi16(sums, _mm_slli_si128(sums, 4));
  sums = _mm_add_epi16(sums, _mm_slli_si128(sums, 8));  // at most 8 x 127: no 16-bit overflow
  const std::uint32_t end = col + static_cast<std::uint32_t>(_mm_extract_epi16(sums, 7));
  if (end >= 2 * width) return false;
  const __m128i base = _mm_set1_epi32(static_cast<int>(col));
  const __m128i widthV = _mm_set1_epi32(static_cast<int>(width));
  const __m128i limitV = _mm_set1_epi32(static_cast<int>(width) - 1);
  const __m128i rowV = _mm_set1_epi32(static_cast<int>(row));
  const __m128i one = _mm_set1_epi32(1);
  const __m128i keys = _mm_srli_epi16(bytes, 8);
  __m128i colsV[2] = {_mm_add_epi32(base, _mm_unpacklo_epi16(sums, zero)),
                      _mm_add_epi32(base, _mm_unpackhi_epi16(sums, zero))};
  __m128i keysV[2] = {_mm_unpacklo_epi16(keys, zero), _mm_unpackhi_epi16(keys, zero)};
  auto* dst = reinterpret_cast<__m128i*>(out);
  for (int h = 0; h < 2; ++h) {
    // Values stay below 2^17, so the signed compare is exact; wrapped lanes are all ones.
    const __m128i wrapped = _mm_cmpgt_epi32(colsV[h], limitV);
    const __m128i c = _mm_sub_epi32(colsV[h], _mm_and_si128(wrapped, widthV));
    const __m128i r = _mm_sub_epi32(rowV, wrapped);
    const __m128i v = keysV[h];
    const __m128i k = _mm_xor_si128(_mm_srli_epi32(v, 1), _mm_sub_epi32(zero, _mm_and_si128(v, one)));
    // Interleave (r, c, k) x 4 into three 16-byte stores.
    const __m128 rc = _mm_castsi128_ps(_mm_unpacklo_epi32(r, c));                                  // r0 c0 r1 c1
    const __m128 kr = _mm_castsi128_ps(_mm_unpacklo_epi32(k, r));                                  // k0 r0 k1 r1
    const __m128 ck = _mm_castsi128_ps(_mm_unpacklo_epi32(c, k));                                  // c0 k0 c1 k1
    const __m128 rcH = _mm_castsi128_ps(_mm_unpackhi_epi32(r, c));                                 // r2 c2 r3 c3
    const __m128 krH = _mm_castsi128_ps(_mm_unpackhi_epi32(k, r));                                 // k2 r2 k3 r3
    const __m128 ckH = _mm_castsi128_ps(_mm_unpackhi_epi32(c, k));                                 // c2 k2 c3 k3
    _mm_storeu_si128(dst++, _mm_castps_si128(_mm_shuffle_ps(rc, kr, _MM_SHUFFLE(3, 0, 1, 0))));    // r0 c0 k0 r1
    _mm_storeu_si128(dst++, _mm_castps_si128(_mm_shuffle_ps(ck, rcH, _MM_SHUFFLE(1, 0, 3, 2))));   // c1 k1 r2 c2
    _mm_storeu_si128(dst++, _mm_castps_si128(_mm_shuffle_ps(krH, ckH, _MM_SHUFFLE(3, 2, 3, 0))));  // k2 r3 c3 k3
  }
#else
  std::uint32_t cols[8];
  std::uint32_t end = col;
  for (int k = 0; k < 8; ++k) {
    end += p[2 * k];
    cols[k] = end;
  }
  if (end >= 2 * width) return false;
  for (int k = 0; k < 8; ++k) {
    const std::uint32_t wrapped = cols[k] >= width ? 1u : 0u;
    const std::uint32_t v = p[2 * k + 1];
    out[k] = {static_cast<std::int32_t>(row + wrapped), static_cast<std::int32_t>(cols[k] - wrapped * width),
              static_cast<std::int32_t>((v >> 1) ^ (0u - (v & 1u)))};
  }
#endif
  if (end >= width) {
    col = end - width;
    ++row;
  } else {
    col = end;
  }
  return true;
}

#if defined(DOTWELL_CELL_ANIMATION_AVX2)
// Widest row for placeSixteens: its columns and their distance from `width` then fit 16-bit lanes
// (col + sixteen steps of at most 127 stays below 2^16, col - width fits a signed lane).
constexpr std::uint32_t kMaxSixteenWidth = 32768;
// Widest row for a block that crosses two row boundaries: its columns (below three rows) and their
// distances from one and two rows then fit 16-bit lanes too. On narrow pictures (a 32-cell preview)
// sixteen small steps often pass two boundaries.
constexpr std::uint32_t kMaxTwoBoundaryWidth = 16383;

bool haveAVX2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}

// Writes eight diffs from their rows (32-bit lanes) and their columns and colours (16-bit lanes),
// each already in the order placeSixteens gives them: lanes 0 3 6, 1 4 7 and 2 5 of each of the
// three stores come from rows, columns and colours in turn.
__attribute__((target("avx2"), always_inline)) inline void storeEight(PixelCellAnimationDiff* out, __m256i r,
                                                                      __m128i cHalf, __m128i kHalf) {
  const __m256i c = _mm256_cvtepu16_epi32(cHalf);
  const __m256i k = _mm256_cvtepi16_epi32(kHalf);
  auto* dst = reinterpret_cast<__m256i*>(out);
  _mm256_storeu_si256(dst, _mm256_blend_epi32(_mm256_blend_epi32(r, c, 0x92), k, 0x24));
  _mm256_storeu_si256(dst + 1, _mm256_blend_epi32(_mm256_blend_epi32(r, c, 0x24), k, 0x49));
  _mm256_storeu_si256(dst + 2, _mm256_blend_epi32(_mm256_blend_epi32(r, c, 0x49), k, 0x92));
}

// Places as many blocks of sixteen diffs as follow one another at `position`, each block 32 bytes
// of one-byte varints (all below 0x80) whose steps cross at most one row boundary (two on rows of
// at most kMaxTwoBoundaryWidth); stops at the
// first block that is not, at `limit` diffs, or when fewer than 32 bytes are left before `end`.
// Returns the diffs placed; `position`, the row and the column move past them. `width` must be at
// most kMaxSixteenWidth.
//
// The steps' running sums, columns and colours are taken in 16-bit lanes (diffs 0-7 in the low 128
// bits, 8-15 in the high) and shuffled there into the order the stores want; each eight diffs are
// then widened to 32 bits and blended into three 32-byte stores.
__attribute__((target("avx2"))) std::size_t placeSixteens(const std::uint8_t*& position, const std::uint8_t* end,
                                                          std::size_t limit, std::uint64_t& rowInOut,
                                                          std::uint32_t& colInOut, std::uint32_t width,
                                                          PixelCellAnimationDiff* out) {
  static_assert(sizeof(PixelCellAnimationDiff) == 12);
  const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
  const __m256i one16 = _mm256_set1_epi16(1);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i widthV = _mm256_set1_epi16(static_cast<short>(static_cast<std::uint16_t>(width)));
  const __m256i minusOne = _mm256_set1_epi16(-1);
  // Broadcasts each 128-bit half's word 7 (its last running sum) across that half.
  const __m256i lastWord = _mm256_set1_epi16(0x0F0E);
  // Word orders so that, widened, lane j holds what output position j of each store needs:
  // rows (0 3 6 1 4 7 2 5), columns (5 0 3 6 1 4 7 2), colours (2 5 0 3 6 1 4 7).
  const __m256i rowOrder = _mm256_setr_epi8(0, 1, 6, 7, 12, 13, 2, 3, 8, 9, 14, 15, 4, 5, 10, 11, 0, 1, 6, 7, 12, 13, 2,
                                            3, 8, 9, 14, 15, 4, 5, 10, 11);
  const __m256i colOrder = _mm256_setr_epi8(10, 11, 0, 1, 6, 7, 12, 13, 2, 3, 8, 9, 14, 15, 4, 5, 10, 11, 0, 1, 6, 7,
                                            12, 13, 2, 3, 8, 9, 14, 15, 4, 5);
  const __m256i keyOrder = _mm256_setr_epi8(4, 5, 10, 11, 0, 1, 6, 7, 12, 13, 2, 3, 8, 9, 14, 15, 4, 5, 10, 11, 0, 1, 6,
                                            7, 12, 13, 2, 3, 8, 9, 14, 15);
  const std::uint32_t twoRows = 2 * width;
  const std::uint32_t rowsPerBlock = width <= kMaxTwoBoundaryWidth ? 3 : 2;
  const std::uint32_t blockSpan = rowsPerBlock * width;
  const __m256i twoWidthsV = _mm256_set1_epi16(static_cast<short>(static_cast<std::uint16_t>(twoRows)));
  // Kept in registers for the loop: through the references, each block would store and reload them.
  const std::uint8_t* p = position;
  std::uint64_t row = rowInOut;
  std::uint32_t col = colInOut;
  std::size_t placed = 0;
  while (limit - placed >= 16 && end - p >= 32 && row < kMaxRow) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    if (_mm256_movemask_epi8(bytes) != 0) break;
    // Running sums of the steps (the low byte of each lane); at most 16 x 127, no overflow.
    __m256i sums = _mm256_and_si256(bytes, lowBytes);
    sums = _mm256_add_epi16(sums, _mm256_slli_si256(sums, 2));
    sums = _mm256_add_epi16(sums, _mm256_slli_si256(sums, 4));
    sums = _mm256_add_epi16(sums, _mm256_slli_si256(sums, 8));
    const __m256i carry = _mm256_permute2x128_si256(_mm256_shuffle_epi8(sums, lastWord), sums, 0x08);
    sums = _mm256_add_epi16(sums, carry);
    const std::uint32_t last = col + static_cast<std::uint16_t>(_mm256_extract_epi16(sums, 15));
    if (last >= blockSpan) break;
    // A second boundary needs the row after next to fit as well.
    if (last >= twoRows && row + 1 >= kMaxRow) break;

    const __m256i cols = _mm256_add_epi16(sums, _mm256_set1_epi16(static_cast<short>(static_cast<std::uint16_t>(col))));
    const __m256i past = _mm256_sub_epi16(cols, widthV);
    __m256i wrapped = _mm256_cmpgt_epi16(past, minusOne);
    __m256i colsInRow = _mm256_blendv_epi8(cols, past, wrapped);
    if (last >= twoRows) {
      // Lanes past the second boundary: one row further, two widths back; `wrapped` then counts
      // the boundaries each lane passed (-1 or -2).
      const __m256i pastTwo = _mm256_sub_epi16(cols, twoWidthsV);
      const __m256i wrappedTwice = _mm256_cmpgt_epi16(pastTwo, minusOne);
      colsInRow = _mm256_blendv_epi8(colsInRow, pastTwo, wrappedTwice);
      wrapped = _mm256_add_epi16(wrapped, wrappedTwice);
    }
    const __m256i c16 = _mm256_shuffle_epi8(colsInRow, colOrder);
    const __m256i keys = _mm256_srli_epi16(bytes, 8);
    const __m256i k16 = _mm256_shuffle_epi8(
        _mm256_xor_si256(_mm256_srli_epi16(keys, 1), _mm256_sub_epi16(zero, _mm256_and_si256(keys, one16))), keyOrder);
    const __m256i rowV = _mm256_set1_epi32(static_cast<int>(row));

    PixelCellAnimationDiff* const dst = out + placed;
    const __m128i cLow = _mm256_castsi256_si128(c16), cHigh = _mm256_extracti128_si256(c16, 1);
    const __m128i kLow = _mm256_castsi256_si128(k16), kHigh = _mm256_extracti128_si256(k16, 1);
    if (last < width) {
      // No row boundary in the block (most blocks of a wide picture): one row for all sixteen.
      storeEight(dst, rowV, cLow, kLow);
      storeEight(dst + 8, rowV, cHigh, kHigh);
    } else {
      const __m256i w16 = _mm256_shuffle_epi8(wrapped, rowOrder);
      storeEight(dst, _mm256_sub_epi32(rowV, _mm256_cvtepi16_epi32(_mm256_castsi256_si128(w16))), cLow, kLow);
      storeEight(dst + 8, _mm256_sub_epi32(rowV, _mm256_cvtepi16_epi32(_mm256_extracti128_si256(w16, 1))), cHigh,
                 kHigh);
    }
    if (last >= twoRows) {
      col = last - twoRows;
      row += 2;
    } else if (last >= width) {
      col = last - width;
      ++row;
    } else {
      col = last;
    }
    p += 32;
    placed += 16;
  }
  position = p;
  rowInOut = row;
  colInOut = col;
  return placed;
}
#endif

void readDiffs(Reader& in, std::uint32_t count, std::uint32_t width, std::vector<PixelCellAnimationDiff>& diffs) {
  // index = row * width + col, kept as a 64-bit row and a column below width, so the running
  // index cannot wrap however many steps a frame adds up.
  std::uint64_t row = 0;
  std::uint32_t col = 0;
  auto place = [&](std::uint32_t step) {
    if (step < width) {
      col += step;
    } else {
      row += step / width;
      col += step % width;
    }
    if (col >= width) {
      col -= width;
      ++row;
    }
    if (row > kMaxRow) fail(Case::cellOutOfRange);
  };

  // Every diff takes at least two bytes, so `room` diffs are all the bytes left can hold. They are
  // written through a local pointer (pushing would reload and store the vector's end on every
  // diff). Should the count be larger, reading goes on past `room` and fails where the bytes run
  // out, with the error the layout gives at that point.
  const std::size_t room = std::min<std::size_t>(count, in.remaining() / 2);
  diffs.resize(room);
  PixelCellAnimationDiff* const out = diffs.data();
  std::size_t i = 0;
  // While ten bytes are left, a diff's two varints cannot run past the end: read them without
  // per-byte checks. The last few diffs go through the checked reader.
  const std::uint8_t* p = in.position();
  const std::uint8_t* const safeEnd = in.end() - std::min<std::size_t>(in.remaining(), 10);
#if defined(DOTWELL_CELL_ANIMATION_AVX2)
  const bool sixteens = width <= kMaxSixteenWidth && haveAVX2();
#endif
  while (i < room && p < safeEnd) {
#if defined(DOTWELL_CELL_ANIMATION_AVX2)
    if (sixteens) {
      i += placeSixteens(p, safeEnd, room - i, row, col, width, out + i);
      if (i == room || p >= safeEnd) break;
    }
#endif
    // Most diffs are two one-byte varints (a small step, a colour key below 64): eight of them
    // are placed at once.
    if (room - i >= 8 && safeEnd - p >= 16 && row < kMaxRow) {
      std::uint64_t lo, hi;
      std::memcpy(&lo, p, 8);
      std::memcpy(&hi, p + 8, 8);
      if (((lo | hi) & 0x8080808080808080ull) == 0 && placeEight(p, row, col, width, out + i)) {
        p += 16;
        i += 8;
        continue;
      }
    }
    place(varintUnchecked(p));
    const std::uint32_t v = varintUnchecked(p);
    out[i] = {static_cast<std::int32_t>(row), static_cast<std::int32_t>(col),
              static_cast<std::int32_t>((v >> 1) ^ (0u - (v & 1u)))};
    ++i;
  }
  in.seek(p);
  for (; i < count; ++i) {
    place(in.varint());
    const PixelCellAnimationDiff diff{static_cast<std::int32_t>(row), static_cast<std::int32_t>(col), in.zigzag()};
    if (i < room) {
      out[i] = diff;
    } else {
      diffs.push_back(diff);  // never kept: a frame this long runs out of bytes and fails
    }
  }
}

PixelCellAnimation parsePayload(const std::uint8_t* begin, std::size_t size) {
  if (size == 0) fail(Case::truncated);
  Reader in(begin, begin + size);
  PixelCellAnimation animation;

  const std::uint8_t flags = in.byte();
  const std::uint16_t width = in.u16le();
  const std::uint16_t height = in.u16le();
  if (width == 0) fail(Case::widthZero);
  animation.width = width;
  animation.height = height;

  const std::uint32_t sourceLength = in.varint();
  const std::uint8_t* sourceBytes = in.take(sourceLength);
  if (!isValidUTF8(sourceBytes, sourceLength)) fail(Case::invalidUTF8);
  if (sourceLength > 0) animation.source.emplace(reinterpret_cast<const char*>(sourceBytes), sourceLength);

  // The map takes entries one by one, so a lying count costs nothing before the bytes run out.
  const std::uint32_t paletteCount = in.varint();
  for (std::uint32_t i = 0; i < paletteCount; ++i) {
    const std::int32_t key = in.zigzag();
    const std::uint8_t* rgb = in.take(3);
    animation.colorsAdded.insert_or_assign(key, hexColor(rgb));
  }

  const std::uint32_t frameCount = in.varint();
  const bool commonDuration = (flags & 0x01) != 0;
  const std::uint32_t duration = commonDuration ? in.varint() : 0;
  animation.frames.reserve(std::min<std::size_t>(frameCount, in.remaining()));
  for (std::uint32_t f = 0; f < frameCount; ++f) {
    PixelCellAnimationFrame& frame = animation.frames.emplace_back();
    frame.durationMs = commonDuration ? duration : in.varint();
    const std::uint32_t diffCount = in.varint();
    readDiffs(in, diffCount, width, frame.diffs);
  }
  return animation;
}

}  // namespace

DecodeError::DecodeError(Case kind, std::uint8_t version)
    : std::runtime_error(describe(kind, version)), kind_(kind), version_(version) {}

std::string_view toString(DecodeError::Case kind) {
  switch (kind) {
    case Case::unsupportedVersion:
      return "unsupportedVersion";
    case Case::payloadTooShort:
      return "payloadTooShort";
    case Case::badMagic:
      return "badMagic";
    case Case::inflateFailed:
      return "inflateFailed";
    case Case::truncated:
      return "truncated";
    case Case::widthZero:
      return "widthZero";
    case Case::invalidUTF8:
      return "invalidUTF8";
    case Case::varintTooLong:
      return "varintTooLong";
    case Case::payloadTooLarge:
      return "payloadTooLarge";
    case Case::cellOutOfRange:
      return "cellOutOfRange";
  }
  return "unknown";
}

PixelCellAnimation decode(std::span<const std::uint8_t> file, std::size_t maxInflatedBytes) {
  if (file.size() < 5) fail(Case::payloadTooShort);
  if (std::memcmp(file.data(), "PXCA", 4) != 0) fail(Case::badMagic);
  if (file[4] != 1) throw DecodeError(Case::unsupportedVersion, file[4]);
  const ScratchUse use(tScratch);
  const std::size_t size = inflatePayload(file.subspan(5), maxInflatedBytes, tScratch);
  return parsePayload(tScratch.data.get(), size);
}

PixelCellAnimation decode(std::string_view file, std::size_t maxInflatedBytes) {
  return decode(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()),
                maxInflatedBytes);
}

}  // namespace dotwell::PixelCellAnimationBinary
