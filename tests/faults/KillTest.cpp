// SIGKILL at random moments, many times over, while the game earns coins (color-match catches,
// free-spin level rises) and spends them in the store, each run restarting on the data folder
// the last kill left. After every kill the stored settings must read back, unset aside, and hold
// the state of the last save that had returned or of the one in flight: the run dumps its
// settings after every frame, so the last dump it finished bounds what the file may hold, and an
// unkilled replay of the same run from the same folder gives the frame after it.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>

#include <chrono>
#include <iostream>
#include <random>
#include <thread>

#include "FakeServer.h"
#include "GameProcess.h"

namespace {

using namespace std::chrono_literals;
using faults::GameProcess;
using faults::Settings;
using Clock = std::chrono::steady_clock;

constexpr int kScriptFrames = 330;
constexpr int kKills = 100;
// The kills stop early when this is spent (the sanitizer build is several times slower).
constexpr auto kTimeBudget = 50s;
constexpr unsigned kSeed = 20240601;
constexpr int kStartCoins = 1000;
const char* const kCoinKey = "jdmihhsjedncjjodeainjdnu";

// Taps on the store's first six tiles (buying the locked ones while coins last, else selecting
// them), from the pause dialog, then back to the game.
std::string storeVisit(int frame) {
    std::string s = std::to_string(frame) + " tap 656 1060\n" + std::to_string(frame + 10) + " tap 360 334\n";
    const char* tiles[] = {"360 700", "590 700", "130 440", "360 440", "590 440", "130 700"};
    for (const char* tile : tiles) s += std::to_string(frame += 8) + " tap " + tile + "\n";
    s += std::to_string(frame + 20) + " tap 70 1006\n" + std::to_string(frame + 30) + " tap 360 570\n";
    return s;
}

// Color-match: the seeded balls are caught (or missed) on their own, with a store visit early on.
std::string colorMatchCommands() { return storeVisit(40); }

// Free-spin: the first level rise collected, circling swipes that raise levels (each collected),
// the pause (which stores the progress) and a store visit.
std::string freeSpinCommands() {
    std::string s = "3 tap 360 440\n";
    for (int c = 10; c < 200; c += 24) {
        s += std::to_string(c) + " swipe 200 430 520 430 4\n";
        s += std::to_string(c + 7) + " swipe 520 410 200 410 4\n";
        s += std::to_string(c + 14) + " swipe 200 430 520 430 4\n";
        s += std::to_string(c + 21) + " tap 360 440\n";
    }
    return s + storeVisit(220);
}

std::string dumpFile(const std::string& folder, int frame) { return folder + "/" + std::to_string(frame) + ".json"; }

// The script with a dump of every frame into `dumps`.
std::string withDumps(const std::string& commands, const std::string& dumps) {
    std::string s = commands;
    for (int f = 1; f <= kScriptFrames; ++f) s += std::to_string(f) + " dump " + dumpFile(dumps, f) + "\n";
    return s;
}

// The highest frame whose dump exists (dumps are written whole or not at all); 0 for none.
int lastDump(const std::string& dumps) {
    for (int f = kScriptFrames; f > 0; --f)
        if (faults::fs::exists(dumpFile(dumps, f))) return f;
    return 0;
}

Settings dumpSettings(const std::string& dumps, int frame) {
    Settings s;
    if (!faults::readDumpSettings(dumpFile(dumps, frame), s)) ADD_FAILURE() << "no dump of frame " << frame;
    return s;
}

// True when every key holds its value of `before` or of `after` (absent counts as a value):
// the file is at one of the two states, or between them after some of the saves of one frame.
bool between(const Settings& state, const Settings& before, const Settings& after) {
    auto valueOf = [](const Settings& s, const std::string& key) {
        auto it = s.find(key);
        return it == s.end() ? std::string("absent") : it->second;
    };
    Settings keys = before;
    keys.insert(after.begin(), after.end());
    keys.insert(state.begin(), state.end());
    for (const auto& [key, ignored] : keys) {
        const std::string v = valueOf(state, key);
        if (v != valueOf(before, key) && v != valueOf(after, key)) return false;
    }
    return true;
}

std::string describe(const Settings& s) {
    std::string text;
    for (const auto& [key, value] : s) text += key + "=" + value + " ";
    return text;
}

void replaceFolder(const std::string& from, const std::string& to) {
    faults::fs::remove_all(to);
    faults::fs::copy(from, to, faults::fs::copy_options::recursive);
}

// Kills the game once it has begun its `count`-th settings write, after `delay`: inside the
// write, between the write and the rename, or just after it.
// Watches a folder for new files from before the game starts until the kill.
class CreationWatch {
public:
    explicit CreationWatch(const std::string& folder) : _fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(_fd, folder.c_str(), IN_CREATE);
    }
    ~CreationWatch() { close(_fd); }
    CreationWatch(const CreationWatch&) = delete;
    CreationWatch& operator=(const CreationWatch&) = delete;
    int fd() const { return _fd; }

private:
    int _fd;
};

