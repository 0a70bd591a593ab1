// The strict reader of the stored shared record. It works on the parser's
// events rather than a parsed tree, because a tree cannot tell a repeated key
// from a single one, nor 1.0 from 1.

#include "shared_signin/record_reader.hpp"

#include <array>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace orvan::shared_signin {
namespace {

// The values serve as indices into Fields::seen and as positions in the array form, [v, user_id,
// refresh_token, updated_at], so their order is part of the format. kNone lies one past the end of
// seen and must not index it.
enum Field : std::size_t { kV = 0, kUserId = 1, kRefreshToken = 2, kUpdatedAt = 3, kNone = 4 };

struct Fields {
    std::array<bool, 4> seen{};
    // Outside the accepted 0 to 255, so an unset version cannot pass for a stored one.
    std::int64_t v = -1;
    std::string user_id;
    std::string refresh_token;
    std::int64_t updated_at = 0;
};

Field field_of_key(const std::string& key) {
    if (key == "v")
        return kV;
    if (key == "user_id")
        return kUserId;
    if (key == "refresh_token")
        return kRefreshToken;
    if (key == "updated_at")
        return kUpdatedAt;
    return kNone;
}

// Takes a record written as an object or as an array of four, one parser event at a time;
// returning false from a handler ends the parse. depth_ counts the open containers: 0 before the
// record, 1 among its fields, more inside the value of an unknown key, which is passed over whole.
class RecordEvents : public nlohmann::json_sax<nlohmann::json> {
  public:
    Fields fields;

    bool null() override { return scalar_other(); }
    bool boolean(bool) override { return scalar_other(); }
    bool number_float(number_float_t, const string_t&) override { return scalar_other(); }
    bool binary(binary_t&) override { return false; }

    bool number_integer(number_integer_t value) override { return integer(value, true); }
    // The parser reports non-negative integers here and negative ones through number_integer. A
    // value above the int64 maximum, such as 9223372036854775808, is passed on as out of range, so
    // it fails in a field but not under an unknown key.
    bool number_unsigned(number_unsigned_t value) override {
        if (value > static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) {
            return integer(0, false);
        }
        return integer(static_cast<std::int64_t>(value), true);
    }

    bool string(string_t& value) override {
        const Field f = current_field();
        if (skipping())
            return true;
        if (f == kUserId)
            return take(f, [&] { fields.user_id = std::move(value); });
        if (f == kRefreshToken)
            return take(f, [&] { fields.refresh_token = std::move(value); });
        return false;
    }

    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t& key) override {
        if (depth_ != 1)
            return true;  // inside a skipped value
        pending_ = field_of_key(key);
        // A second "v" is refused even with the same value; an unknown key may repeat.
        if (pending_ != kNone && fields.seen[pending_])
            return false;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

    bool complete() const {
        for (bool s : fields.seen) {
            if (!s)
                return false;
        }
        return !top_is_array_ || array_count_ == 4;
    }

  private:
    // Which field the value now arriving belongs to; kNone when it is skipped.
    Field current_field() {
        if (depth_ != 1)
            return kNone;
        if (top_is_array_) {
            return array_count_ < 4 ? static_cast<Field>(array_count_) : kNone;
        }
        return pending_;
    }
    // Only the object form has values to skip at depth 1: an extra array element is an error, not
    // an unknown field.
    bool skipping() const {
        return depth_ > 1 || (depth_ == 1 && !top_is_array_ && pending_ == kNone);
    }

    template <class Store>
    bool take(Field f, Store store) {
        store();
        fields.seen[f] = true;
        return advance();
    }
    bool advance() {
        if (top_is_array_)
            ++array_count_;
        pending_ = kNone;
        return true;
    }

    bool scalar_other() {
        if (depth_ == 0)
            return false;
        if (skipping())
            return true;
        return false;  // a field of the wrong type, or a fifth array element
    }

    bool integer(std::int64_t value, bool in_range) {
        if (depth_ == 0)
            return false;
        const Field f = current_field();
        if (skipping())
            return true;
        if (!in_range)
            return false;
        if (f == kV) {
            // This checks the range alone; whether the version is the supported one is left to
            // parse_shared_record().
            if (value < 0 || value > 255)
                return false;
            return take(f, [&] { fields.v = value; });
        }
        if (f == kUpdatedAt)
            return take(f, [&] { fields.updated_at = value; });
        return false;
    }

    bool open(bool is_object) {
        if (depth_ == 0) {
            top_is_array_ = !is_object;
            depth_ = 1;
            return true;
        }
        // With {"x":{"y":[1]}} the unknown x lets depth_ go from 1 to 2 to 3 and back to 1; with
        // {"v":[1]} the array is refused.
        if (!skipping())
            return false;  // a field cannot hold a structure
        ++depth_;
        return true;
    }
    bool close() {
        --depth_;
        if (depth_ == 1 && !top_is_array_)
            pending_ = kNone;
        return true;
    }

    std::size_t depth_ = 0;
    bool top_is_array_ = false;
    std::size_t array_count_ = 0;
    Field pending_ = kNone;
};

bool starts_with_bom(std::string_view text) {
    return text.substr(0, 3) == "\xEF\xBB\xBF";
}

}  // namespace

std::optional<SharedRecord> parse_shared_record(std::string_view text) {
    if (starts_with_bom(text)) {
        return std::nullopt;  // the parser would skip it; the format does not allow it
    }
    RecordEvents events;
    // The last argument makes the parser refuse anything but white space after the record.
    const bool parsed =
        nlohmann::json::sax_parse(text, &events, nlohmann::json::input_format_t::json, true);
    if (!parsed || !events.complete()) {
        return std::nullopt;
    }
    Fields& f = events.fields;
    // The same checks as in SharedRecord::make(), since the constructor makes none; updated_at
    // keeps the stored time instead of the current one.
    if (f.v != SharedRecord::kVersion || !user_id_is_valid(f.user_id) ||
        !refresh_token_is_valid(f.refresh_token)) {
        return std::nullopt;
    }
    return SharedRecord(std::move(f.user_id), std::move(f.refresh_token), f.updated_at);
}

}  // namespace orvan::shared_signin
