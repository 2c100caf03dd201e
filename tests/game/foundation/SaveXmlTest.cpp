/*
 * Checks a key-value store that keeps each value as the text of an XML element in one file. Each
 * test points the writable folder at a temporary directory, gets the store, and compares what the
 * getters return with the exact bytes on disk. Relaunching the game drops the current store, so
 * the next access builds a new one from the file, which is how the tests prove that a value was
 * really saved. Damaged files, refused keys, oversized changes and a replaced store are covered
 * too, mostly through the lines they log.
 */
#include "foundation/SaveXml.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileLookup.h"

#include "support/TempDir.h"
#include "support/GameFixture.h"

namespace {

namespace fs = std::filesystem;

// What a new store writes before any key is set: the declaration and a self-closing root.
const std::string kEmptyStore = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<va_raz/>\n";

class SaveXmlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the first getInstance, because the store works out its file path from
        // this folder.
        gx::FileLookup::getInstance().setWritablePath(dir);
        file = dir + "/com_va_raz.xml";
    }
    void TearDown() override {
        // The store goes first, while its folder is still configured. The folder itself is removed
        // later, when the TempDir member is destroyed.
        gxtest::relaunchGame();
        gx::FileLookup::getInstance().reset();
    }
    static std::string read(const std::string& path) { return gxtest::readFile(path); }
    static void write(const std::string& path, const std::string& text) { gxtest::writeFile(path, text); }
    // Asks for the instance on each call, so it follows a relaunch. A reference kept from before
    // relaunchGame belongs to a destroyed store, which is why the tests take a new one afterwards.
    SaveXml& store() {
        SaveXml* instance = SaveXml::getInstance();
        EXPECT_NE(instance, nullptr);
        return *instance;
    }

    gxtest::TempDir temp;
    // Members are initialised in the order they are declared, so temp has to stay above dir, which
    // copies its path.
    std::string dir = temp.path(), file;
};

TEST_F(SaveXmlTest, StartsWithAnEmptyStoreFile) {
    EXPECT_FALSE(SaveXml::isXMLFileExist());
    SaveXml& s = store();
    EXPECT_EQ(SaveXml::getXMLFilePath(), file);
    EXPECT_TRUE(SaveXml::isXMLFileExist());
    // Getting the instance is enough to create the file. No key has been set yet.
    EXPECT_EQ(read(file), kEmptyStore);
    EXPECT_TRUE(s.LoadAll().empty());
    EXPECT_EQ(SaveXml::getInstance(), &s);
}

TEST_F(SaveXmlTest, SettingAKeyTwiceKeepsOneElementWithTheSecondValue) {
    store().setIntegerForKey("coins", 5);
    // Replaces the text of the existing element, so coins keeps its place ahead of sound in the
    // file.
    store().setIntegerForKey("coins", 7);
    store().setBoolForKey("sound", true);
    EXPECT_EQ(read(file),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<va_raz>\n"
              "    <coins>7</coins>\n"
              "    <sound>true</sound>\n"
              "</va_raz>\n");
    EXPECT_EQ(store().getIntegerForKey("coins"), 7);
}