void killDuringSave(GameProcess& game, const CreationWatch& creations, int count, std::chrono::microseconds delay) {
    const int watch = creations.fd();
    int seen = 0;
    const auto deadline = Clock::now() + 20s;
    while (!game.finished() && Clock::now() < deadline) {
        pollfd p{watch, POLLIN, 0};
        if (poll(&p, 1, 5) <= 0) continue;
        alignas(inotify_event) char buffer[4096];
        ssize_t n = read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
            auto* event = reinterpret_cast<inotify_event*>(buffer + at);
            if (event->len > 0 && std::string(event->name).rfind("settings.txt.tmp-", 0) == 0) ++seen;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
        if (seen >= count) {
            const auto until = Clock::now() + delay;
            while (Clock::now() < until) {}
            break;
        }
    }
    game.kill();
}

// A fresh folder in memory (/dev/shm) where there is one, else in the temporary folder: the
// dumps of every frame are written there, so that their syncs do not slow the runs down.
class MemoryFolder {
public:
    MemoryFolder() {
        std::string pattern = (faults::fs::is_directory("/dev/shm") ? std::string("/dev/shm")
                                                                    : faults::fs::temp_directory_path().string()) +
                              "/gyrolume-faults-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        _path = pattern;
    }
    ~MemoryFolder() {
        std::error_code ignored;
        faults::fs::remove_all(_path, ignored);
    }
    MemoryFolder(const MemoryFolder&) = delete;
    MemoryFolder& operator=(const MemoryFolder&) = delete;
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

class KillTest : public ::testing::Test {
protected:
    // The data folder and its copies are on the real disk, where a write takes its time.
    std::string dir(const std::string& name) const { return root.path() + "/" + name; }
    std::string memoryDir(const std::string& name) const { return memory.path() + "/" + name; }

    std::vector<std::string> arguments(int run, const std::string& dataDir, const std::string& script) const {
        return {"--headless",
                "--scene",
                run % 2 == 0 ? "colormatch" : "freespin",
                "--seed",
                std::to_string(100 + run),
                "--data-dir",
                dataDir,
                "--input",
                script};
    }
    // Writes the run's script (dumping into `dumps`) and returns its path.
    std::string script(int run, const std::string& dumps) const {
        std::string file = dumps + ".script.txt";
        gxtest::writeFile(file, withDumps(run % 2 == 0 ? colorMatchCommands() : freeSpinCommands(), dumps));
        return file;
    }
    static void freshFolder(const std::string& folder) {
        faults::fs::remove_all(folder);
        faults::fs::create_directories(folder);
    }

    gxtest::TempDir root;
    MemoryFolder memory;
};

TEST_F(KillTest, EveryKillLeavesTheLastSavedStateOrTheOneInFlight) {
    const std::string data = dir("data"), snapshot = dir("snapshot"), replay = dir("replay");
    const std::string dumps = memoryDir("dumps"), replayDumps = memoryDir("replay-dumps");
    faults::fs::create_directories(data);
    // A balance to spend from the first store visit on.
    gx::FileLookup::getInstance().setWritablePath(data + "/");
    gx::StoredSettings::getInstance().setIntegerForKey(kCoinKey, kStartCoins);
    gx::StoredSettings::destroyInstance();
    gx::FileLookup::getInstance().reset();

    // One unkilled run sets the range of the timed kills.
    freshFolder(replay);
    freshFolder(replayDumps);
    const auto warmStart = Clock::now();
    ASSERT_EQ(faults::runGame(arguments(0, replay, script(0, replayDumps)), dir("warm.txt")), 0)
        << gxtest::readFile(dir("warm.txt"));
    const auto runLength = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - warmStart);

