/*
 * Checks the settings store: typed values under string keys, saved to one text file at each change
 * and read back when the instance is made. A test changes values or writes the file by hand, drops
 * the instance and asks for a new one, which stands for a restart of the game. What it then judges
 * is the values, the file, the copies set aside and the exact log lines. The writable path has to
 * be set before the first getInstance(). Damage, odd file types, size limits, failed writes and a
 * killed process are each covered.
 */
#include "engine/platform/StoredSettings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileLookup.h"

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using gx::StoredSettings;
using gx::Value;

// Same type and the same value, floats and doubles bit for bit (NaN payloads, -0).
bool sameValue(const Value& a, const Value& b) {
    // The type is compared first, since an int 1 and a bool true must not pass for each other.
    // Floats and doubles go by their bits because == calls a NaN unequal to itself and -0 equal to
    // 0.
    if (a.getType() != b.getType()) return false;
    if (a.getType() == Value::Type::Float) return std::bit_cast<uint32_t>(a.asFloat()) == std::bit_cast<uint32_t>(b.asFloat());
    if (a.getType() == Value::Type::Double)
        return std::bit_cast<uint64_t>(a.asDouble()) == std::bit_cast<uint64_t>(b.asDouble());
    return a == b;
}

// Gives each test an empty folder and a store that has not been opened. The store is a single
// shared instance, so one left over from another test would bring its values and file path along.
class StoredSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old instance goes before the path changes, so that the next getInstance() starts in
        // this test's folder.
        StoredSettings::destroyInstance();
        gx::FileLookup::getInstance().setWritablePath(dir);
        file = dir + "/settings.txt";
        aside = file + ".corrupt";
    }
    // The instance goes while its path is still set, and the lookup is reset after it. The folder
    // gets its write permission back last, in case a test ended while it was read-only.
    void TearDown() override {
        StoredSettings::destroyInstance();
        gx::FileLookup::getInstance().reset();
        ::chmod(dir.c_str(), 0700);
    }

    // The settings as a fresh start of the game reads them.
    static StoredSettings& reopen() {
        // Ends the old instance, so references obtained from it earlier must not be used after
        // this call.
        StoredSettings::destroyInstance();
        return StoredSettings::getInstance();
    }
    static std::string read(const std::string& path) { return gxtest::readFile(path); }
    static void write(const std::string& path, const std::string& text) { gxtest::writeFile(path, text); }
    // Sets the value with the setter of its type.
    static void set(StoredSettings& settings, const std::string& key, const Value& value) {
        // The setter decides the type recorded in the file, so a value has to go through the one
        // that matches. Whatever is not a bool or a number is stored as a string.
        switch (value.getType()) {
            case Value::Type::Bool: settings.setBoolForKey(key, value.asBool()); break;
            case Value::Type::Int: settings.setIntegerForKey(key, value.asInt()); break;
            case Value::Type::Float: settings.setFloatForKey(key, value.asFloat()); break;
            case Value::Type::Double: settings.setDoubleForKey(key, value.asDouble()); break;
            default: settings.setStringForKey(key, value.asString()); break;
        }
    }

    // Declared before `dir`, which takes its path; `file` and `aside` stay empty until SetUp fills
    // them.
    gxtest::TempDir temp;
    std::string dir = temp.path(), file, aside;
};