TEST_F(SaveXmlTest, EachTypeRoundTripsThroughItsText) {
    SaveXml& s = store();
    s.setBoolForKey("t", true);
    s.setBoolForKey("f", false);
    s.setIntegerForKey("min", INT_MIN);
    s.setIntegerForKey("max", INT_MAX);
    s.setFloatForKey("quarter", 1.25f);
    // Floats are written with six decimals, so 1/7 = 0.14285714... is stored as 0.142857 and reads
    // back as that shorter number. 1.25 fits in six decimals and comes back exactly.
    s.setFloatForKey("seventh", 1.f / 7);
    s.setFloatForKey("fmax", FLT_MAX);
    s.setDoubleForKey("pi", 3.14159265358979);
    s.setDoubleForKey("huge", 1e300);
    s.setDoubleForKey("negative", -1e42);
    s.setStringForKey("text", "  two\nlines  ");

    // From here on s is gone. The values below come from a new store that has only the file to
    // read.
    gxtest::relaunchGame();
    SaveXml& r = store();
    EXPECT_TRUE(r.getBoolForKey("t"));
    // The default is the opposite of the stored value, so false can only come from the file.
    EXPECT_FALSE(r.getBoolForKey("f", true));
    EXPECT_EQ(r.getIntegerForKey("min"), INT_MIN);
    EXPECT_EQ(r.getIntegerForKey("max"), INT_MAX);
    EXPECT_EQ(r.getFloatForKey("quarter"), 1.25f);
    EXPECT_EQ(r.getFloatForKey("seventh"), 0.142857f);  // six decimals
    EXPECT_EQ(r.getFloatForKey("fmax"), FLT_MAX);
    EXPECT_EQ(r.getDoubleForKey("pi"), 3.141593);
    EXPECT_EQ(r.getDoubleForKey("huge"), 1e300);
    EXPECT_EQ(r.getDoubleForKey("negative"), -1e42);
    EXPECT_EQ(r.getStringForKey("text"), "  two\nlines  ");

    const auto all = r.LoadAll();
    EXPECT_EQ(all.at("quarter"), "1.250000");
    EXPECT_EQ(all.at("min"), "-2147483648");
    EXPECT_EQ(all.at("f"), "false");
    // 1e300 is written out in full: 301 digits before the point, then the point and six decimals,
    // 308 characters in all. A short fixed buffer would cut it off.
    EXPECT_EQ(all.at("huge").size(), 301u + 7u);
}

TEST_F(SaveXmlTest, StoredTextIsReadByTheAtoiAndAtofRules) {
    struct Case {
        const char* text;
        bool asBool;
        int asInt;
        double asDouble;
        float asFloat;
    };
    // Only the exact text "true" is true. The integer reading stops at the first character that
    // isn't part of a whole number, so "1e39" gives 1, and it clamps to the int range, so
    // "99999999999" gives INT_MAX. The floating readings accept the exponent and go to infinity
    // when the type is too small: 1e39 fits a double but not a float, and 1e400 fits neither.
    const Case cases[] = {
        {"true", true, 0, 0.0, 0.f},
        {"TRUE", false, 0, 0.0, 0.f},
        {"1", false, 1, 1.0, 1.f},
        {"12abc", false, 12, 12.0, 12.f},
        {"  -7.5x", false, -7, -7.5, -7.5f},
        {"99999999999", false, INT_MAX, 99999999999.0, 99999999999.f},
        {"-99999999999999999999999", false, INT_MIN, -1e23, -1e23f},
        {"1e39", false, 1, 1e39, INFINITY},
        {"-1e39", false, -1, -1e39, -INFINITY},
        {"1e400", false, 1, HUGE_VAL, INFINITY},
        {"abc", false, 0, 0.0, 0.f},
    };
    for (const auto& c : cases) {
        store().setStringForKey("v", c.text);
        // The defaults in these calls differ from the expected results on purpose. Text that is
        // present but can't be read gives false or zero, not the default: "abc" gives 0, not 5.
        EXPECT_EQ(store().getBoolForKey("v", true), c.asBool) << c.text;
        EXPECT_EQ(store().getIntegerForKey("v", 5), c.asInt) << c.text;
        EXPECT_EQ(store().getDoubleForKey("v", 5.0), c.asDouble) << c.text;
        EXPECT_EQ(store().getFloatForKey("v", 5.f), c.asFloat) << c.text;
    }
}

TEST_F(SaveXmlTest, AbsentKeysAndTextsGiveTheDefault) {
    // Two spellings of an element without text. Together with "never", which is not in the file at
    // all, they have to behave alike.
    write(file, "<va_raz><empty/><blank></blank></va_raz>");
    SaveXml& s = store();
    for (const char* key : {"never", "empty", "blank"}) {
        EXPECT_TRUE(s.getBoolForKey(key, true)) << key;
        EXPECT_EQ(s.getIntegerForKey(key, -3), -3) << key;
        EXPECT_EQ(s.getFloatForKey(key, 2.5f), 2.5f) << key;
        EXPECT_EQ(s.getDoubleForKey(key, 4.5), 4.5) << key;
        EXPECT_EQ(s.getStringForKey(key, "fallback"), "fallback") << key;
        // Without a default argument the getters fall back to false, zero or an empty string.
        EXPECT_FALSE(s.getBoolForKey(key));
        EXPECT_EQ(s.getIntegerForKey(key), 0);
        EXPECT_EQ(s.getFloatForKey(key), 0.f);
        EXPECT_EQ(s.getDoubleForKey(key), 0.0);
        EXPECT_EQ(s.getStringForKey(key), "");
    }
    EXPECT_EQ(s.getStringForKey(nullptr, "null key"), "null key");
}

