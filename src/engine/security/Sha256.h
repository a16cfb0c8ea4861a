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

// PBKDF2's chain for a key of one HMAC block and a 32-byte message: from first (the
// first HMAC output, as big-endian words) it runs `rounds` further HMACs, each of the
// previous output under the key whose padded inner and outer blocks gave the states
// inner and outer, and returns first ^ u2 ^ ... ^ u(rounds + 1). The message stays in
// the processor's registers from round to round where it has the SHA instructions:
// every connection waits for this.
State hmacChainXor(const State &inner, const State &outer, const State &first, int rounds);
State hmacChainXorPortable(const State &inner, const State &outer, const State &first, int rounds);

} // namespace engine::sha256
