#include "engine/security/Sha256.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#define QUARNEL_SHA_NI 1
#endif

namespace engine::sha256 {

namespace {

alignas(16) constexpr quint32 kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

inline quint32 rotr(quint32 x, int n)
{
    return (x >> n) | (x << (32 - n));
}

#ifdef QUARNEL_SHA_NI
#define QUARNEL_SHA_TARGET __attribute__((target("sha,sse4.1"), always_inline)) inline

// The state's words A..D and E..H as the instructions want them: ABEF and CDGH.
QUARNEL_SHA_TARGET void toShaOrder(__m128i abcd, __m128i efgh, __m128i &abef, __m128i &cdgh)
{
    const __m128i tmp = _mm_shuffle_epi32(abcd, 0xB1); // CDAB
    efgh = _mm_shuffle_epi32(efgh, 0x1B);              // HGFE
    abef = _mm_alignr_epi8(tmp, efgh, 8);
    cdgh = _mm_blend_epi16(efgh, tmp, 0xF0);
}

QUARNEL_SHA_TARGET void fromShaOrder(__m128i abef, __m128i cdgh, __m128i &abcd, __m128i &efgh)
{
    const __m128i tmp = _mm_shuffle_epi32(abef, 0x1B); // FEBA
    cdgh = _mm_shuffle_epi32(cdgh, 0xB1);              // DCHG
    abcd = _mm_blend_epi16(tmp, cdgh, 0xF0);
    efgh = _mm_alignr_epi8(cdgh, tmp, 8);
}

// The 64 rounds over the message words W0..W15, four to a register, lane 0 first.
QUARNEL_SHA_TARGET void shaRounds(__m128i &state0, __m128i &state1, const __m128i (&words)[4])
{
    const __m128i abefSaved = state0;
    const __m128i cdghSaved = state1;
    // Four rounds per step; the schedule words of step g+1.. are prepared while step g runs.
    __m128i w[4] = {words[0], words[1], words[2], words[3]};
#pragma GCC unroll 16
    for (int g = 0; g < 16; ++g) {
        __m128i msg =
            _mm_add_epi32(w[g % 4], _mm_load_si128(reinterpret_cast<const __m128i *>(&kRound[4 * g])));
        state1 = _mm_sha256rnds2_epu32(state1, state0, msg);
        if (g >= 3 && g <= 14) {
            const int next = (g + 1) % 4;
            w[next] = _mm_add_epi32(w[next], _mm_alignr_epi8(w[g % 4], w[(g + 3) % 4], 4));
            w[next] = _mm_sha256msg2_epu32(w[next], w[g % 4]);
        }
        msg = _mm_shuffle_epi32(msg, 0x0E);
        state0 = _mm_sha256rnds2_epu32(state0, state1, msg);
        if (g >= 1 && g <= 12)
            w[(g + 3) % 4] = _mm_sha256msg1_epu32(w[(g + 3) % 4], w[g % 4]);
    }
    state0 = _mm_add_epi32(state0, abefSaved);
    state1 = _mm_add_epi32(state1, cdghSaved);
}

__attribute__((target("sha,sse4.1"))) void compressSha(State &state, const unsigned char *block)
{
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i state0, state1;
    toShaOrder(_mm_loadu_si128(reinterpret_cast<const __m128i *>(&state[0])),
               _mm_loadu_si128(reinterpret_cast<const __m128i *>(&state[4])), state0, state1);
    __m128i words[4];
    for (int i = 0; i < 4; ++i)
        words[i] =
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16 * i)), byteSwap);
    shaRounds(state0, state1, words);
    __m128i abcd, efgh;
    fromShaOrder(state0, state1, abcd, efgh);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(&state[0]), abcd);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(&state[4]), efgh);
}