TEST_F(SaveXmlTest, MarkupCharactersInValuesAreEscaped) {
    // The last part already looks escaped. Its ampersand must be escaped again to &amp;amp;,
    // otherwise reading would turn it into a plain & and the value would change.
    const std::string value = "<b>Tom & \"Jerry\"</b> 'x' ]]> &amp;";
    store().setStringForKey("name", value);
    EXPECT_NE(read(file).find("&lt;b&gt;Tom &amp; \"Jerry\"&lt;/b&gt; 'x' ]]&gt; &amp;amp;"), std::string::npos) << read(file);
    gxtest::relaunchGame();
    EXPECT_EQ(store().getStringForKey("name"), value);
}

TEST_F(SaveXmlTest, KeysThatAreNotXmlNamesAreRefused) {
    store().setIntegerForKey("kept", 1);
    const std::string before = read(file);
    // Each of these would break the file or change its structure if written as an element name,
    // for example a space, a leading digit or a '<'.
    for (const char* key : {"", "1abc", "a b", "a<b", "-x", ".x", "a/b", "a>"}) {
        gx::LogCapture log;
        store().setStringForKey(key, "v");
        store().setIntegerForKey(key, 1);
        store().setBoolForKey(key, true);
        store().setFloatForKey(key, 1.f);
        store().setDoubleForKey(key, 1.0);
        store().deleteValueForKey(key);
        // Five setters and the delete, one line each. The getter further down runs after this
        // count.
        ASSERT_EQ(log.lines().size(), 6u) << key;
        // rfind with position 0 matches only at the start of the line, so this is a prefix test.
        for (const auto& line : log.lines()) EXPECT_EQ(line.rfind("SaveXml: invalid key", 0), 0u) << line;
        EXPECT_EQ(read(file), before) << key;
        EXPECT_EQ(store().getStringForKey(key, "default"), "default") << key;
    }
    gx::LogCapture log;
    store().setStringForKey(nullptr, "v");
    EXPECT_TRUE(log.contains("SaveXml: invalid key"));

    // The name rules the parser reads: letters, '_', ':' and any byte >= 0x80 first; then
    // digits, '.' and '-' too.
    for (const char* key : {"_a", "a.b-c:d9", ":x", "\xc3\xa9t\xc3\xa9", "k\xff"}) {
        store().setStringForKey(key, "ok");
        // Rereading from the file shows that the parser accepts the name too, and not just the
        // check in the setter.
        gxtest::relaunchGame();
        EXPECT_EQ(store().getStringForKey(key), "ok") << key;
    }
    // The first value has survived all the refused keys and five relaunches.
    EXPECT_EQ(store().getIntegerForKey("kept"), 1);
}