    std::mt19937 random(kSeed);
    int kills = 0, duringSaves = 0, endedFirst = 0, replays = 0, lost = 0;
    int lastCoins = kStartCoins;
    const auto start = Clock::now();
    for (int run = 0; kills < kKills && Clock::now() - start < kTimeBudget; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        replaceFolder(data, snapshot);
        const Settings startState = faults::readSettingsFile(data + "/settings.txt").values;
        freshFolder(dumps);
        const std::string input = script(run, dumps);

        const CreationWatch creations(data);
        GameProcess game(arguments(run, data, input), dir("out.txt"));
        ASSERT_TRUE(game.started());
        const bool onSave = random() % 2 == 0;
        const int saveCount = static_cast<int>(random() % 4) + 1;
        const auto delay =
            std::chrono::microseconds(random() % static_cast<unsigned>(onSave ? 400 : runLength.count()));
        if (onSave) {
            killDuringSave(game, creations, saveCount, delay);
        } else {
            std::this_thread::sleep_for(delay);
            game.kill();
        }
        game.wait();
        if (!game.killed()) {
            // It ended before its kill came: a clean run, and a restart for the next one all the same.
            ASSERT_EQ(game.exitStatus(), 0) << gxtest::readFile(dir("out.txt"));
            ++endedFirst;
        } else {
            ++kills;
            duringSaves += onSave ? 1 : 0;
        }
        ASSERT_FALSE(faults::fs::exists(data + "/settings.txt.corrupt"))
            << "the restart found the settings unreadable: " << gxtest::readFile(dir("out.txt"));

        const faults::SettingsFile left = faults::readSettingsFile(data + "/settings.txt");
        const int frame = lastDump(dumps);
        const Settings before = frame == 0 ? startState : dumpSettings(dumps, frame);
        bool kept = left.readable && left.values == before;
        if (left.readable && !kept && frame < kScriptFrames) {
            // Not the last finished frame's state: it must be on the way to the next frame's.
            ++replays;
            replaceFolder(snapshot, replay);
            freshFolder(replayDumps);
            const std::string replayScript = script(run, replayDumps);
            std::vector<std::string> args = arguments(run, replay, replayScript);
            args.insert(args.end(), {"--frames", std::to_string(frame + 1)});
            ASSERT_EQ(faults::runGame(args, dir("replay.txt")), 0) << gxtest::readFile(dir("replay.txt"));
            if (frame > 0) {
                ASSERT_EQ(dumpSettings(replayDumps, frame), before) << "the replay went another way";
            }
            kept = between(left.values, before, dumpSettings(replayDumps, frame + 1));
        }
        if (!kept) {
            ++lost;
            ADD_FAILURE() << "after frame " << frame << " the file holds " << describe(left.values)
                          << (left.readable ? "" : "(unreadable) ") << "; the game had saved " << describe(before);
        }
        auto coins = left.values.find(kCoinKey);
        if (coins != left.values.end()) lastCoins = std::stoi(coins->second.substr(2));
    }
    // A last, unkilled start: it reads what the last kill left, and clears what cut writes left.
    ASSERT_EQ(faults::runGame({"--headless", "--scene", "menu", "--frames", "2", "--data-dir", data}, dir("out.txt")),
              0);
    ASSERT_FALSE(faults::fs::exists(data + "/settings.txt.corrupt"));
    int strayTemporaries = 0;
    for (const auto& entry : faults::fs::directory_iterator(data))
        strayTemporaries += entry.path().filename().string().rfind("settings.txt.tmp-", 0) == 0 ? 1 : 0;
    std::cout << "[ faults   ] " << kills << " kills (" << duringSaves << " during a settings write), " << endedFirst
              << " runs ended before their kill, " << replays << " replays, " << lost << " states lost; coins "
              << kStartCoins << " -> " << lastCoins << "; " << strayTemporaries
              << " temporary files of cut writes left in the data folder\n";
    RecordProperty("kills", kills);
    RecordProperty("states_lost", lost);
    EXPECT_EQ(lost, 0);
    // Enough kills to mean something even in the slowest build.
    EXPECT_GE(kills, 15);
    EXPECT_EQ(strayTemporaries, 0);
}

