#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

// The BriefLZ block format of the packs. A block starts with one literal byte;
// after it, 16-bit little-endian tag words (read most significant bit first,
// a new word only when a bit is needed) interleave with literal and offset
// bytes. Bit 0: one literal. Bit 1: a match, length gamma + 2, distance
// (gamma - 2) × 256 + next byte + 1. Blocks carry no length: a block ends at
// the last byte its decoding reads.

// Decodes one block of exactly outSize bytes from the srcSize bytes at src.
// Returns the number of bytes the block took, or -1 when the block is broken:
// it runs past src, would produce more than outSize bytes, or copies from
// before the start of out.
int64_t blzDecodeBlock(const uint8_t* src, size_t srcSize, uint8_t* out, size_t outSize);

// Compresses data block by block (each block on its own, blockSize bytes, the
// last one shorter) and appends the blocks back to back to out. size is
// below 4 GiB (the writer takes entries up to 256 MiB).
void blzCompress(const uint8_t* data, size_t size, size_t blockSize, std::vector<uint8_t>& out);

// The most bytes one block of size bytes can take.
size_t blzBlockBound(size_t size);

}  // namespace tarvex
