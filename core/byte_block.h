#pragma once
// Sixteen bytes of a file compared at once, with the compiler's vector types (SSE2 on x86-64, plain code
// elsewhere): the quick pass of the scans that look for a few kinds of bytes in whole files.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace jactomat {

using ByteBlock = unsigned char __attribute__((vector_size(16)));
// What comparing a block gives, such as `block == '\n'` or `block < 0x20`: -1 in each byte where the
// comparison holds, 0 elsewhere.
using ByteMask = signed char __attribute__((vector_size(16)));
inline constexpr std::size_t kByteBlockSize = sizeof(ByteBlock);

// The 16 bytes at `p`, which may lie anywhere.
inline ByteBlock loadByteBlock(const void* p) {
  ByteBlock block;
  std::memcpy(&block, p, sizeof block);
  return block;
}

// Whether the comparison holds for any byte.
inline bool anyByte(ByteMask mask) {
  std::uint64_t halves[2];
  std::memcpy(halves, &mask, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

// The place (0 to 15) of the first byte for which the comparison holds, when it holds for one.
inline std::size_t firstByte(ByteMask mask) {
  std::uint64_t halves[2];
  std::memcpy(halves, &mask, sizeof halves);
  const auto firstIn = [](std::uint64_t half) {
    return static_cast<std::size_t>(std::endian::native == std::endian::little ? std::countr_zero(half)
                                                                                : std::countl_zero(half)) / 8;
  };
  return halves[0] != 0 ? firstIn(halves[0]) : 8 + firstIn(halves[1]);
}

// The sum of the block's bytes.
inline std::size_t sumOfBytes(ByteBlock block) {
  std::uint64_t halves[2];
  std::memcpy(halves, &block, sizeof halves);
  std::size_t sum = 0;
  for (std::uint64_t half : halves) {
    half = (half & 0x00FF00FF00FF00FF) + ((half >> 8) & 0x00FF00FF00FF00FF);  // four sums of two bytes
    sum += static_cast<std::size_t>((half * 0x0001000100010001) >> 48);       // their sum, in the top 16 bits
  }
  return sum;
}

}  // namespace jactomat
