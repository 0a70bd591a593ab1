#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "process.hpp"

namespace orvan::shared_signin::testing {

// The local HTTPS stand-in for the sign-in service (tests/tools), listening
// on the test build's service origin while this object lives.
class FakeService {
  public:
    FakeService();
    ~FakeService();

    // The replies for `path`, used in order; the last one repeats.
    void script(const std::string& path, const nlohmann::json& replies);
    void reply(const std::string& path, int status, const std::string& body) {
        script(path, nlohmann::json::array({{{"status", status}, {"body", body}}}));
    }
    void reset();
    // Every request the service received since the last reset, in order.
    nlohmann::json requests();
    // The requests to one path.
    nlohmann::json requests_to(const std::string& path);

  private:
    std::string control(const std::string& path, const std::string& body);
    std::unique_ptr<Child> node_;
};

// Common replies.
inline nlohmann::json status_reply(int status, const std::string& body = "{}") {
    return nlohmann::json::array({{{"status", status}, {"body", body}}});
}

}  // namespace orvan::shared_signin::testing