// Polls `done` every 10 ms for up to 20 s; whether it came true.
template <class Condition>
bool waitFor(Condition done) {
    const auto deadline = Clock::now() + 20s;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST_F(KillTest, AKillOnTheLevelUpDialogLosesNoCoinTheNextLaunchCreditsThem) {
    const std::string data = dir("data");
    faults::fs::create_directories(data);
    // The first score of a free-spin game raises level 0 to 1, whose dialog offers 5 coins.
    GameProcess game({"--headless", "--scene", "freespin", "--seed", "3", "--frames", "100000", "--data-dir", data},
                     dir("out.txt"));
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(waitFor([&] {
        return faults::readSettingsFile(data + "/settings.txt").values.count("gyrolume.unpaidLevelReward") > 0;
    })) << gxtest::readFile(dir("out.txt"));
    game.kill();
    game.wait();
    ASSERT_TRUE(game.killed());
    const Settings killed = faults::readSettingsFile(data + "/settings.txt").values;
    EXPECT_EQ(killed.at("jdmihhsjeddddncjjodeainjdnu"), "i:1");
    EXPECT_EQ(killed.at("gyrolume.unpaidLevelReward"), "i:5");
    EXPECT_EQ(killed.count(kCoinKey), 0u);

    ASSERT_EQ(faults::runGame({"--headless", "--scene", "menu", "--frames", "2", "--data-dir", data}, dir("out.txt")),
              0);
    const Settings after = faults::readSettingsFile(data + "/settings.txt").values;
    EXPECT_EQ(after.at(kCoinKey), "i:5");
    EXPECT_EQ(after.count("gyrolume.unpaidLevelReward"), 0u);
    EXPECT_NE(gxtest::readFile(dir("out.txt")).find("5 coins of a level reward the last run left unpaid are credited"),
              std::string::npos);
    // Paid once: a further launch adds nothing.
    ASSERT_EQ(faults::runGame({"--headless", "--scene", "menu", "--frames", "2", "--data-dir", data}, dir("out.txt")),
              0);
    EXPECT_EQ(faults::readSettingsFile(data + "/settings.txt").values.at(kCoinKey), "i:5");
}

TEST_F(KillTest, AKillDuringADownloadLeavesNoTemporaryFileAfterTheNextStart) {
    const std::string picture = gxtest::readFile(std::string(GYROLUME_RESOURCES_DIR) + "res/res_logo.png");
    faults::SharedText document;
    std::atomic<faults::FakeServer*> self{nullptr};
    faults::FakeServer server([&](const std::string& path, int socket) {
        if (path.rfind("/getdata/", 0) == 0) {
            const std::string text = document.get();
            faults::FakeServer::sendAll(socket, faults::FakeServer::head(static_cast<long>(text.size())) + text);
            return;
        }
        // Half the picture, then nothing until the test ends.
        faults::FakeServer::sendAll(socket, faults::FakeServer::head(static_cast<long>(picture.size()), "image/png") +
                                                picture.substr(0, picture.size() / 2));
        self.load()->waitUntilStopped(30s);
    });
    self.store(&server);
    document.set(R"({"otherapp":[{"packege":"com.example.a","name":"A","interstitial":"","interstitial_2":"",)"
                 R"("moreicon":")" +
                 server.baseUrl() + R"(data/upload/promo/icon_a.png","moreicon_2":""}]})");
    const std::string data = dir("data");
    // What an earlier kill inside a picture's own write left (no process has that id).
    faults::fs::create_directories(data + "/promo");
    const std::string cutWrite = data + "/promo/icon_b.png.tmp-2147483646-0";
    gxtest::writeFile(cutWrite, picture.substr(0, 100));

    const std::vector<std::string> launch = {
        "--headless", "--seed", "5", "--frames", "100000", "--data-dir", data, "--config-server", server.baseUrl()};
    GameProcess game(launch, dir("out.txt"));
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(waitFor([&] {
        for (const std::string& p : server.requests())
            if (p == "/data/upload/promo/icon_a.png") return true;
        return false;
    })) << gxtest::readFile(dir("out.txt"));
    game.kill();
    game.wait();

    ASSERT_EQ(faults::runGame({"--headless", "--scene", "menu", "--frames", "2", "--data-dir", data}, dir("out.txt")),
              0);
    std::vector<std::string> left;
    for (const auto& entry : faults::fs::recursive_directory_iterator(data))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) left.push_back(entry.path().string());
    EXPECT_TRUE(left.empty()) << left.front();
    EXPECT_FALSE(faults::fs::exists(data + "/promo/icon_a.png"));
}

}  // namespace
