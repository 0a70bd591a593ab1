// A node add-on that times our URL parser against ada, the C++ parser built
// into node, in one process and in alternating rounds, with no JavaScript
// between either parser and its input.
//
// node exports ada's entry points from its executable but ships no header
// for them, so the two calls are found by their linker names and their
// result is read by what it is sure to hold: a url_aggregator (its vtable
// pointer first, its href as a std::string) inside a tl::expected. The add-on
// learns where the href lies from two known addresses before it measures,
// and refuses to measure if that does not hold.
//
// measure(listFile, seconds) -> "ours_rate ada_rate ratio mismatches rounds"
// where each line of listFile is "input[<TAB>base]".
#include <dlfcn.h>
#include <node_api.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/url.hpp"

namespace {

// ada::parse<ada::url_aggregator>(std::string_view, const url_aggregator*)
constexpr const char* kParseSymbol =
    "_ZN3ada5parseINS_14url_aggregatorEEEN2tl8expectedIT_NS_6errorsEEESt17basic_string_"
    "viewIcSt11char_traitsIcEEPKS4_";
// tl::detail::expected_storage_base<ada::url_aggregator, ada::errors, false, true>::~...
constexpr const char* kDestroySymbol =
    "_ZN2tl6detail21expected_storage_baseIN3ada14url_aggregatorENS2_6errorsELb0ELb1EED1Ev";

// The result comes back through a hidden pointer, as for any class with a
// destructor; the input view travels in two registers and the base in a third.
using ParseFn = void* (*)(void* result, std::string_view input, const void* base);
using DestroyFn = void (*)(void* result);

// Room for one tl::expected<url_aggregator, errors>; it is under 100 bytes.
struct alignas(16) AdaResult {
    std::array<unsigned char, 256> bytes{};
};

class Ada {
  public:
    static std::optional<Ada> find(std::string& why) {
        Ada ada;
        ada.parse_ = reinterpret_cast<ParseFn>(dlsym(RTLD_DEFAULT, kParseSymbol));
        ada.destroy_ = reinterpret_cast<DestroyFn>(dlsym(RTLD_DEFAULT, kDestroySymbol));
        if (ada.parse_ == nullptr || ada.destroy_ == nullptr) {
            why = "this node does not export ada's parser";
            return std::nullopt;
        }
        if (!ada.learn_layout(why)) {
            return std::nullopt;
        }
        return ada;
    }

    // Parses `input` against `base` (a result of this parser, or null) into
    // `out`, which the caller releases with release().
    void parse(AdaResult& out, std::string_view input, const AdaResult* base) const {
        std::memset(out.bytes.data(), 0, sizeof(std::uintptr_t));
        parse_(out.bytes.data(), input, base != nullptr ? base->bytes.data() : nullptr);
    }
    void release(AdaResult& result) const { destroy_(result.bytes.data()); }

    // A failed parse holds a one-byte error code where a URL holds its
    // vtable pointer, so the pointer tells the two apart.
    bool valid(const AdaResult& result) const {
        std::uintptr_t head = 0;
        std::memcpy(&head, result.bytes.data(), sizeof head);
        return head == vtable_;
    }
    std::string_view href(const AdaResult& result) const {
        const auto* text = reinterpret_cast<const std::string*>(result.bytes.data() + href_at_);
        return *text;
    }

  private:
    Ada() = default;

    bool learn_layout(std::string& why) {
        constexpr std::string_view kFirst = "https://example.com/a?b#c";
        constexpr std::string_view kSecond = "http://x.test:81/longer/path/than/sixteen";
        AdaResult first, second;
        parse(first, kFirst, nullptr);
        parse(second, kSecond, nullptr);
        std::memcpy(&vtable_, first.bytes.data(), sizeof vtable_);
        bool found = false;
        for (std::size_t at = sizeof(void*); at + sizeof(std::string) <= 128; at += 8) {
            if (holds_text(first, at, kFirst) && holds_text(second, at, kSecond)) {
                href_at_ = at;
                found = true;
                break;
            }
        }
        std::uintptr_t second_head = 0;
        std::memcpy(&second_head, second.bytes.data(), sizeof second_head);
        release(first);
        release(second);
        if (!found || vtable_ == 0 || second_head != vtable_) {
            why = "ada's result does not have the expected layout";
            return false;
        }
        AdaResult bad;
        parse(bad, "http://[::1", nullptr);
        const bool refused = !valid(bad);
        release(bad);
        if (!refused) {
            why = "ada's failed result cannot be told from a URL";
        }
        return refused;
    }

    // Whether a libstdc++ string at `at` (pointer, then length) holds `text`;
    // checked field by field before it is read as a string.
    static bool holds_text(const AdaResult& r, std::size_t at, std::string_view text) {
        const char* data = nullptr;
        std::size_t size = 0;
        std::memcpy(&data, r.bytes.data() + at, sizeof data);
        std::memcpy(&size, r.bytes.data() + at + sizeof data, sizeof size);
        return size == text.size() && data != nullptr && std::memcmp(data, text.data(), size) == 0;
    }

    ParseFn parse_ = nullptr;
    DestroyFn destroy_ = nullptr;
    std::uintptr_t vtable_ = 0;
    std::size_t href_at_ = 0;
};

struct Entry {
    std::string input;
    std::string base;
};

std::vector<Entry> read_list(const std::string& path) {
    std::vector<Entry> list;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) {
            continue;
        }
        const auto tab = line.find('\t');
        list.push_back(tab == std::string::npos ? Entry{line, {}}
                                                : Entry{line.substr(0, tab), line.substr(tab + 1)});
    }
    return list;
}