TEST_F(StoredSettingsTest, EveryTypeAndAnyBytesSurviveARestart) {
    // A negative NaN with payload bits of its own. The double below has the top bit of its
    // fraction clear, which marks a signalling NaN. Both come back intact only if the file holds
    // their bits and not just the word "nan".
    const float nanFloat = std::bit_cast<float>(0xffc0'1234u);
    const double nanDouble = std::bit_cast<double>(0x7ff0'0000'0000'0abcull);
    // Many of these are picked to look like the file's own syntax: "gyrolume-settings 1" is the
    // header, "end 3" an end line, "a=b" holds the separator and "%41%zz%" looks like escapes. The
    // strings with a zero byte need their length given (3 + 1 + 3 = 7 and 3 + 1 + 5 = 9), or they
    // would end at that byte.
    std::vector<std::pair<std::string, Value>> entries = {
        {"", Value("empty key")},
        {std::string("nul\0key", 7), Value(std::string("nul\0value", 9))},
        {"a=b", Value("c=d")},
        {"bool.false", Value(false)},
        {"bool.true", Value(true)},
        {"double.1e300", Value(1e300)},
        {"double.denormal", Value(std::numeric_limits<double>::denorm_min())},
        {"double.nan", Value(nanDouble)},
        {"double.negzero", Value(-0.0)},
        {"double.tenth", Value(0.1)},
        {"end 3", Value("end 3\n")},
        {"float.inf", Value(std::numeric_limits<float>::infinity())},
        {"float.max", Value(std::numeric_limits<float>::max())},
        {"float.nan", Value(nanFloat)},
        {"float.negzero", Value(-0.f)},
        {"float.tenth", Value(0.1f)},
        {"gyrolume-settings 1", Value("%41%zz%")},
        {"int.max", Value(INT_MAX)},
        {"int.min", Value(INT_MIN)},
        {"line\nbreak", Value("two\nlines\r\n")},
        {"string.empty", Value("")},
        {"string.latin1", Value("caf\xe9 \xff\xfe")},
        {"tab\tand space", Value(" leading and trailing ")},
    };
    // all() returns its entries in key order, so the expected list is sorted the same way and the
    // two can be compared by index.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    {
        // This capture ends with the block, so the one for the restart starts out empty.
        gx::LogCapture log;
        StoredSettings& settings = StoredSettings::getInstance();
        EXPECT_EQ(settings.getFilePath(), file);
        // In reverse so that all() has to sort.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) set(settings, it->first, it->second);
        // rfind with position 0 looks for the text only at the very start, which makes it a
        // "starts with" test.
        EXPECT_EQ(read(file).rfind("gyrolume-settings 1\n", 0), 0u);
        // A first start without a file is normal and must log nothing.
        EXPECT_TRUE(log.lines().empty());
    }
    gx::LogCapture log;
    auto stored = reopen().all();
    EXPECT_TRUE(log.lines().empty());
    // An ASSERT, because the loop below indexes both lists with the same number.
    ASSERT_EQ(stored.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(stored[i].first, entries[i].first);
        EXPECT_TRUE(sameValue(stored[i].second, entries[i].second)) << entries[i].first << " read back as "
                                                                    << stored[i].second.asString();
    }
    // all() was checked above; the getters take a path of their own and are tried on one key of
    // each type.
    StoredSettings& settings = StoredSettings::getInstance();
    EXPECT_EQ(settings.getIntegerForKey("int.min"), INT_MIN);
    EXPECT_EQ(settings.getFloatForKey("float.tenth"), 0.1f);
    EXPECT_EQ(settings.getDoubleForKey("double.1e300"), 1e300);
    EXPECT_EQ(settings.getStringForKey("line\nbreak"), "two\nlines\r\n");
    EXPECT_TRUE(settings.getBoolForKey("bool.true"));
    EXPECT_FALSE(fs::exists(aside));
}

TEST_F(StoredSettingsTest, ReadsConvertAcrossTypesAndAbsentKeysGiveTheDefault) {
    StoredSettings& settings = StoredSettings::getInstance();
    settings.setStringForKey("text", "12abc");
    settings.setStringForKey("false", "false");
    settings.setIntegerForKey("five", 5);
    settings.setIntegerForKey("zero", 0);
    settings.setDoubleForKey("ratio", 2.75);
    settings.setFloatForKey("half", 0.5f);
    settings.setBoolForKey("yes", true);
    // Conversions read the restarted store too: the type is kept in the file.
    StoredSettings& s = reopen();
    // Reading text as a number takes the digits at its start, so "12abc" gives 12. Number entries
    // in the file are read more strictly: there the same text is damage.
    EXPECT_EQ(s.getIntegerForKey("text"), 12);
    EXPECT_DOUBLE_EQ(s.getDoubleForKey("text"), 12.0);
    EXPECT_TRUE(s.getBoolForKey("text"));
    // The default is true, so a false result can only come from the stored text.
    EXPECT_FALSE(s.getBoolForKey("false", true));
    EXPECT_TRUE(s.getBoolForKey("five"));
    EXPECT_FALSE(s.getBoolForKey("zero", true));
    EXPECT_EQ(s.getStringForKey("five"), "5");
    EXPECT_FLOAT_EQ(s.getFloatForKey("five"), 5.f);
    // The fraction is cut off, not rounded: 2.75 gives 2.
    EXPECT_EQ(s.getIntegerForKey("ratio"), 2);
    EXPECT_EQ(s.getStringForKey("ratio"), "2.75");
    EXPECT_EQ(s.getStringForKey("half"), "0.5");
    EXPECT_EQ(s.getIntegerForKey("yes"), 1);
    EXPECT_EQ(s.getStringForKey("yes"), "true");

    // Each default differs from zero, false or empty, so the result shows that the default itself
    // came back.
    EXPECT_TRUE(s.getBoolForKey("absent", true));
    EXPECT_EQ(s.getIntegerForKey("absent", -4), -4);
    EXPECT_EQ(s.getFloatForKey("absent", 1.5f), 1.5f);
    EXPECT_EQ(s.getDoubleForKey("absent", 2.5), 2.5);
    EXPECT_EQ(s.getStringForKey("absent", "fallback"), "fallback");

    s.deleteValueForKey("five");
    // The default after a restart shows that the deletion reached the file and not just the
    // memory.
    EXPECT_EQ(reopen().getIntegerForKey("five", -1), -1);
    // Seven keys were set and one deleted.
    EXPECT_EQ(StoredSettings::getInstance().all().size(), 6u);
}

TEST_F(StoredSettingsTest, AFileWithNoGoodLineIsKeptAsideAndTheGameStartsFromDefaults) {
    const std::string header = "gyrolume-settings 1\n";
    struct Case {
        const char* what;
        std::string text;
    };
    // None of these leaves a single usable entry, either because the header is wrong or because
    // the lines after it hold none. Values are read strictly: 2147483648 is one above INT_MAX, and
    // 3ff0000000000000 is the bit pattern of 1.0, so it is refused after "nan:". The garbage
    // string is split after \x7f, or the E would be read as a further hex digit.
    const Case cases[] = {
        {"empty", ""},
        {"header only", header},
        {"header cut short", "gyrolume-settings"},
        {"garbage", std::string("\x7f" "ELF\0\0\x01", 7)},
        {"another format", "coins=40\nname=Ann\n"},
        {"another version", "gyrolume-settings 2\ni coins=40\nend 1\n"},
        {"negative count", header + "end -1\n"},
        {"int with trailing text", header + "i coins=12abc\nend 1\n"},
        {"int out of range", header + "i coins=2147483648\nend 1\n"},
        {"empty int", header + "i coins=\nend 1\n"},
        {"double out of range", header + "d ratio=1e999\nend 1\n"},
        {"float with a sign", header + "f scale=+1.5\nend 1\n"},
        {"short NaN bits", header + "f scale=nan:7fc0\nend 1\n"},
        {"NaN bits of a number", header + "d ratio=nan:3ff0000000000000\nend 1\n"},
        {"bool as a number", header + "b sound=1\nend 1\n"},
        {"unknown type", header + "x coins=40\nend 1\n"},
        {"no separator", header + "i coins\nend 1\n"},
        {"no type", header + "coins=40\nend 1\n"},
        {"cut escape", header + "s name=Ann%4\nend 1\n"},
        {"bad escape", header + "s name=%GG\nend 1\n"},
        {"raw space in a value", header + "s name=Ann Lee\nend 1\n"},
        {"raw equals in a value", header + "s name=a=b\nend 1\n"},
        {"its only entry cut short", header + "i coins=4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The instance of the last case is dropped before the file is written, so that
        // getInstance() below really reads this text.
        StoredSettings::destroyInstance();
        // Puts a known text where the new copy will go, to show further down that it is moved on
        // to ".1".
        write(aside, "an older corrupt file");
        write(file, c.text);
        {
            gx::LogCapture log;
            StoredSettings& settings = StoredSettings::getInstance();
            EXPECT_TRUE(settings.all().empty());
            // The default 7 must come back, not the 40 or 12 that several of the texts contain.
            EXPECT_EQ(settings.getIntegerForKey("coins", 7), 7);
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.lines()[0].rfind("settings: " + file + " is unreadable (", 0), 0u) << log.lines()[0];
            EXPECT_TRUE(log.contains("); kept as " + aside + "; starting from defaults")) << log.lines()[0];
            EXPECT_EQ(read(aside), c.text);
            // The older copy moved on rather than being overwritten.
            EXPECT_EQ(read(aside + ".1"), "an older corrupt file");
            // The bad file was moved, not copied, so there is no settings file until the first
            // change writes one.
            EXPECT_FALSE(fs::exists(file));

            settings.setIntegerForKey("gems", 3);
            // Saving after the bad start works without another word: the count is still the one
            // line from reading.
            EXPECT_EQ(log.lines().size(), 1u);
        }
        gx::LogCapture log;
        // The new file holds only what was set since the bad start, and it reads without
        // complaint.
        EXPECT_EQ(reopen().getIntegerForKey("gems"), 3);
        EXPECT_EQ(StoredSettings::getInstance().all().size(), 1u);
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST_F(StoredSettingsTest, ADamagedFileKeepsEveryGoodLineAndACopyGoesAside) {
    const std::string header = "gyrolume-settings 1\n";
    // Five lines counted from 1: the header, three entries and the end line, whose number must
    // equal the count of entries. The line numbers in the expected messages follow this count.
    const std::string valid = header + "i coins=40\ns name=Ann%0A\nd ratio=0.25\nend 3\n";
    // `kept` lists the surviving keys in the order all() gives them, and `damage` is the text the
    // log line has in brackets.
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> kept;
        const char* damage;
    };
    const Case cases[] = {
        {"truncated mid-entry", valid.substr(0, valid.find("Ann") + 2), {"coins"}, "line 3 is cut short"},
        {"no end line", valid.substr(0, valid.find("end ")), {"coins", "name", "ratio"}, "no end line"},
        {"end line without newline", valid.substr(0, valid.size() - 1), {"coins", "name", "ratio"}, "line 5 is cut short"},
        {"a bad line among good ones", header + "i coins=40\nx bad=1\nd ratio=0.25\nend 3\n", {"coins", "ratio"},
         "line 3: bad value"},
        {"a line that is no entry", header + "i coins=40\n\ns name=Ann%0A\nend 2\n", {"coins", "name"},
         "line 3: not an entry"},
        {"count too high", header + "i coins=40\nend 2\n", {"coins"}, "the end line counts 2 entries, the file has 1"},
        {"count too low", header + "i coins=40\ni gems=1\nend 1\n", {"coins", "gems"},
         "the end line counts 1 entries, the file has 2"},
        {"count not a number", header + "i coins=40\nend one\n", {"coins"}, "line 3: bad entry count"},
        {"text after the end", valid + "i extra=1\n", {"coins", "name", "ratio"}, "text after the end line"},
        {"duplicate key", header + "i coins=40\ni coins=2\nend 2\n", {"coins"}, "line 3: duplicate key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoredSettings::destroyInstance();
        // Copies from the last case would otherwise be moved along too; this leaves one known
        // older copy.
        for (const char* older : {"", ".1", ".2"}) fs::remove(aside + older);
        write(aside, "the copy of an earlier damage");
        write(file, c.text);
        gx::LogCapture log;
        StoredSettings& settings = StoredSettings::getInstance();
        ASSERT_EQ(log.lines().size(), 1u);
        // The whole line is compared, including the count of values that stay, so a wrong count or
        // a second kind of damage shows up.
        EXPECT_EQ(log.lines()[0], "settings: " + file + " is damaged (" + c.damage + "); kept as " + aside + "; its " +
                                      std::to_string(c.kept.size()) + " good values stay");
        std::vector<std::string> keys;
        for (const auto& [key, value] : settings.all()) keys.push_back(key);
        EXPECT_EQ(keys, c.kept);
        // Each case keeps coins at 40. For the duplicate key this also shows that the first entry
        // wins over the later 2.
        EXPECT_EQ(settings.getIntegerForKey("coins"), 40);
        // The copy is the damaged text byte for byte, with the lines that could not be used still
        // in it.
        EXPECT_EQ(read(aside), c.text);
        EXPECT_EQ(read(aside + ".1"), "the copy of an earlier damage");
        // The good values are in the file at once, and the next start reads them with no word.
        log.clear();
        // `settings` belongs to the instance that reopen() ends, so it is not used again after
        // this line.
        EXPECT_EQ(reopen().all().size(), c.kept.size());
        EXPECT_TRUE(log.lines().empty());
    }

    // The valid text the cases were cut from reads as it is.
    StoredSettings::destroyInstance();
    // Checks the starting text itself; if it were faulty, the cases above would prove nothing.
    // "%0A" in it is the escape for a newline.
    write(file, valid);
    StoredSettings& settings = StoredSettings::getInstance();
    EXPECT_EQ(settings.getIntegerForKey("coins"), 40);
    EXPECT_EQ(settings.getStringForKey("name"), "Ann\n");
    EXPECT_EQ(settings.getDoubleForKey("ratio"), 0.25);
}

TEST_F(StoredSettingsTest, ALinkFifoOrFolderInTheFilesPlaceIsMovedAsideUntouched) {
    const std::string victim = temp.path() + "/victim.txt";
    // Valid settings on purpose: if the link were followed, coins would come back as 99 and the
    // store would not be empty.
    const std::string victimText = "gyrolume-settings 1\ni coins=99\nend 1\n";
    struct Case {
        const char* what;
        // Puts the odd thing in the file's place. It runs inside the loop, once the place has been
        // cleared.
        std::function<void()> make;
        const char* reason;
    };
    // The reasons are built with strerror, since the wording of the system's messages is not the
    // same everywhere.
    const Case cases[] = {
        {"a symbolic link", [&] { fs::create_symlink(victim, file); }, std::strerror(ELOOP)},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, std::strerror(EINVAL)},
        {"a folder", [&] { fs::create_directory(file); }, std::strerror(EISDIR)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoredSettings::destroyInstance();
        // remove_all, because the copy from an earlier case can be a folder. On a symbolic link it
        // removes the link and leaves the target alone.
        for (const char* older : {"", ".1", ".2"}) fs::remove_all(aside + older);
        fs::remove_all(file);
        write(victim, victimText);
        c.make();
        gx::LogCapture log;
        StoredSettings& settings = StoredSettings::getInstance();
        EXPECT_TRUE(settings.all().empty());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(std::string("is unreadable (") + c.reason + "); kept as " + aside)) << log.lines()[0];
        // The first change has to make a new file, since what stood in its place has been moved
        // away.
        settings.setIntegerForKey("coins", 5);
        // The game's own file is back in place, and nothing outside the folder changed.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        EXPECT_EQ(read(victim), victimText);
    }
}

TEST_F(StoredSettingsTest, AFileOverTheBoundIsKeptAsideUnreadAndTheGameStartsFromDefaults) {
    // Sparse: 3 GB that take no disk, and must take no memory either.
    StoredSettings::destroyInstance();
    fs::remove(file);
    // Made empty first, because resize_file needs a file that exists. Growing it then adds a hole
    // and writes no data.
    write(file, "");
    // 3 << 30 is 3221225472 and does not fit a 32-bit int, hence the wider type.
    fs::resize_file(file, uintmax_t{3} << 30);
    gx::LogCapture log;
    StoredSettings& settings = StoredSettings::getInstance();
    EXPECT_TRUE(settings.all().empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("settings: " + file + " is unreadable (" + std::strerror(EFBIG) + "); kept as " + aside +
                             "; starting from defaults"))
        << log.lines()[0];
    // The copy still has its full size, so the file was moved as it stood and not cut down.
    EXPECT_EQ(fs::file_size(aside), uintmax_t{3} << 30);
}

// A file past the bound would be kept aside unread at the next start, losing every value: a
// change that would make one is kept in memory, and the file keeps the last state that fits.
TEST_F(StoredSettingsTest, AChangeWhoseFileWouldPassTheBoundIsKeptInMemoryAndTheFileStaysAsItWas) {
    StoredSettings& settings = StoredSettings::getInstance();
    settings.setIntegerForKey("coins", 5);
    // Writes the entry with an empty value first, so that the file's size already includes its
    // key, its type and the end line.
    settings.setStringForKey("big", "");
    // What is left for the value alone. An 'x' needs no escape and takes one byte, so `room` of
    // them bring the file to exactly kMaxFileBytes.
    const size_t room = StoredSettings::kMaxFileBytes - read(file).size();
    settings.setStringForKey("big", std::string(room, 'x'));
    ASSERT_TRUE(settings.flush());
    // The limit itself is still allowed; one byte more is not.
    ASSERT_EQ(fs::file_size(file), StoredSettings::kMaxFileBytes);
    // A short value replaces the big one, so that the state the file must keep is easy to tell
    // from the one refused next.
    settings.setStringForKey("big", "fits");
    const std::string lastFitting = read(file);

    gx::LogCapture log;
    // One byte past the limit, so the message has to give kMaxFileBytes + 1.
    settings.setStringForKey("big", std::string(room + 1, 'x'));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("settings: cannot write " + file + " (the values take " +
                                       std::to_string(StoredSettings::kMaxFileBytes + 1) + " bytes, more than the ",
                                   0),
              0u)
        << log.lines()[0];
    EXPECT_EQ(read(file), lastFitting);
    // The getter returns the refused value: memory runs ahead of the file until a state fits
    // again.
    EXPECT_EQ(settings.getStringForKey("big").size(), room + 1);
    // false means that memory and file still differ.
    EXPECT_FALSE(settings.flush());

    // With the big value gone the state fits, so it can be saved without setting anything else.
    settings.deleteValueForKey("big");
    EXPECT_TRUE(settings.flush());
    EXPECT_EQ(reopen().all().size(), 1u);
    EXPECT_EQ(StoredSettings::getInstance().getIntegerForKey("coins"), 5);
    // Still the one line from the refused change: neither the failed flush nor the recovery adds
    // to the log.
    EXPECT_EQ(log.lines().size(), 1u);
}

// Works as root too: the folder vanishes under the settings, so that writes fail.
TEST_F(StoredSettingsTest, FailedWritesAreLoggedOncePerOutageAndKeptInMemory) {
    StoredSettings& settings = StoredSettings::getInstance();
    settings.setIntegerForKey("coins", 1);
    // The instance stays open and keeps its values; only its place on disk is gone.
    fs::remove_all(dir);

    gx::LogCapture log;
    settings.setIntegerForKey("coins", 2);
    settings.setStringForKey("name", "Ann");
    settings.deleteValueForKey("absent");  // still dirty: tries again, silently
    // Three failed attempts, one line: after the first failure the store stays quiet until a write
    // succeeds.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("settings: cannot write " + file + " (", 0), 0u) << log.lines()[0];
    EXPECT_EQ(settings.getIntegerForKey("coins"), 2);
    EXPECT_EQ(settings.getStringForKey("name"), "Ann");
    // A flush tries the write again and reports the failure through its result, not through the
    // log.
    EXPECT_FALSE(settings.flush());
    EXPECT_EQ(log.lines().size(), 1u);

    fs::create_directory(dir);
    // The first flush saves everything changed during the outage. The second has nothing left to
    // write and must report success as well.
    EXPECT_TRUE(settings.flush());
    EXPECT_TRUE(settings.flush());
    EXPECT_EQ(reopen().getStringForKey("name"), "Ann");
    EXPECT_EQ(StoredSettings::getInstance().getIntegerForKey("coins"), 2);

    // A new outage after a success is reported again.
    fs::remove_all(dir);
    // The successful flush ended the outage, so this failure is the first of a new one and gets
    // its own line.
    StoredSettings::getInstance().setIntegerForKey("coins", 3);
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(StoredSettingsTest, AReadOnlyFolderKeepsTheValuesInMemory) {
    StoredSettings& settings = StoredSettings::getInstance();
    settings.setIntegerForKey("coins", 1);
    const std::string before = read(file);
    // A new file is put in place through a temporary one in the same folder, so taking away the
    // folder's write permission is enough to make saving fail.
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    // A privileged user writes into read-only folders anyway.
    std::string probe = dir + "/probe";
    // Tries the permission out instead of asking for the user id: if a file can be made here, the
    // writes below would succeed and the test would prove nothing.
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT, 0600);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.c_str());
        // Skipping leaves the folder read-only; TearDown gives the permission back.
        GTEST_SKIP() << "chmod does not restrict this user";
    }

    gx::LogCapture log;
    settings.setIntegerForKey("coins", 2);
    settings.setBoolForKey("sound", true);
    // Two changes failed, but they belong to one outage.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("settings: cannot write " + file));
    EXPECT_EQ(settings.getIntegerForKey("coins"), 2);
    EXPECT_TRUE(settings.getBoolForKey("sound"));
    // The failed writes left the old file whole, with neither of the new values in it.
    EXPECT_EQ(read(file), before);
    EXPECT_FALSE(settings.flush());

    ASSERT_EQ(::chmod(dir.c_str(), 0700), 0);
    // With the permission back, one flush writes both waiting changes; nothing has to be set
    // again.
    EXPECT_TRUE(settings.flush());
    EXPECT_TRUE(reopen().getBoolForKey("sound"));
}

