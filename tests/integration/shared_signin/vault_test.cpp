/*
 * Exercises the vault functions against the session's real secret service, then the step that
 * turns a stored secret into a record. Results have two layers: the outer one says whether the
 * vault could be read, the inner one whether anything was there. The tests insist on keeping these
 * apart, since a damaged record counts as none but an unreachable vault or a non-text secret is an
 * error. The fixture empties the shared entry before and after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "process.hpp"
#include "shared_signin/context.hpp"
#include "shared_signin/vault.hpp"
#include "temp_dir.hpp"

namespace orvan::shared_signin {
namespace {

// The token has 16 characters, and the user id "u1" is what the record cases look for.
const std::string kRecordJson =
    R"({"v":1,"user_id":"u1","refresh_token":"abcdefghijklmnop","updated_at":5})";

class Vault : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so a machine without a usable vault
    // fails at this point and not in a later check.
    void SetUp() override { ASSERT_TRUE(vault_delete(vault_key())); }
    void TearDown() override { (void)vault_delete(vault_key()); }
};

TEST_F(Vault, StoreReadReplaceDelete) {
    const VaultKey key = vault_key();
    EXPECT_EQ(key.service, "ir.orvan.desktop.signin");
    EXPECT_EQ(key.account, "shared");

    auto empty = vault_read(key);
    ASSERT_TRUE(empty) << empty.error();
    EXPECT_FALSE(empty->has_value());

    ASSERT_TRUE(vault_store(key, "first"));
    // A second store under the same key replaces the first secret instead of adding another entry.
    ASSERT_TRUE(vault_store(key, "second"));
    auto read = vault_read(key);
    ASSERT_TRUE(read && read->has_value());
    EXPECT_EQ(**read, "second");

    ASSERT_TRUE(vault_delete(key));
    ASSERT_TRUE(vault_delete(key)) << "deleting nothing succeeds";
    read = vault_read(key);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->has_value());
}

TEST_F(Vault, RefusesWhatNotEveryShellCouldHoldAndKeepsThePrevious) {
    const VaultKey key = vault_key();
    ASSERT_TRUE(vault_store(key, std::string(1280, 'x')));
    // The limit is 1280 bytes: that size is stored, one more is refused. The different letter
    // shows that the refused text did not overwrite the old one.
    EXPECT_FALSE(vault_store(key, std::string(1281, 'y')));
    auto read = vault_read(key);
    ASSERT_TRUE(read && read->has_value());
    EXPECT_EQ(**read, std::string(1280, 'x'));
}

TEST_F(Vault, AnotherEntryNameIsSeparate) {
    ASSERT_TRUE(vault_store(vault_key(), "ours"));
    const VaultKey other{"ir.orvan.desktop.signin", "other"};
    auto read = vault_read(other);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->has_value());
    // Nothing was stored under the other account; deleting it must leave the entry of the same
    // service alone.
    ASSERT_TRUE(vault_delete(other));
    EXPECT_TRUE(vault_read(vault_key())->has_value());
}

TEST_F(Vault, ASecretThatIsNotTextIsAnError) {
    // Plant raw bytes the way a foreign or broken writer could.
    const auto planted = testing::run_process(
        "/bin/sh",
        {"sh", "-c",
         "printf '\\377\\376' | secret-tool store --label=x xdg:schema "
         "ir.orvan.desktop.signin.Shared service ir.orvan.desktop.signin account shared"});
    if (planted.exit_code != 0) {
        GTEST_SKIP() << "secret-tool cannot store: " << planted.err;
    }
    EXPECT_FALSE(vault_read(vault_key()));
    testing::TempDir temp;
    EXPECT_FALSE(read_shared_record(make_signin_context(temp.path())));
}

struct StoredCase {
    const char* name;
    std::string stored;
    bool record;
};

class StoredRecord : public Vault, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredRecord, ReadsAsRecordOrNone) {
    ASSERT_TRUE(vault_store(vault_key(), GetParam().stored));
    testing::TempDir temp;
    const auto read = read_shared_record(make_signin_context(temp.path()));
    ASSERT_TRUE(read) << "a damaged entry is none, not an error";
    EXPECT_EQ(read->has_value(), GetParam().record);
    if (GetParam().record) {
        EXPECT_EQ((*read)->user_id(), "u1");
    }
}

// Key order does not matter, and an array with the four values in field order is accepted as well.
// One stray character after a valid object is enough to make it no record.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredRecord,
    ::testing::Values(
        StoredCase{"Valid", kRecordJson, true},
        StoredCase{"Reversed",
                   R"({"updated_at":5,"refresh_token":"abcdefghijklmnop","user_id":"u1","v":1})",
                   true},
        StoredCase{"Array", R"([1,"u1","abcdefghijklmnop",0])", true},
        StoredCase{"Version2",
                   R"({"v":2,"user_id":"u1","refresh_token":"abcdefghijklmnop","updated_at":5})",
                   false},
        StoredCase{"NotJson", "not json", false},
        StoredCase{"TrailingText", kRecordJson + "x", false}),
    [](const auto& info) { return info.param.name; });

TEST(VaultWithoutBus, IsAnErrorNotAnEmptyVault) {
    // The secret service client is process-wide: check it in a fresh process.
    testing::TempDir temp;
    // The bus address names a socket that does not exist, so the client in the new process cannot
    // connect.
    const auto result = testing::run_process(
        SIGNIN_PROBE, {"probe", "--orvan-signout"},
        {"DBUS_SESSION_BUS_ADDRESS=unix:path=" + (temp.path() / "no-bus").string(),
         "ORVAN_SIGNIN_DIR=" + (temp.path() / "signin").string()});
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.err, "shared sign-in: sign-out failed (no-vault)\n");
    // A sign-out that could not reach the vault must not announce itself through the marker.
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "signin" / "signed-out-at"));
}

}  // namespace
}  // namespace orvan::shared_signin