// One pass over the list by each parser, the base parsed each time as
// `new URL(input, base)` does; the sum of href lengths keeps the work alive.
std::size_t ours_pass(const std::vector<Entry>& list) {
    std::size_t sink = 0;
    for (const auto& e : list) {
        std::optional<support::Url> base;
        if (!e.base.empty()) {
            base = support::parse_url(e.base);
        }
        const auto url = support::parse_url(e.input, base ? &*base : nullptr);
        sink += url ? url->serialized().size() : 1;
    }
    return sink;
}

std::size_t ada_pass(const Ada& ada, const std::vector<Entry>& list) {
    std::size_t sink = 0;
    AdaResult base, url;
    for (const auto& e : list) {
        const AdaResult* base_url = nullptr;
        if (!e.base.empty()) {
            ada.parse(base, e.base, nullptr);
            base_url = &base;
        }
        if (base_url == nullptr || ada.valid(base)) {
            ada.parse(url, e.input, base_url);
            sink += ada.valid(url) ? ada.href(url).size() : 1;
            ada.release(url);
        } else {
            sink += 1;
        }
        if (base_url != nullptr) {
            ada.release(base);
        }
    }
    return sink;
}

// Inputs on which the two parsers disagree (one fails, or the hrefs differ);
// the first few go to stderr so that a disagreement can be looked at.
std::size_t mismatches(const Ada& ada, const std::vector<Entry>& list) {
    std::size_t count = 0;
    for (const auto& e : list) {
        std::optional<support::Url> ours_base;
        if (!e.base.empty()) {
            ours_base = support::parse_url(e.base);
        }
        const auto ours = (e.base.empty() || ours_base)
                              ? support::parse_url(e.input, ours_base ? &*ours_base : nullptr)
                              : std::nullopt;
        AdaResult base, url;
        std::optional<std::string> theirs;
        if (!e.base.empty()) {
            ada.parse(base, e.base, nullptr);
        }
        if (e.base.empty() || ada.valid(base)) {
            ada.parse(url, e.input, e.base.empty() ? nullptr : &base);
            if (ada.valid(url)) {
                theirs = std::string(ada.href(url));
            }
            ada.release(url);
        }
        if (!e.base.empty()) {
            ada.release(base);
        }
        const std::optional<std::string> mine =
            ours ? std::optional<std::string>(ours->serialized()) : std::nullopt;
        if (mine != theirs) {
            if (++count <= 5) {
                std::cerr << "ada and ours differ on \"" << e.input
                          << "\": " << mine.value_or("(fail)") << " vs "
                          << theirs.value_or("(fail)") << '\n';
            }
        }
    }
    return count;
}

template <typename Pass>
double rate_for(double seconds, std::size_t per_pass, Pass&& pass) {
    std::size_t sink = pass();
    std::size_t passes = 0;
    const auto start = std::chrono::steady_clock::now();
    double elapsed = 0;
    do {
        sink += pass();
        ++passes;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } while (elapsed < seconds);
    volatile std::size_t keep = sink;
    (void)keep;
    return static_cast<double>(passes * per_pass) / elapsed;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : (n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

std::string measure(const std::string& path, double seconds) {
    std::string why;
    const auto ada = Ada::find(why);
    if (!ada) {
        return "error " + why;
    }
    const auto list = read_list(path);
    if (list.empty()) {
        return "error the list is empty";
    }
    const std::size_t differ = mismatches(*ada, list);
    // Alternating rounds, each parser first in every other one, so that a
    // change in the machine's speed falls on both alike.
    constexpr int kRounds = 9;
    const double slice = seconds / (2 * kRounds);
    std::vector<double> ours, theirs, ratios;
    for (int round = 0; round < kRounds; ++round) {
        const auto run_ours = [&] {
            return rate_for(slice, list.size(), [&] { return ours_pass(list); });
        };
        const auto run_ada = [&] {
            return rate_for(slice, list.size(), [&] { return ada_pass(*ada, list); });
        };
        double mine = 0, other = 0;
        if (round % 2 == 0) {
            mine = run_ours();
            other = run_ada();
        } else {
            other = run_ada();
            mine = run_ours();
        }
        ours.push_back(mine);
        theirs.push_back(other);
        ratios.push_back(mine / other);
    }
    std::ostringstream out;
    out << median(ours) << ' ' << median(theirs) << ' ' << median(ratios) << ' ' << differ << ' '
        << kRounds;
    return out.str();
}

napi_value js_measure(napi_env env, napi_callback_info info) {
    size_t argc = 2;
    napi_value argv[2];
    napi_get_cb_info(env, info, &argc, argv, nullptr, nullptr);
    std::string path(4096, '\0');
    size_t length = 0;
    double seconds = 2;
    if (argc < 1 ||
        napi_get_value_string_utf8(env, argv[0], path.data(), path.size(), &length) != napi_ok) {
        napi_throw_type_error(env, nullptr,
                              "measure(listFile, seconds): listFile must be a string");
        return nullptr;
    }
    path.resize(length);
    if (argc >= 2) {
        napi_get_value_double(env, argv[1], &seconds);
    }
    const std::string result = measure(path, seconds);
    napi_value answer = nullptr;
    napi_create_string_utf8(env, result.data(), result.size(), &answer);
    return answer;
}

}  // namespace

NAPI_MODULE_INIT() {
    napi_value fn = nullptr;
    napi_create_function(env, "measure", NAPI_AUTO_LENGTH, js_measure, nullptr, &fn);
    napi_set_named_property(env, exports, "measure", fn);
    return exports;
}