__attribute__((target("sha,sse4.1"))) State hmacChainXorSha(const State &inner, const State &outer,
                                                            const State &first, int rounds)
{
    auto load = [](const State &s, int at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(&s[at]));
    };
    __m128i inner0, inner1, outer0, outer1;
    toShaOrder(load(inner, 0), load(inner, 4), inner0, inner1);
    toShaOrder(load(outer, 0), load(outer, 4), outer0, outer1);
    // SHA-256's padding of a 96-byte message (a 64-byte pad block, then 32 bytes): 0x80,
    // zeros, and the length in bits.
    const __m128i pad0 = _mm_set_epi32(0, 0, 0, int(0x80000000u));
    const __m128i pad1 = _mm_set_epi32(768, 0, 0, 0);
    __m128i words[4] = {load(first, 0), load(first, 4), pad0, pad1};
    __m128i sum0 = words[0];
    __m128i sum1 = words[1];
    for (int i = 0; i < rounds; ++i) {
        __m128i state0 = inner0, state1 = inner1;
        shaRounds(state0, state1, words);
        fromShaOrder(state0, state1, words[0], words[1]);
        state0 = outer0;
        state1 = outer1;
        shaRounds(state0, state1, words);
        fromShaOrder(state0, state1, words[0], words[1]);
        sum0 = _mm_xor_si128(sum0, words[0]);
        sum1 = _mm_xor_si128(sum1, words[1]);
    }
    State out;
    _mm_storeu_si128(reinterpret_cast<__m128i *>(&out[0]), sum0);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(&out[4]), sum1);
    return out;
}

bool detectSha()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & (1u << 19))) // SSE4.1
        return false;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) || !(ebx & (1u << 29))) // SHA
        return false;
    // The instructions are trusted only once they agree with the portable code.
    unsigned char block[64];
    for (int i = 0; i < 64; ++i)
        block[i] = static_cast<unsigned char>(i * 37 + 11);
    State a = initialState();
    State b = a;
    compressSha(a, block);
    compressPortable(b, block);
    return a == b;
}
#endif

} // namespace

State initialState()
{
    return {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
}

void compressPortable(State &state, const unsigned char *block)
{
    quint32 w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = quint32(block[4 * i]) << 24 | quint32(block[4 * i + 1]) << 16 |
               quint32(block[4 * i + 2]) << 8 | quint32(block[4 * i + 3]);
    for (int i = 16; i < 64; ++i) {
        const quint32 s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const quint32 s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    quint32 a = state[0], b = state[1], c = state[2], d = state[3];
    quint32 e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
        const quint32 t1 =
            h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        const quint32 t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

bool accelerated()
{
#ifdef QUARNEL_SHA_NI
    static const bool has = detectSha();
    return has;
#else
    return false;
#endif
}

void compress(State &state, const unsigned char *block)
{
#ifdef QUARNEL_SHA_NI
    if (accelerated()) {
        compressSha(state, block);
        return;
    }
#endif
    compressPortable(state, block);
}

State hmacChainXor(const State &inner, const State &outer, const State &first, int rounds)
{
#ifdef QUARNEL_SHA_NI
    if (accelerated())
        return hmacChainXorSha(inner, outer, first, rounds);
#endif
    return hmacChainXorPortable(inner, outer, first, rounds);
}

State hmacChainXorPortable(const State &inner, const State &outer, const State &first, int rounds)
{
    // The block of one round: 32 bytes of message, then SHA-256's padding for 96 bytes in all.
    unsigned char block[64] = {};
    storeDigest(first, block);
    block[32] = 0x80;
    block[62] = 0x03; // 768 bits
    State sum = first;
    for (int i = 0; i < rounds; ++i) {
        State s = inner;
        compressPortable(s, block);
        storeDigest(s, block);
        s = outer;
        compressPortable(s, block);
        storeDigest(s, block);
        for (int k = 0; k < 8; ++k)
            sum[k] ^= s[k];
    }
    std::memset(block, 0, sizeof block);
    return sum;
}

void storeDigest(const State &state, unsigned char *out)
{
    for (int i = 0; i < 8; ++i) {
        out[4 * i] = static_cast<unsigned char>(state[i] >> 24);
        out[4 * i + 1] = static_cast<unsigned char>(state[i] >> 16);
        out[4 * i + 2] = static_cast<unsigned char>(state[i] >> 8);
        out[4 * i + 3] = static_cast<unsigned char>(state[i]);
    }
}

} // namespace engine::sha256