TEST_F(SaveXmlTest, ABrokenFileGivesDefaultsAndTheNextSetStartsAFreshOne) {
    struct Case {
        const char* what;
        std::optional<std::string> text;  // none: the file is gone
        const char* logLine;
    };
    const Case cases[] = {
        {"empty", "", "can not read xml file"},
        {"missing", std::nullopt, "can not read xml file"},
        {"not xml", "not xml", "read root node error"},
        {"truncated", "<va_raz><a>1</a", "read root node error"},
        {"declaration only", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", "read root node error"},
        // The parser keeps these partly; rewriting them would lose the rest or not parse again.
        {"text beside the root", "<va_raz/>\n2</score><sound>true</sound>", "read root node error"},
        {"two roots", "<va_raz><a>1</a></va_raz><va_raz/>", "read root node error"},
        {"error after the root", "<va_raz><a>1</a></va_raz>junk<", "read root node error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The store is taken before the file is damaged. Each call reads the file again, so the
        // same instance sees the new content without a relaunch.
        SaveXml& s = store();
        // A copy left by the case before would otherwise satisfy the check below, or break the one
        // that expects no copy.
        fs::remove(file + ".corrupt");
        if (c.text) write(file, *c.text);
        else fs::remove(file);
        {
            gx::LogCapture log;
            EXPECT_EQ(s.getIntegerForKey("a", 9), 9);
            EXPECT_TRUE(s.LoadAll().empty());
            // One line for each of the two reads: the damage is reported on each access and the
            // file isn't repaired by reading it.
            EXPECT_EQ(log.lines(), (std::vector<std::string>{c.logLine, c.logLine}));
        }
        gx::LogCapture log;
        s.setIntegerForKey("b", 3);
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.logLine});
        // Only the new key is present. Even where the parser could have kept a part, such as
        // <a>1</a> in front of a second root, nothing is carried over into the new file.
        EXPECT_EQ(s.LoadAll(), (std::map<std::string, std::string>{{"b", "3"}}));
        EXPECT_EQ(read(file).rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<va_raz>", 0), 0u);
        if (c.text) {
            // The damaged text is kept unchanged beside the new file, so its values can still be
            // recovered by hand. A missing file leaves nothing to keep.
            EXPECT_EQ(read(file + ".corrupt"), *c.text);
        } else {
            EXPECT_FALSE(fs::exists(file + ".corrupt"));
        }
        // Still the single line from the set, so the LoadAll after it read a valid file.
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

// A file past the store's 1 MiB read bound would read as damaged, losing every value: a change
// that would make one is refused with a line, and the file keeps the last state that fits.
TEST_F(SaveXmlTest, AChangeWhoseFileWouldPassTheBoundIsRefusedAndTheFileStaysAsItWas) {
    store().setIntegerForKey("coins", 5);
    const std::string before = read(file);
    gx::LogCapture log;
    // 1 << 20 is 1,048,576 characters, so the value alone already fills the 1 MiB bound, and the
    // markup around it takes the file past it.
    store().setStringForKey("big", std::string(size_t{1} << 20, 'x'));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("SaveXml: the store would take ", 0), 0u) << log.lines()[0];
    EXPECT_EQ(read(file), before);
    EXPECT_EQ(store().getIntegerForKey("coins"), 5);
    EXPECT_EQ(store().getStringForKey("big", "none"), "none");
}

TEST_F(SaveXmlTest, LoadAllMapsEveryKeyToItsTextAndTheFirstOfANameWins) {
    // A repeated name, an element without text and a value with spaces around it. LoadAll lists
    // the empty element with an empty string, although the getters treat it as absent, and it
    // keeps the spaces.
    write(file, "<?xml version=\"1.0\"?><va_raz><b>2</b><a>1</a><b>shadowed</b><c/><d> x </d></va_raz>");
    EXPECT_EQ(store().LoadAll(),
              (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}, {"c", ""}, {"d", " x "}}));
    EXPECT_EQ(store().getIntegerForKey("b"), 2);
    store().setIntegerForKey("b", 5);
    EXPECT_EQ(store().getIntegerForKey("b"), 5);
    // Setting a repeated key changes the first element, the one the getters read, and leaves the
    // later one alone.
    EXPECT_NE(read(file).find("<b>shadowed</b>"), std::string::npos);
}

// Files our store never writes, but that a hand edit can leave: the value must not end up as
// an element name or inside a CDATA section, where it would break the file.
TEST_F(SaveXmlTest, SettingAKeyWhoseTextIsNotPlainKeepsTheFileReadable) {
    const std::pair<const char*, const char*> cases[] = {
        {"element first", "<va_raz><a><b/></a><z>1</z></va_raz>"},
        {"cdata", "<va_raz><a><![CDATA[old]]></a><z>1</z></va_raz>"},
    };
    for (const auto& [what, text] : cases) {
        write(file, text);
        gx::LogCapture log;
        // The value has a space, which no element name may contain, and "]]>", which would end a
        // CDATA section early. Either way of misplacing it would show up when the file is read
        // again.
        store().setStringForKey("a", "x y]]>");
        EXPECT_EQ(store().getStringForKey("a"), "x y]]>") << what;
        // The neighbour can be read only if the whole file still parses after the change.
        EXPECT_EQ(store().getIntegerForKey("z"), 1) << what;
        EXPECT_TRUE(log.lines().empty()) << what;
    }
}

