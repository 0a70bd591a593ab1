/*
 * Checks how a sign-out marker is parsed, read and written, using real files in a TempDir. Tests
 * plant something at kSignedOutAtName, then look at what read_signed_out_at returns and what
 * write_signed_out_at leaves behind. The reader answers 0 when it finds no usable marker, and the
 * writer treats such a marker as no lower bound. A successful write stores the clock, or the
 * stored value plus one if the clock is not ahead of it, so values keep growing. A failed write
 * has to leave what was there.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <limits>

#include "shared_signin/directory.hpp"
#include "shared_signin/marker.hpp"
#include "shared_signin/record.hpp"
#include "temp_dir.hpp"

namespace orvan::shared_signin {
namespace {

using testing::TempDir;

// A file that cannot be opened gives an empty string, because the iterator is at its end from the
// start.
std::string read_text(const std::filesystem::path& path) {
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), {});
}

// White space is dropped around the number but not inside it, and one sign is allowed. The range
// is exactly that of int64: 9223372036854775807 is accepted, and one more gives nullopt instead of
// a clamped value.
TEST(ParseSignedOutAt, AcceptsOneSignedDecimal) {
    const struct {
        std::string_view text;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"42", 42},
        {"  42 \n", 42},
        {"+7", 7},
        {"-5", -5},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"12ab", std::nullopt},
        {"1 2", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_signed_out_at(c.text), c.value) << c.text;
    }
}

TEST(ReadSignedOutAt, IsZeroWhenUnreadable) {
    TempDir temp;
    // First the directory itself is missing, then it exists without a marker; both read as 0.
    EXPECT_EQ(read_signed_out_at(temp.path() / "missing"), 0);
    EXPECT_EQ(read_signed_out_at(temp.path()), 0);
    std::ofstream(temp.path() / kSignedOutAtName) << "  42 \n";
    EXPECT_EQ(read_signed_out_at(temp.path()), 42);
    // The bad byte voids the whole text; the leading 4 must not be returned.
    std::ofstream(temp.path() / kSignedOutAtName) << "4\xFF";
    EXPECT_EQ(read_signed_out_at(temp.path()), 0);
}

TEST(ReadSignedOutAt, IgnoresAMarkerInADirectoryOthersCanWrite) {
    TempDir temp;
    std::ofstream(temp.path() / kSignedOutAtName) << "42\n";
    // The same content reads as 42 in a private directory, so the 0 below comes from the mode
    // alone.
    ASSERT_EQ(::chmod(temp.path().c_str(), 0777), 0);
    EXPECT_EQ(read_signed_out_at(temp.path()), 0);
}

TEST(ReadSignedOutAt, DoesNotFollowALink) {
    TempDir temp;
    std::ofstream(temp.path() / "elsewhere") << "42\n";
    const auto dir = temp.path() / "signin";
    ASSERT_TRUE(open_private_dir(dir, true));
    std::filesystem::create_symlink(temp.path() / "elsewhere", dir / kSignedOutAtName);
    EXPECT_EQ(read_signed_out_at(dir), 0);
    // The write has to replace the link itself. Writing through it would change the text of
    // `elsewhere`, which is compared next.
    ASSERT_TRUE(write_signed_out_at(dir));
    EXPECT_EQ(read_text(temp.path() / "elsewhere"), "42\n");
}

// A stored value behind the clock, such as 5000, gives way to the clock, while one ahead of it is
// raised by one. The largest int64 has no successor, so the clock is expected there too.
TEST(WriteSignedOutAt, WritesTheClockOrOneMoreThanTheStoredValue) {
    // 1'000'000'000 ms is more than eleven days, so the clock cannot catch up during the test.
    const std::int64_t ahead = now_millis() + 1'000'000'000;
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    const struct {
        const char* name;
        std::optional<std::string> stored;
        bool expect_clock;
        std::int64_t expected;  // when not the clock
    } cases[] = {
        {"missing", std::nullopt, true, 0},
        {"behind", "5000\n", true, 0},
        {"ahead", std::to_string(ahead) + "\n", false, ahead + 1},
        {"largest wraps", std::to_string(max), true, 0},
        {"garbage", "x", true, 0},
    };
    for (const auto& c : cases) {
        TempDir temp;
        // Neither `new` nor `signin` exists yet; in the case without a stored value the writer has
        // to create both.
        const auto dir = temp.path() / "new" / "signin";
        if (c.stored) {
            ASSERT_TRUE(open_private_dir(dir, true));
            std::ofstream(dir / kSignedOutAtName) << *c.stored;
        }
        // The two clock readings enclose the write, so a clock value must fall between them, ends
        // included.
        const std::int64_t before = now_millis();
        ASSERT_TRUE(write_signed_out_at(dir));
        const std::int64_t after = now_millis();
        const std::string text = read_text(dir / kSignedOutAtName);
        ASSERT_FALSE(text.empty()) << c.name;
        EXPECT_EQ(text.back(), '\n') << c.name;
        const std::int64_t value = std::stoll(text);
        if (c.expect_clock) {
            EXPECT_GE(value, before) << c.name;
            EXPECT_LE(value, after) << c.name;
        } else {
            EXPECT_EQ(value, c.expected) << c.name;
        }
    }
}

// Something other than a regular file at the marker's name: planted by
// mistake or by a program of the user's. Reading must neither hang (a FIFO
// without a writer blocks an ordinary open) nor take it for a marker.
struct PlantedCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    void (*plant)(const std::filesystem::path& at);
    bool replaced_by_writer;  // a later sign-out puts a real marker there
};

void plant_fifo(const std::filesystem::path& at) {
    ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
}
// The entry inside keeps the directory from being empty, so a plain rmdir cannot clear the way for
// a marker.
void plant_directory(const std::filesystem::path& at) {
    std::filesystem::create_directory(at);
    std::ofstream(at / "42") << "42\n";
}
// bind creates the file, and closing the descriptor does not remove it, so a socket without a
// listener stays at the path.
void plant_socket(const std::filesystem::path& at) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less leaves room for the terminating zero that strcpy adds.
    ASSERT_LT(at.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, at.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

class PlantedMarker : public ::testing::TestWithParam<PlantedCase> {};

TEST_P(PlantedMarker, ReadsAsZeroAtOnceAndAWriterGoesOn) {
    TempDir temp;
    // The short name helps the socket's path fit into sun_path.
    const auto dir = temp.path() / "s";
    ASSERT_TRUE(open_private_dir(dir, true));
    GetParam().plant(dir / kSignedOutAtName);
    EXPECT_EQ(read_signed_out_at(dir), 0);

    const std::int64_t before = now_millis();
    EXPECT_EQ(write_signed_out_at(dir), GetParam().replaced_by_writer);
    if (GetParam().replaced_by_writer) {
        EXPECT_TRUE(std::filesystem::is_regular_file(dir / kSignedOutAtName));
        // The planted object counted as 0, so the new marker holds the clock and cannot be below
        // `before`.
        EXPECT_GE(read_signed_out_at(dir), before);
    } else {
        EXPECT_EQ(read_signed_out_at(dir), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "signed-out-at.next")) << "no side file is left";
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlantedMarker,
                         ::testing::Values(PlantedCase{"Fifo", plant_fifo, true},
                                           PlantedCase{"Socket", plant_socket, true},
                                           PlantedCase{"Directory", plant_directory, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WriteSignedOutAt, ReplacesTheMarkerWholeAndLeavesNoSideFile) {
    TempDir temp;
    const auto dir = temp.path() / "s";
    ASSERT_TRUE(open_private_dir(dir, true));
    // One day ahead in milliseconds, so the expected result is ahead + 1 and does not depend on
    // the clock.
    const std::int64_t ahead = now_millis() + 86'400'000;
    std::ofstream(dir / kSignedOutAtName) << ahead << "\n";
    // A writer killed half-way left its side file: the next one replaces it.
    std::ofstream(dir / "signed-out-at.next") << "1";
    struct stat old_marker {};
    ASSERT_EQ(::stat((dir / kSignedOutAtName).c_str(), &old_marker), 0);
    ASSERT_TRUE(write_signed_out_at(dir));
    struct stat new_marker {};
    ASSERT_EQ(::stat((dir / kSignedOutAtName).c_str(), &new_marker), 0);
    // Renaming a side file over the marker brings in another inode, while rewriting in place would
    // keep the number.
    EXPECT_NE(new_marker.st_ino, old_marker.st_ino) << "a new file, never the old one rewritten";
    EXPECT_EQ(read_text(dir / kSignedOutAtName), std::to_string(ahead + 1) + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "signed-out-at.next"));
}

// Fifty writes can easily share a millisecond. If the stored value and the clock are both 1000,
// the next marker has to be 1001.
TEST(WriteSignedOutAt, GrowsWithinTheSameMillisecond) {
    TempDir temp;
    std::int64_t last = 0;
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(write_signed_out_at(temp.path()));
        const std::int64_t value = read_signed_out_at(temp.path());
        EXPECT_GT(value, last);
        last = value;
    }
}

// A side file that cannot be created (a full disk would do the same) is
// reported, and the old marker stays whole. A marker that cannot be
// renamed over is the planted directory above.
TEST(WriteSignedOutAt, ReportsAMarkerItCouldNotReplace) {
    TempDir temp;
    const auto dir = temp.path() / "s";
    ASSERT_TRUE(open_private_dir(dir, true));
    std::ofstream(dir / kSignedOutAtName) << "42\n";
    // A directory with an entry in it blocks the side file's name, since neither unlink nor rmdir
    // removes it.
    std::filesystem::create_directories(dir / "signed-out-at.next" / "keep");
    EXPECT_FALSE(write_signed_out_at(dir));
    EXPECT_EQ(read_signed_out_at(dir), 42);
    // The writer must not clear the obstacle by deleting recursively.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "signed-out-at.next" / "keep"));
}

}  // namespace
}  // namespace orvan::shared_signin
