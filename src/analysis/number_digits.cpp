// The digits of a number line are found 16 bytes at a time, as one bit each, and then
// gathered 8 bytes at a time by a byte shuffle whose pattern is looked up from those 8
// bits, where the processor has one (SSSE3, chosen while the program runs); otherwise
// one digit at a time from the bits.
#include "analysis/number_digits.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <tmmintrin.h>
#define ZENTIK_SHUFFLE_DIGITS 1
#endif

namespace {

constexpr std::size_t kNumberColumn = 39;  // the number dialled, 39 to the end of the line
constexpr std::size_t kBitsFrom = 32;      // bit 0 of DigitBits: the byte of column 33
static_assert(kNumberReach == 80 && kBitsFrom + 48 == kNumberReach);

// One bit for each of the bytes of columns 39 to `length` of `chars` that is a digit,
// taken from the 48 bytes of columns 33-80 (the bit for column 33 lowest, so that the
// bit for column 39 is bit 6).
std::uint64_t DigitBits(const char* chars, std::size_t length) {
  if (length < kNumberColumn) return 0;
  std::uint64_t bits = 0;
#if defined(__SSE2__)
  // A byte c is a digit when c - "0", taken without sign, is below 10.
  for (std::size_t block = 0; block < 3; ++block) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + kBitsFrom + 16 * block));
    __m128i offset = _mm_xor_si128(_mm_sub_epi8(bytes, _mm_set1_epi8('0')), _mm_set1_epi8(-128));
    std::uint32_t mask = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmplt_epi8(offset, _mm_set1_epi8(10 - 128))));
    bits |= static_cast<std::uint64_t>(mask) << (16 * block);
  }
#else
  for (std::size_t i = 0; i < 48; ++i) {
    unsigned char c = static_cast<unsigned char>(chars[kBitsFrom + i]);
    bits |= static_cast<std::uint64_t>(c >= '0' && c <= '9') << i;
  }
#endif
  std::uint64_t fromColumn39 = ~((std::uint64_t{1} << (kNumberColumn - 1 - kBitsFrom)) - 1);
  std::uint64_t inLine = (std::uint64_t{1} << (length - kBitsFrom)) - 1;
  return bits & fromColumn39 & inLine;
}

// The bytes at the set bits of `bits` (bit i for chars[kBitsFrom + i]), in their order,
// the first 20 of them.
void GatherOneByOne(const char* chars, std::uint64_t bits, BoundedString<20>& number) {
  std::size_t count = 0;
  for (; bits != 0 && count < number.Capacity(); bits &= bits - 1)
    number.chars[count++] = chars[kBitsFrom + static_cast<std::size_t>(__builtin_ctzll(bits))];
  number.length = count;
}

#if defined(ZENTIK_SHUFFLE_DIGITS)
// For each pattern of 8 bits: the shuffle that moves the bytes at its set bits to the
// front, in their order (the other places get 0x80, which gives a zero byte), and how
// many bits are set.
struct GatherPatterns {
  std::array<std::uint64_t, 256> shuffle;
  std::array<std::uint8_t, 256> count;
};

constexpr GatherPatterns MakeGatherPatterns() {
  GatherPatterns patterns{};
  for (std::size_t mask = 0; mask < 256; ++mask) {
    std::uint64_t shuffle = 0;
    std::size_t count = 0;
    for (std::size_t bit = 0; bit < 8; ++bit)
      if ((mask >> bit & 1) != 0) shuffle |= static_cast<std::uint64_t>(bit) << (8 * count++);
    for (std::size_t place = count; place < 8; ++place) shuffle |= std::uint64_t{0x80} << (8 * place);
    patterns.shuffle[mask] = shuffle;
    patterns.count[mask] = static_cast<std::uint8_t>(count);
  }
  return patterns;
}

constexpr GatherPatterns kGatherPatterns = MakeGatherPatterns();

// GatherOneByOne, 8 bytes at a time: each group of 8 is shuffled to the front and
// stored where the digits so far end, up to the last group that holds one.
__attribute__((target("ssse3"))) void GatherByShuffle(const char* chars, std::uint64_t bits,
                                                        BoundedString<20>& number) {
  char gathered[48 + 8] = {};  // room for the last store of 8 bytes
  std::size_t count = 0;
  for (const char* group = chars + kBitsFrom; bits != 0; group += 8, bits >>= 8) {
    std::uint64_t bytes;
    std::memcpy(&bytes, group, sizeof bytes);
    std::size_t mask = static_cast<std::size_t>(bits & 0xFF);
    __m128i pattern = _mm_cvtsi64_si128(static_cast<long long>(kGatherPatterns.shuffle[mask]));
    __m128i digits = _mm_shuffle_epi8(_mm_cvtsi64_si128(static_cast<long long>(bytes)), pattern);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(gathered + count), digits);
    count += kGatherPatterns.count[mask];
  }
  std::memcpy(number.chars.data(), gathered, number.Capacity());
  number.length = count < number.Capacity() ? count : number.Capacity();
}

bool HasSsse3() {
  static const bool hasSsse3 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
  }();
  return hasSsse3;
}
#endif

}  // namespace

void KeepNumber(const char* chars, std::size_t length, BoundedString<20>& number) {
  std::uint64_t bits = DigitBits(chars, length);
#if defined(ZENTIK_SHUFFLE_DIGITS)
  if (HasSsse3()) {
    GatherByShuffle(chars, bits, number);
    return;
  }
#endif
  GatherOneByOne(chars, bits, number);
}

void KeepNumberOneByOne(const char* chars, std::size_t length, BoundedString<20>& number) {
  GatherOneByOne(chars, DigitBits(chars, length), number);
}
