/*
 * Runs the speech functions against two fake shell programs, `which` and spd-say, placed first on
 * PATH in a folder made for each test. The fakes write down how they were started, and small files
 * in that folder steer them: "engine" makes the lookup succeed, "hold" and "release" control how
 * long a speech lasts. Tests call speak, stop_speaking or the lookup and then read the records
 * back. Cancels are finished when the call returns, but speeches run on their own, so tests wait
 * for their records.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "speech/speech_commands.hpp"
#include "speech/speech_engine.hpp"
#include "support/env.hpp"

namespace orvan {
namespace {

namespace fs = std::filesystem;
using Argv = std::vector<std::string>;

// `which` succeeds only for spd-say, and only while the "engine" file exists.
constexpr const char* kFakeWhich = R"SH(#!/bin/sh
here=$(dirname "$0")/..
printf '%s %s\n' "$*" "$(readlink /proc/$$/fd/1)" >> "$here/which-calls"
[ "$1" = spd-say ] && [ -e "$here/engine" ]
)SH";

// spd-say writes one record per start: its stdout and stderr targets, then its
// arguments, each ended by NUL, into a file named by the time it started. A
// cancel exits with the status held in "cancel-status"; a speech waits for
// "release" while "hold" exists, then adds a line to "spoken".
constexpr const char* kFakeEngine = R"SH(#!/bin/sh
here=$(dirname "$0")/..
record="$here/calls/$(date +%s%N)-$$"
printf '%s\0' "$(readlink /proc/$$/fd/1)" "$(readlink /proc/$$/fd/2)" "$@" > "$record.part"
mv "$record.part" "$record"
if [ "$1" = -C ]; then
  exit "$(cat "$here/cancel-status" 2>/dev/null || echo 0)"
fi
if [ -e "$here/hold" ]; then
  n=0
  while [ ! -e "$here/release" ] && [ $n -lt 100 ]; do sleep 0.1; n=$((n + 1)); done
fi
echo spoken >> "$here/spoken"
)SH";

// One start of the fake engine. The two strings are the link targets of its standard output and
// error, such as "/dev/null".
struct Record {
    std::string out, err;
    Argv argv;  // without the program name
};

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A child that inherits standard output shows this same target, which is how the tests tell
// inheriting from redirecting.
std::string own_stdout_target() {
    return fs::read_symlink("/proc/self/fd/1").string();
}

class SpeechProcesses : public testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep runs at the same time out of each other's folders.
        dir_ = fs::temp_directory_path() /
               ("orvan-speech-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "bin");
        fs::create_directories(dir_ / "calls");
        saved_path_ = support::read_env_var("PATH");
        // The old PATH stays behind the fake folder, since the scripts themselves need programs
        // such as date, readlink and mv.
        set_path(dir_ / "bin", saved_path_.value_or("/usr/bin:/bin"));
        write_program("which", kFakeWhich);
        write_program("spd-say", kFakeEngine);
    }
    void TearDown() override {
        // Lets a speech that is still held finish; otherwise the wait below would last until the
        // script gives up by itself.
        touch("release");
        await_speeches_ended();
        support::set_env_var("PATH", saved_path_.value_or(""));
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Speeches run on their own; the folder goes only once they are done.
    void await_speeches_ended() const {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Gives up after 10 s, so a speech that died without adding its line cannot hang the run.
        while (ended_speeches() < started_speeches() &&
               std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::size_t started_speeches() const {
        const std::vector<Record> all = records();
        // Only an argument list of exactly "-C" is a cancel. A speech whose text is "-C" has
        // further arguments before it and is counted.
        return static_cast<std::size_t>(std::count_if(
            all.begin(), all.end(), [](const Record& r) { return r.argv != Argv{"-C"}; }));
    }
    std::size_t ended_speeches() const {
        const std::string lines = read_file(dir_ / "spoken");
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
    }

    void set_path(const fs::path& first, const std::string& rest) {
        // An empty rest must not leave a trailing colon, because an empty PATH entry means the
        // current directory.
        support::set_env_var("PATH", rest.empty() ? first.string() : first.string() + ":" + rest);
    }
    void write_program(const std::string& name, const std::string& body) {
        const fs::path path = dir_ / "bin" / name;
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk, and no longer open for writing, before it is run.
        std::ofstream(path) << body;
        fs::permissions(path, fs::perms::owner_all);
    }
    void touch(const std::string& name) { std::ofstream(dir_ / name) << ""; }
    void install_engine() { touch("engine"); }

    std::vector<std::string> which_calls() const {
        std::vector<std::string> lines;
        std::ifstream in(dir_ / "which-calls");
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // The engine's records in the order it was started.
    std::vector<Record> records() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir_ / "calls")) {
            // A ".part" file may be half written; the script renames it once the record is
            // complete.
            if (entry.path().extension() != ".part") {
                files.push_back(entry.path());
            }
        }
        // The names begin with the start time in nanoseconds, all with the same number of digits,
        // so sorting by name sorts by time.
        std::sort(files.begin(), files.end());
        std::vector<Record> out;
        for (const fs::path& file : files) {
            const std::string data = read_file(file);
            std::vector<std::string> fields;
            // Each field ends with a NUL, so empty arguments survive. For the bytes x, NUL, NUL,
            // y, NUL the loop yields "x" (0 to 1), "" (2 to 2) and "y" (3 to 4), then stops at 5,
            // the size.
            for (std::size_t at = 0; at < data.size();) {
                const std::size_t end = data.find('\0', at);
                fields.push_back(data.substr(at, end - at));
                at = end + 1;
            }
            out.push_back({fields.at(0), fields.at(1), Argv(fields.begin() + 2, fields.end())});
        }
        return out;
    }

    // The records once there are `count` of them (a speech is not waited
    // for, so its record may come a moment after the call has returned).
    std::vector<Record> await_records(std::size_t count) const {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<Record> now = records();
        // On timeout the shorter list is returned, so callers check the size before they index
        // into it.
        while (now.size() < count && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            now = records();
        }
        return now;
    }

    fs::path dir_;
    // Empty if PATH was not set when the test began.
    std::optional<std::string> saved_path_;
};

TEST_F(SpeechProcesses, ProbeRunsWhichOnSpdSayWithItsOutputDiscarded) {
    EXPECT_EQ(find_tts_engine(), std::nullopt);
    install_engine();
    EXPECT_EQ(find_tts_engine(), std::optional<std::string_view>("spd-say"));
    // The failed lookup is logged too, and both ran with standard output on /dev/null.
    EXPECT_EQ(which_calls(), (std::vector<std::string>{"spd-say /dev/null", "spd-say /dev/null"}));
}

TEST_F(SpeechProcesses, ProbeFindsNothingWithoutWhich) {
    fs::remove(dir_ / "bin" / "which");
    // With nothing behind the fake folder, no `which` can be found at all; this must read as no
    // engine and not as a crash.
    set_path(dir_ / "bin", "");
    EXPECT_EQ(find_tts_engine(), std::nullopt);
}

TEST_F(SpeechProcesses, SystemWhichFindsNoEngineThatIsNotInstalled) {
    // Without the fakes the search falls through to the system's own `which` further along PATH.
    fs::remove(dir_ / "bin" / "which");
    fs::remove(dir_ / "bin" / "spd-say");
    if (find_tts_engine()) {
        GTEST_SKIP() << "spd-say is installed on this machine";
    }
    EXPECT_TRUE(which_calls().empty());
}

TEST_F(SpeechProcesses, SpeakCancelsThenSpeaksWithTheTextLast) {
    install_engine();
    struct Case {
        const char* name;
        SpeakRequest request;
        Argv expected;
    };
    // The expected rates agree with (rate - 1) * 100 kept between -90 and 100: 0.75 gives -25, 3.0
    // would give 200 and becomes 100, 0.0 would give -100 and becomes -90. No rate gives 0.
    // Languages are cut to the part before "-" or "_". The "--" keeps a text such as "-C" from
    // being taken as an option.
    const Case cases[] = {
        {"persian with language and rate",
         {"\u0633\u0644\u0627\u0645", "fa-IR", 0.75F},
         {"-r", "-25", "-l", "fa", "--", "\u0633\u0644\u0627\u0645"}},
        {"text that is an option of the engine",
         {"-C", std::nullopt, std::nullopt},
         {"-r", "0", "--", "-C"}},
        {"leading blanks and a line break kept",
         {"  hello\nthere", "en_US", 3.0F},
         {"-r", "100", "-l", "en", "--", "  hello\nthere"}},
        {"empty language passed as an empty argument",
         {"x", "", 0.0F},
         {"-r", "-90", "-l", "", "--", "x"}},
    };
    std::size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const support::Expected<void> spoken = speak(c.request);
        ASSERT_TRUE(spoken) << spoken.error();
        // Records pile up over the cases, two for each, so this one's pair starts at index `seen`.
        const std::vector<Record> now = await_records(seen + 2);
        ASSERT_EQ(now.size(), seen + 2);
        const Record& cancel = now[seen];
        const Record& speech = now[seen + 1];
        EXPECT_EQ(cancel.argv, (Argv{"-C"}));
        // The cancel keeps the caller's standard output, while the speech has both streams
        // discarded.
        EXPECT_EQ(cancel.out, own_stdout_target());
        EXPECT_EQ(speech.argv, c.expected);
        EXPECT_EQ(speech.out, "/dev/null");
        EXPECT_EQ(speech.err, "/dev/null");
        seen += 2;
    }
    EXPECT_EQ(which_calls().size(), std::size(cases));
}

TEST_F(SpeechProcesses, TextIsCutAtFourHundredCodePoints) {
    install_engine();
    std::string clefs;
    for (int i = 0; i < 401; ++i) {
        // This sign lies outside the basic plane and takes 4 bytes in UTF-8. The 401 signs make
        // 1604 bytes, and 400 of them leave 1600, so the check tells code points from bytes and
        // from UTF-16 units.
        clefs += "\U0001D11E";
    }
    ASSERT_TRUE(speak({clefs, std::nullopt, std::nullopt}));
    const std::vector<Record> now = await_records(2);
    ASSERT_EQ(now.size(), 2U);
    EXPECT_EQ(now[1].argv.back().size(), 1600U);
    EXPECT_EQ(now[1].argv.back(), clefs.substr(0, 1600));
}

TEST_F(SpeechProcesses, SpeechIsNotWaitedFor) {
    install_engine();
    // The fake engine now waits for "release", at most 100 times 0.1 s, so a speak that waited for
    // it would come back only after the speech had ended.
    touch("hold");
    ASSERT_TRUE(speak({"a long story", std::nullopt, std::nullopt}));
    EXPECT_EQ(ended_speeches(), 0U);
    touch("release");
    // The record has to be there first: with no speech started yet, the wait for ended speeches
    // would return at once.
    await_records(2);
    await_speeches_ended();
    EXPECT_EQ(ended_speeches(), 1U);
}

TEST_F(SpeechProcesses, BlankTextStartsNothingButNeedsAnEngine) {
    // Includes U+3000, the ideographic space, which is blank although it is not ASCII.
    const SpeakRequest blank{" \n\t\u3000\r\n ", "fa-IR", 1.0F};
    const support::Expected<void> without = speak(blank);
    ASSERT_FALSE(without);
    EXPECT_EQ(without.error(), "no tts backend");
    install_engine();
    EXPECT_TRUE(speak(blank));
    EXPECT_TRUE(speak({"", std::nullopt, std::nullopt}));
    // One lookup for each of the three calls: the engine is looked for before the text is found to
    // be blank.
    EXPECT_EQ(which_calls().size(), 3U);
    EXPECT_TRUE(records().empty());
}

TEST_F(SpeechProcesses, WithoutAnEngineSpeakFailsAndStopDoesNothing) {
    const support::Expected<void> spoken = speak({"hello", std::nullopt, std::nullopt});
    ASSERT_FALSE(spoken);
    EXPECT_EQ(spoken.error(), "no tts backend");
    stop_speaking();
    // One lookup by speak and one by stop_speaking.
    EXPECT_EQ(which_calls().size(), 2U);
    EXPECT_TRUE(records().empty());
}

TEST_F(SpeechProcesses, StopCancelsAndLooksForTheEngineEachTime) {
    install_engine();
    stop_speaking();
    stop_speaking();
    // Read without waiting, which works only because stop_speaking returns after the cancel has
    // ended.
    const std::vector<Record> now = records();
    ASSERT_EQ(now.size(), 2U);
    for (const Record& record : now) {
        EXPECT_EQ(record.argv, (Argv{"-C"}));
        EXPECT_EQ(record.out, own_stdout_target());
    }
    EXPECT_EQ(which_calls().size(), 2U);
}

TEST_F(SpeechProcesses, FailingCancelIsIgnored) {
    install_engine();
    std::ofstream(dir_ / "cancel-status") << "3";
    stop_speaking();
    ASSERT_TRUE(speak({"still spoken", std::nullopt, std::nullopt}));
    const std::vector<Record> now = await_records(3);
    // The cancel from stop_speaking, the cancel inside speak, then the speech. Both cancels exit
    // with 3 and neither may hold back the speech.
    ASSERT_EQ(now.size(), 3U);
    EXPECT_EQ(now[2].argv.back(), "still spoken");
}

TEST_F(SpeechProcesses, EngineThatCannotStartGivesTheSystemError) {
    // Only this `which` is left on PATH, and it says yes.
    write_program("which", "#!/bin/sh\nexit 0\n");
    // The lookup now succeeds for a program that is not there, so the failure comes from starting
    // it.
    fs::remove(dir_ / "bin" / "spd-say");
    set_path(dir_ / "bin", "");
    const support::Expected<void> spoken = speak({"hello", std::nullopt, std::nullopt});
    ASSERT_FALSE(spoken);
    EXPECT_EQ(spoken.error(), "No such file or directory (os error 2)");
    // There is no result to check here; the call only has to return despite the engine that cannot
    // be started.
    stop_speaking();
}

TEST_F(SpeechProcesses, AvailabilityIsTheFirstLookWhileSpeakLooksAgain) {
    TtsEngineCache cache;
    EXPECT_FALSE(cache.available());
    install_engine();
    // The cache keeps its first answer, even a negative one, so the engine installed since then
    // goes unseen and the lookup count stays at 1.
    EXPECT_FALSE(cache.available());
    EXPECT_EQ(which_calls().size(), 1U);
    ASSERT_TRUE(speak({"now there is one", std::nullopt, std::nullopt}));
    EXPECT_EQ(await_records(2).size(), 2U);
    EXPECT_FALSE(cache.available());
    // The second lookup came from speak, which does not consult the cache; asking the cache again
    // added none.
    EXPECT_EQ(which_calls().size(), 2U);
}

}  // namespace
}  // namespace orvan