// Values a saving child process gives its keys in round i, in the order it sets them.
std::vector<std::pair<std::string, Value>> roundValues(int i) {
    // The keys are in sorted order, so their place in this list is also their place in all(). Each
    // of the four values differs between round i and round i + 1, which lets the test tell the
    // rounds apart. The text holds a newline, "=", "%" and "end 1" so that escaping is at work
    // during the kills. The float is at most 99999.25, which a float holds exactly.
    return {
        {"k0.round", Value(i)},
        {"k1 text", Value("round " + std::to_string(i) + "\n=%end 1")},
        {"k2.ratio", Value(i / 3.0)},
        {"k3.scale", Value(static_cast<float>(i % 100000) + 0.25f)},
    };
}

TEST_F(StoredSettingsTest, AProcessKilledWhileSavingLeavesAStateItWrote) {
    // Shared by all the attempts. It also ends a child whose parent has stopped early, so that
    // none goes on writing for ever.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (int attempt = 0; attempt < 20; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        // Gives each attempt its own range of rounds: attempt 3 counts from 3000000. A value left
        // from an earlier attempt can then not pass for one of this attempt's.
        const int base = attempt * 1000000;
        // The child opens the file its killed predecessor left.
        StoredSettings::destroyInstance();
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        // There is no live instance at this point, so the child makes its own and reads the file
        // itself.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            for (int i = base; std::chrono::steady_clock::now() < limit; ++i) {
                StoredSettings& settings = StoredSettings::getInstance();
                // Each setter saves the file, so a round is four saves and the kill can fall
                // between two keys or in the middle of a save.
                for (const auto& [key, value] : roundValues(i)) set(settings, key, value);
                // Sent only after all four setters have returned, so a round that was reported is
                // a round that was saved.
                if (::write(pipeFds[1], &i, sizeof i) != sizeof i) break;
            }
            ::_exit(0);
        }
        ::close(pipeFds[1]);

        // Each report is one atomic pipe write of a whole int.
        std::vector<int> reported;
        // Adds the reported rounds to `reported`: after one successful read, or, with `untilEnd`,
        // up to the end of the pipe. The end comes only when no process holds the writing side,
        // which is why the parent has closed its own copy.
        auto readReports = [&](bool untilEnd) {
            int buffer[1024];
            for (;;) {
                ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
                // A signal that interrupts the read is not the end of the pipe, so the read is
                // repeated.
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) return;
                // n counts bytes, so 12 bytes add three rounds. The whole-int writes keep n a
                // multiple of the int's size.
                reported.insert(reported.end(), buffer, buffer + n / static_cast<ssize_t>(sizeof(int)));
                if (!untilEnd) return;
            }
        };
        readReports(false);  // blocks until the first round is saved
        ASSERT_FALSE(reported.empty());
        // A wait of up to 4 milliseconds puts the kill at a different point of the saving in each
        // attempt.
        std::this_thread::sleep_for(std::chrono::microseconds(gx::randomInt(0, 4000)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that reached the time limit or could not write its report ends by itself; the
        // attempt would then show nothing about a kill.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own";
        // The reports still in the pipe outlive the child. Reading them after its death gives the
        // last round it reported, without which `last` would be too low.
        readReports(true);
        ::close(pipeFds[0]);
        const int last = reported.back();

        // A start after the kill must be silent and set nothing aside: a file that was merely
        // repaired would show up in either.
        gx::LogCapture log;
        auto stored = reopen().all();
        EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
        EXPECT_FALSE(fs::exists(aside));
        // Round `last` was saved, so every key is there, from that round or the next one (the
        // round in progress), and once one key is from `last` the later ones are too.
        ASSERT_EQ(stored.size(), 4u);
        // The child may have been anywhere in round last + 1, or just past its end with the report
        // not yet sent, so both rounds are possible.
        const auto done = roundValues(last), next = roundValues(last + 1);
        // Becomes true at the first key that still has the value of round `last`. If the kill came
        // after k1 of the next round, k0 and k1 are new and k2 and k3 old. An old key followed by
        // a new one would mean that a later save was kept and an earlier one lost.
        bool fromDone = false;
        for (size_t k = 0; k < stored.size(); ++k) {
            // The comparison by index is valid only if the keys line up, so a different key ends
            // the test.
            ASSERT_EQ(stored[k].first, done[k].first);
            bool isDone = sameValue(stored[k].second, done[k].second);
            bool isNext = sameValue(stored[k].second, next[k].second);
            EXPECT_TRUE(isDone || isNext) << stored[k].first << " = " << stored[k].second.asString() << " after round "
                                          << last;
            EXPECT_FALSE(fromDone && isNext) << stored[k].first << " is newer than a key set before it";
            fromDone = fromDone || isDone;
        }
        // The next child would start from the file this one left, so further attempts would only
        // repeat the failure.
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace
