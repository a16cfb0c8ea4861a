#pragma once

// The SHA-256 compression function alone, for PBKDF2: every round of it hashes one block
// under a state kept from the key, which QCryptographicHash cannot resume from.

#include <QtGlobal>

#include <array>

namespace engine::sha256 {

using State = std::array<quint32, 8>;

// The initial hash value of FIPS 180-4.
State initialState();

// Adds one 64-byte block to the state: with the processor's SHA instructions where it has
// them, else in portable code. Both give the same result.
void compress(State &state, const unsigned char *block);
void compressPortable(State &state, const unsigned char *block);
// Whether compress() uses the processor's SHA instructions.
bool accelerated();

// The state as the 32 bytes of a digest (big-endian words).
void storeDigest(const State &state, unsigned char *out);

} // namespace engine::sha256
