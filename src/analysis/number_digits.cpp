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
inline std::uint64_t DigitBits(const char* chars, std::size_t length) {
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

// The bytes of group `group` (8 bytes from chars + kBitsFrom + 8 × group) at the set
// bits of `mask`, moved to the front in their order, zeros after them.
__attribute__((target("ssse3"))) inline std::uint64_t GatherGroup(const char* chars, std::size_t group,
                                                                    std::size_t mask) {
  std::uint64_t bytes;
  std::memcpy(&bytes, chars + kBitsFrom + 8 * group, sizeof bytes);
  __m128i pattern = _mm_cvtsi64_si128(static_cast<long long>(kGatherPatterns.shuffle[mask]));
  return static_cast<std::uint64_t>(
      _mm_cvtsi128_si64(_mm_shuffle_epi8(_mm_cvtsi64_si128(static_cast<long long>(bytes)), pattern)));
}

// KeepNumber with the digits gathered 8 bytes at a time: each group of 8 is shuffled to
// the front and stored in `number` where its digits so far end, up to the last group
// that holds one. A store of 8 fits while 12 digits or fewer are kept; the digits after
// those (numbers rarely have as many) are kept one by one.
// ChargeCall soon reads the first characters as one number. A load can take its bytes
// from a store not yet in the cache only when that one store holds them all, so the
// first 8 characters are put together from the first two groups and stored last, as one.
__attribute__((target("ssse3"))) void KeepNumberByShuffle(const char* chars, std::size_t length,
                                                            BoundedString<20>& number) {
  static_assert(kNumberColumn - 1 - kBitsFrom == 6);  // group 0 holds at most 2 digits
  constexpr std::size_t kLastWholeStore = 20 - 8;
  std::uint64_t bits = DigitBits(chars, length);
  char* digits = number.chars.data();
  std::size_t firstMask = static_cast<std::size_t>(bits & 0xFF);
  std::size_t secondMask = static_cast<std::size_t>(bits >> 8 & 0xFF);
  std::size_t firstCount = kGatherPatterns.count[firstMask];
  std::uint64_t first = GatherGroup(chars, 0, firstMask);
  std::uint64_t second = GatherGroup(chars, 1, secondMask);
  std::uint64_t firstEight = first | second << (8 * firstCount);
  std::memcpy(digits + firstCount, &second, sizeof second);
  std::memcpy(digits, &firstEight, sizeof firstEight);
  std::size_t count = firstCount + kGatherPatterns.count[secondMask];
  std::size_t group = 2;
  for (; bits >> (8 * group) != 0 && count <= kLastWholeStore; ++group) {
    std::size_t mask = static_cast<std::size_t>(bits >> (8 * group) & 0xFF);
    std::uint64_t gathered = GatherGroup(chars, group, mask);
    std::memcpy(digits + count, &gathered, sizeof gathered);
    count += kGatherPatterns.count[mask];
  }
  // count is at most 12 + 8 here; the groups not gathered follow one by one.
  for (std::uint64_t rest = bits >> (8 * group) << (8 * group); rest != 0 && count < number.Capacity();
       rest &= rest - 1)
    digits[count++] = chars[kBitsFrom + static_cast<std::size_t>(__builtin_ctzll(rest))];
  number.length = count;
}

// Asked once, before main: KeepNumber then only tests it.
bool DetectSsse3() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3");
}
const bool hasSsse3 = DetectSsse3();
#endif

}  // namespace

void KeepNumber(const char* chars, std::size_t length, BoundedString<20>& number) {
#if defined(ZENTIK_SHUFFLE_DIGITS)
  if (hasSsse3) {
    KeepNumberByShuffle(chars, length, number);
    return;
  }
#endif
  KeepNumberOneByOne(chars, length, number);
}

void KeepNumberOneByOne(const char* chars, std::size_t length, BoundedString<20>& number) {
  GatherOneByOne(chars, DigitBits(chars, length), number);
}
