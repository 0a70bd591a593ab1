/*
 * Runs the installer language lookup against a real child process. The fixture puts a shell script
 * called reg in a private directory at the front of PATH, and each test writes the script's body
 * before the lookup starts it. The tests show what is taken from the child: standard output
 * counts, while standard error and the exit status do not.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "shell/installer_language.hpp"
#include "support/env.hpp"

namespace orvan {
namespace {

// The real lookup starts a program named `reg` found on PATH.
class RegOnPath : public testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep test processes running side by side from sharing a
        // directory.
        dir_ = std::filesystem::temp_directory_path() /
               ("orvan-reg-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        saved_path_ = support::read_env_var("PATH");
        // The old PATH stays behind the new directory, so the script can still find tools such as
        // dirname.
        support::set_env_var("PATH", dir_.string() + ":" + saved_path_.value_or("/usr/bin:/bin"));
    }
    void TearDown() override {
        support::set_env_var("PATH", saved_path_.value_or(""));
        std::filesystem::remove_all(dir_);
    }
    void write_reg(const std::string& body) {
        const auto path = dir_ / "reg";
        // The temporary stream is closed at the end of this statement. The file must be complete
        // and no longer open for writing before it is run.
        std::ofstream(path) << "#!/bin/sh\n" << body;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    std::filesystem::path dir_;
    // Empty when PATH was not set at all.
    std::optional<std::string> saved_path_;
};

TEST_F(RegOnPath, ReadsTheLastTokenOfStandardOutput) {
    // The script saves its arguments one per line beside itself, prints a reply ending in 1065,
    // then writes 1033 to standard error and exits with 1. The expected "fa" shows that neither of
    // the last two matters.
    write_reg(
        "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\n"
        "printf '\\r\\nHKEY_CURRENT_USER\\\\Software\\\\orvan\\\\Orvan-scada\\r\\n"
        "    Installer Language    REG_SZ    1065\\r\\n\\r\\n'\n"
        "echo 'noise 1033' >&2\nexit 1\n");
    EXPECT_EQ(read_installer_language(std::nullopt, "io.orvan.desktop.scada", "Orvan-scada"), "fa");
    std::ifstream args(dir_ / "args");
    std::string all((std::istreambuf_iterator<char>(args)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "query\nHKCU\\Software\\orvan\\Orvan-scada\n/v\nInstaller Language\n");
}

TEST_F(RegOnPath, StandardInputIsEmpty) {
    // At end of input read fails and the script prints 1025, giving "ar"; a line waiting on
    // standard input would give "en" instead.
    write_reg("if read line; then echo 1033; else echo 1025; fi\n");
    EXPECT_EQ(read_installer_language(std::nullopt, "io.orvan.desktop.scada", "Orvan-scada"), "ar");
}

TEST_F(RegOnPath, KeyAbsentGivesEmpty) {
    write_reg(
        "echo 'ERROR: The system was unable to find the specified registry key or value.' >&2\n"
        "exit 1\n");
    EXPECT_EQ(read_installer_language(std::nullopt, "io.orvan.desktop.scada", "Orvan-scada"), "");
}

TEST(RegMissing, GivesEmpty) {
    const std::optional<std::string> saved = support::read_env_var("PATH");
    support::set_env_var("PATH", "/nonexistent-orvan-dir");
    // With no reg to start, the lookup yields an empty string just as for an absent key. A failed
    // EXPECT does not leave the test, so PATH is still restored below.
    EXPECT_EQ(read_installer_language(std::nullopt, "io.orvan.desktop.scada", "Orvan-scada"), "");
    support::set_env_var("PATH", saved.value_or(""));
}

}  // namespace
}  // namespace orvan
