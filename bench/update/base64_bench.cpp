// Decoding the base64 text of 1 MiB pieces of random bytes, as an update's
// pieces arrive: the shell's table decoder beside the symbol-at-a-time
// reference, plain and wrapped at 76 columns. Rates are of the base64 text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "reference_base64.hpp"
#include "updates/update_base64.hpp"

namespace {

constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

std::string encode(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) {
            text += kAlphabet[(group >> shift) & 63];
        }
    }
    if (i + 1 == bytes.size()) {
        text += kAlphabet[bytes[i] >> 2];
        text += kAlphabet[(bytes[i] & 3) << 4];
        text += "==";
    } else if (i + 2 == bytes.size()) {
        const std::uint32_t group = (bytes[i] << 8) | bytes[i + 1];
        text += kAlphabet[group >> 10];
        text += kAlphabet[(group >> 4) & 63];
        text += kAlphabet[(group << 2) & 63];
        text += '=';
    }
    return text;
}

const std::string& random_piece() {
    static const std::string text = [] {
        std::mt19937 random(1107);
        std::vector<std::uint8_t> bytes(kPieceBytes);
        for (auto& b : bytes) {
            b = static_cast<std::uint8_t>(random());
        }
        return encode(bytes);
    }();
    return text;
}

const std::string& wrapped_piece() {
    static const std::string text = [] {
        std::string wrapped;
        const std::string& plain = random_piece();
        for (std::size_t i = 0; i < plain.size(); i += 76) {
            wrapped += plain.substr(i, 76);
            wrapped += "\r\n";
        }
        return wrapped;
    }();
    return text;
}

template <auto Decode>
void decode(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        auto bytes = Decode(text);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_TableDecoder(benchmark::State& state) {
    decode<orvan::decode_base64_piece>(state, random_piece());
}
void BM_ReferenceDecoder(benchmark::State& state) {
    decode<orvan::reference::decode_base64_piece>(state, random_piece());
}
void BM_TableDecoderWrapped(benchmark::State& state) {
    decode<orvan::decode_base64_piece>(state, wrapped_piece());
}
void BM_ReferenceDecoderWrapped(benchmark::State& state) {
    decode<orvan::reference::decode_base64_piece>(state, wrapped_piece());
}

}  // namespace

BENCHMARK(BM_TableDecoder);
BENCHMARK(BM_ReferenceDecoder);
BENCHMARK(BM_TableDecoderWrapped);
BENCHMARK(BM_ReferenceDecoderWrapped);

BENCHMARK_MAIN();
