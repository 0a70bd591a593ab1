#include "address_list.hpp"

#include <cstdint>
#include <string_view>

namespace url_bench {
namespace {

// A small deterministic generator, so both parsers see the same list.
class Picker {
  public:
    std::uint32_t next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    std::string number(std::uint32_t limit) { return std::to_string(next() % limit); }
    template <std::size_t N>
    std::string_view one_of(const std::string_view (&choices)[N]) {
        return choices[next() % N];
    }

  private:
    std::uint64_t state_ = 0x5eed;
};

constexpr std::string_view kPanels[] = {"scada", "energy", "alarms", "reports", "trends"};
constexpr std::string_view kHosts[] = {"panel.orvan.example", "www.example.com",
                                       "api.service.example.org", "cdn.static.example.net",
                                       "Login.Example.COM"};
constexpr std::string_view kIdnHosts[] = {"münchen.example", "straße.example.de", "例え.テスト",
                                          "пример.рф", "bücher.example"};
constexpr std::string_view kBases[] = {"https://panel.orvan.example/app/scada/index.html",
                                       "https://cdn.static.example.net/assets/css/site.css",
                                       "http://192.168.1.10:8080/status/page?x=1"};

Address make(Picker& pick) {
    const std::string n = pick.number(10000);
    switch (pick.next() % 10) {
        case 0:
        case 1:
            return {"https://panel.orvan.example/app/" + std::string(pick.one_of(kPanels)) +
                        "?standalone=1&sv=1.0.0." + pick.number(10),
                    {},
                    Kind::Https};
        case 2:
            return {"https://" + std::string(pick.one_of(kHosts)) + "/path/to/page" + n +
                        ".html?id=" + n + "&q=a%20b&lang=fa#section-" + pick.number(20),
                    {},
                    Kind::Https};
        case 3:
            return {"http://192.168." + pick.number(256) + "." + pick.number(256) +
                        ":8080/api/v1/devices/" + n,
                    {},
                    Kind::Ipv4};
        case 4:
            return {"http://[2001:db8:0:0:" + pick.number(9999) + "::1]:8443/metrics?from=" + n,
                    {},
                    Kind::Ipv6};
        case 5:
            return {
                "https://" + std::string(pick.one_of(kIdnHosts)) + "/seite/" + n, {}, Kind::Idn};
        case 6:
            return {"../img/icon-" + n + ".png", std::string(pick.one_of(kBases)), Kind::Relative};
        case 7:
            return {"/api/v2/items/" + n + "?sort=desc&limit=50", std::string(pick.one_of(kBases)),
                    Kind::Relative};
        case 8:
            return {"?page=" + n + "#top", std::string(pick.one_of(kBases)), Kind::Relative};
        default:
            return {"https://User:Secret@Service.Example.com:443/a/./b/../c/" + n +
                        "/%7Euser/index.php?x=" + n,
                    {},
                    Kind::DotSegments};
    }
}

}  // namespace

const char* kind_name(Kind kind) {
    switch (kind) {
        case Kind::Https:
            return "https";
        case Kind::Ipv4:
            return "ipv4";
        case Kind::Ipv6:
            return "ipv6";
        case Kind::Idn:
            return "idn";
        case Kind::Relative:
            return "relative";
        case Kind::DotSegments:
            return "dot_segments";
    }
    return "other";
}

std::vector<Address> address_list() {
    Picker pick;
    std::vector<Address> list;
    list.reserve(4000);
    for (int i = 0; i < 4000; ++i) {
        list.push_back(make(pick));
    }
    return list;
}

}  // namespace url_bench
