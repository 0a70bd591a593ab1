#include "bridge/call_payload.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/flat_arguments.hpp"

namespace vitrine::detail {
namespace {

using nlohmann::json;

// The library's own DOM builder, with a depth count in front of it. Returning
// false from a SAX event stops the parse at once, so a hostile document costs
// no more than its first `max_depth` levels.
class BoundedDom {
  public:
    BoundedDom(json& root, std::size_t max_depth) : dom_(root, false), max_depth_(max_depth) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) {
        return dom_.number_float(v, s);
    }
    bool string(json::string_t& v) { return dom_.string(v); }
    bool binary(json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return enter() && dom_.start_object(n); }
    bool key(json::string_t& v) { return dom_.key(v); }
    bool end_object() { return leave() && dom_.end_object(); }
    bool start_array(std::size_t n) { return enter() && dom_.start_array(n); }
    bool end_array() { return leave() && dom_.end_array(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        malformed_ = true;
        return false;
    }

    bool too_deep() const { return too_deep_; }
    bool malformed() const { return malformed_; }

  private:
    bool enter() {
        if (++depth_ > max_depth_) {
            too_deep_ = true;
            return false;
        }
        return true;
    }
    bool leave() {
        --depth_;
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    std::size_t max_depth_;
    std::size_t depth_ = 0;
    bool too_deep_ = false;
    bool malformed_ = false;
};

support::Expected<InvokePayload> read_arguments(std::string_view body, std::size_t max_depth) {
    // Most calls are one flat object; reading those directly spares the full
    // lexer a pass over every byte, which for an installer piece is most of
    // the cost of the call. A flat object is one level deep.
    if (max_depth >= 1) {
        if (auto flat = read_flat_arguments(body)) {
            return InvokePayload(std::move(*flat));
        }
    }
    json value;
    BoundedDom dom(value, max_depth);
    const bool complete = json::sax_parse(body.begin(), body.end(), &dom);
    if (dom.too_deep()) {
        return support::unexpected("the arguments are nested more than " +
                                   std::to_string(max_depth) + " levels deep");
    }
    if (!complete || dom.malformed()) {
        return support::unexpected(std::string("the arguments are not JSON"));
    }
    return InvokePayload(std::move(value));
}

}  // namespace

support::Expected<InvokePayload> read_call_payload(bool byte_body, std::string_view body,
                                                   std::size_t max_bytes, std::size_t max_depth) {
    if (body.size() > max_bytes) {
        return support::unexpected("the arguments are larger than " + std::to_string(max_bytes) +
                                   " bytes");
    }
    if (byte_body) {
        return InvokePayload(std::vector<std::uint8_t>(body.begin(), body.end()));
    }
    return read_arguments(body, max_depth);
}

}  // namespace vitrine::detail
