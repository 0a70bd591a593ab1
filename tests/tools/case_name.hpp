#pragma once

// Readable names for the cases of parameterised tests, the same in every
// build: ctest names each case by them, so `-R`, `--rerun-failed` and test
// histories keep working. Use one as the last argument of
// INSTANTIATE_TEST_SUITE_P:
//
//   INSTANTIATE_TEST_SUITE_P(Cases, Suite, Values(...), case_name::by_name);
//   INSTANTIATE_TEST_SUITE_P(Cases, Suite, Values(...),
//                            case_name::numbered_by(&Case::pattern, &Case::input));

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace case_name {

// `text` as a test name: ASCII letters and digits kept, every run of other
// bytes turned into one '_', at most 40 characters.
inline std::string identifier(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        const bool keep =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (keep) {
            out += static_cast<char>(c);
        } else if (!out.empty() && out.back() != '_') {
            out += '_';
        }
        if (out.size() == 40) {
            break;
        }
    }
    while (!out.empty() && out.back() == '_') {
        out.pop_back();
    }
    return out;
}

inline std::string_view text_of(const char* text) {
    return text ? std::string_view(text) : std::string_view();
}
inline std::string_view text_of(std::string_view text) {
    return text;
}

// The case's index, then identifier(text): unique through the index,
// readable through the text ("3_http_example_com_a").
inline std::string numbered(std::size_t index, std::string_view text) {
    std::string id = identifier(text);
    return id.empty() ? std::to_string(index) : std::to_string(index) + "_" + id;
}

// Names each case by its parameter's own `name` member, which the table
// keeps unique (GoogleTest refuses to run a table with a name twice).
inline constexpr auto by_name = [](const auto& info) {
    return identifier(text_of(info.param.name));
};

// Names each case by its index and the text of the given members.
template <class... Members>
auto numbered_by(Members... members) {
    return [members...](const auto& info) {
        std::string text;
        ((text.append(text_of(info.param.*members)).append(" ")), ...);
        return numbered(info.index, text);
    };
}

}  // namespace case_name