TEST_F(SaveXmlTest, DeleteRemovesTheElementAndANullKeyIsLogged) {
    store().setIntegerForKey("a", 1);
    store().setIntegerForKey("b", 2);
    store().deleteValueForKey("a");
    EXPECT_EQ(store().LoadAll(), (std::map<std::string, std::string>{{"b", "2"}}));
    EXPECT_EQ(read(file).find("<a>"), std::string::npos);
    EXPECT_EQ(store().getIntegerForKey("a", -1), -1);

    const std::string before = read(file);
    gx::LogCapture log;
    // Deleting a key that isn't there is no error and logs nothing, unlike a null key.
    store().deleteValueForKey("absent");
    EXPECT_TRUE(log.lines().empty());
    store().deleteValueForKey(nullptr);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"the key is invalid"});
    EXPECT_EQ(read(file), before);
    store().flush();
    // Each change is written to the file when it is made, so flush has nothing left to add.
    EXPECT_EQ(read(file), before);
}

// A store with one answer changed and a flag raised when it is destroyed, which lets the test see
// both who answers and who deletes it.
class RecordingStore : public SaveXml {
public:
    // The flag is written in the destructor, so the caller's bool has to outlive the store.
    explicit RecordingStore(bool* destroyed) : _destroyed(destroyed) {}
    ~RecordingStore() override { *_destroyed = true; }
    using SaveXml::getIntegerForKey;
    // The override would hide the one-argument overload without the using declaration above. That
    // overload passes its call on to this one, so both forms give 42.
    int getIntegerForKey(const char*, int) override { return 42; }

private:
    bool* _destroyed;
};

TEST_F(SaveXmlTest, ADelegateReplacesTheStore) {
    store().setIntegerForKey("coins", 5);
    bool firstGone = false, secondGone = false;
    auto* first = new RecordingStore(&firstGone);
    // Hands the object over: the store deletes its delegate when another replaces it or the game
    // is relaunched, so the test must not delete it.
    SaveXml::setDelegate(first);
    EXPECT_EQ(SaveXml::getInstance(), first);
    EXPECT_EQ(SaveXml::getInstance()->getIntegerForKey("coins"), 42);  // the one-argument form too
    EXPECT_EQ(SaveXml::getInstance()->getStringForKey("coins"), "5");  // the rest is the store's own

    SaveXml::setDelegate(new RecordingStore(&secondGone));
    // Checked through the flag, because first itself must not be followed any more.
    EXPECT_TRUE(firstGone);
    gxtest::relaunchGame();
    EXPECT_TRUE(secondGone);
    // The replacement changed only what was returned. The 5 written before it is still in the
    // file.
    EXPECT_EQ(store().getIntegerForKey("coins"), 5);
}

TEST_F(SaveXmlTest, ANewLaunchFollowsANewWritableFolder) {
    store().setIntegerForKey("coins", 5);
    gxtest::relaunchGame();
    gxtest::TempDir otherTemp;
    const std::string& other = otherTemp.path();
    gx::FileLookup::getInstance().setWritablePath(other);
    EXPECT_EQ(SaveXml::getXMLFilePath(), other + "/com_va_raz.xml");
    // The 5 saved in the first folder isn't carried over. The new folder starts with an empty
    // store of its own.
    EXPECT_EQ(store().getIntegerForKey("coins", -1), -1);
    EXPECT_EQ(read(other + "/com_va_raz.xml"), kEmptyStore);
}

TEST_F(SaveXmlTest, NoStoreWhenTheFileCannotBeCreated) {
    // A regular file where a folder is needed, so nothing can be created below it, whatever
    // permissions the test runs with.
    write(dir + "/plain-file", "x");
    gx::FileLookup::getInstance().setWritablePath(dir + "/plain-file/inside");
    gx::LogCapture log;
    // Calls getInstance directly, because the store() helper expects an instance and dereferences
    // it.
    EXPECT_EQ(SaveXml::getInstance(), nullptr);
    EXPECT_FALSE(log.lines().empty());
}

}  // namespace
