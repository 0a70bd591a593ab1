#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "support/expected.hpp"

namespace orvan::shared_signin {

enum class NetFailure : std::uint8_t { Refused = 0, Unavailable = 1, BadReply = 2 };

inline constexpr char kSigninUserAgent[] = "OrvanDesktop-Signin/0.1.0";
inline constexpr std::chrono::seconds kConnectTimeout{4};
inline constexpr std::chrono::seconds kReplyHeadTimeout{8};
inline constexpr std::chrono::seconds kReplyBodyTimeout{8};

// What came back from the service, as far as the sign-in needs it.
struct HttpReply {
    long status = 0;
    bool body_complete = false;  // the whole body arrived within its time
    std::string body;
};

// One request to send: path on the service origin, JSON body, and an optional
// bearer token (never logged, never echoed in errors).
struct HttpRequest {
    std::string path;
    std::string json_body;
    std::optional<std::string> bearer;  // sent as "Authorization: Bearer …"
    bool read_body = true;              // false: the reply is dropped unread
};

// A blocking HTTPS client: verification always on, the system's trust store
// (a test build adds its own CA), no cookies kept, redirects not followed.
// One per sign-in operation; not shared between threads.
class SigninHttpClient {
  public:
    SigninHttpClient();
    ~SigninHttpClient();
    SigninHttpClient(SigninHttpClient&&) noexcept;
    SigninHttpClient& operator=(SigninHttpClient&&) noexcept;

    // The reply, or Unavailable when nothing usable came back (connection,
    // TLS, time-out, a request that cannot be built).
    support::Expected<HttpReply, NetFailure> post(const HttpRequest& request);

  private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

SigninHttpClient signin_http_client();

}  // namespace orvan::shared_signin
