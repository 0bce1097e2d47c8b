// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sixteen bytes of a file compared at once, with the compiler's vector types (SSE2 on x86-64, plain code
// elsewhere): the quick pass of the scans that look for a few kinds of bytes in whole files.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// One bit for each byte of the mask, the first byte's lowest: set where the comparison holds.
inline unsigned bitsOf(ByteMask mask) {
#if defined(__SSE2__)
  return static_cast<unsigned>(_mm_movemask_epi8((__m128i)mask));
#else
  unsigned bits = 0;
  for (std::size_t i = 0; i < sizeof mask; ++i) bits |= (mask[i] != 0 ? 1u : 0u) << i;
  return bits;
#endif
}

// Whether the comparison holds for any byte.
inline bool anyByte(ByteMask mask) { return bitsOf(mask) != 0; }

// The place (0 to 15) of the first byte for which the comparison holds, when it holds for one.
inline std::size_t firstByte(ByteMask mask) { return static_cast<std::size_t>(std::countr_zero(bitsOf(mask))); }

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
