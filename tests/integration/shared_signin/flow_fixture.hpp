#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "env_guard.hpp"
#include "fake_service.hpp"
#include "shared_signin/lock.hpp"
#include "shared_signin/marker.hpp"
#include "shared_signin/record.hpp"
#include "shared_signin/record_reader.hpp"
#include "shared_signin/vault.hpp"
#include "temp_dir.hpp"

namespace orvan::shared_signin::testing {

inline const std::string kStoredToken = "stored-refresh-token-0001";

// The fake service for the whole suite; per test an empty vault, a fresh
// sign-in directory named by ORVAN_SIGNIN_DIR, and no scripts.
class SigninFlow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { service_ = new FakeService(); }
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
    }
    void SetUp() override {
        service_->reset();
        ASSERT_TRUE(vault_delete(vault_key()));
    }
    void TearDown() override { (void)vault_delete(vault_key()); }

    FakeService& service() { return *service_; }
    std::filesystem::path dir() const { return temp_.path() / "signin"; }

    void store_record(const std::string& user = "u1", const std::string& token = kStoredToken) {
        const auto record = SharedRecord::make(user, token);
        ASSERT_TRUE(record);
        ASSERT_TRUE(vault_store(vault_key(), record->to_json()));
    }
    std::optional<std::string> stored_text() {
        auto read = vault_read(vault_key());
        return read ? *read : std::nullopt;
    }
    std::optional<SharedRecord> stored_record() {
        const auto text = stored_text();
        return text ? parse_shared_record(*text) : std::nullopt;
    }
    void write_marker(std::int64_t value) {
        ASSERT_TRUE(open_private_dir(dir(), true));
        std::ofstream(dir() / kSignedOutAtName) << value << "\n";
    }
    bool lock_file_exists() const { return std::filesystem::exists(dir() / kDeviceLockName); }

    static FakeService* service_;
    TempDir temp_;
    EnvGuard signin_dir_env_{"ORVAN_SIGNIN_DIR", (temp_.path() / "signin").string()};
};

inline FakeService* SigninFlow::service_ = nullptr;

inline const char* kTicketReply = R"({"ticket":"ticket-for-{{bearer}}-0123456789"})";
inline const char* kSessionReply =
    R"({"user":{"id":"user-from-ticket"},"token":"t","refreshToken":"fresh-refresh-token-{{ticket}}"})";

}  // namespace orvan::shared_signin::testing
