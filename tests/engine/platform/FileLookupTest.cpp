/*
 * Runs gx::FileLookup against real files made in a temporary folder. The tests share the one
 * instance that getInstance() returns, so the fixture resets it before and after each of them. A
 * test lays out files, sets the root, search paths or writable folder, then checks the full path
 * or contents the lookup gives back. The writable-folder test also changes environment variables
 * of the process, and relies on destructors to restore them even when the test ends early.
 */
#include "engine/platform/FileLookup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/base/Log.h"

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Saves an environment variable and puts it back on destruction.
class SavedEnv {
public:
    // The name pointer is stored as it is, so the text must outlive the object; the tests pass
    // string literals. The value is copied into a string because a later setenv may change or free
    // what getenv returned.
    explicit SavedEnv(const char* name) : _name(name) {
        if (const char* value = std::getenv(name)) _value = value;
    }
    // A variable that was unset is unset again, which is not the same as setting it to empty text.
    ~SavedEnv() {
        if (_value) ::setenv(_name, _value->c_str(), 1);
        else ::unsetenv(_name);
    }
    void set(const std::optional<std::string>& value) {
        if (value) ::setenv(_name, value->c_str(), 1);
        else ::unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _value;
};

class FileLookupTest : public ::testing::Test {
protected:
    void SetUp() override { lookup.reset(); }
    void TearDown() override { lookup.reset(); }

    // Parent folders come first because an ofstream does not create them. The stream is a
    // temporary, so the file is flushed and closed before the path is returned.
    std::string make(const std::string& name, const std::string& contents = "x") {
        std::string path = dir + "/" + name;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    gx::FileLookup& lookup = gx::FileLookup::getInstance();
    // Must stay above dir: members are initialised in declaration order, and dir reads
    // temp.path().
    gxtest::TempDir temp;
    std::string dir = temp.path();
};

TEST_F(FileLookupTest, TriesSearchPathsInOrderThenTheRoot) {
    make("root/a.png");
    std::string firstA = make("root/first/a.png");
    make("root/second/a.png");
    std::string secondB = make("root/second/b.png");
    std::string rootC = make("root/c.png");
    std::string outsideD = make("outside/d.png");

    // The search paths before the root: relative ones follow the root whenever it is set.
    lookup.setSearchPaths({"first", dir + "/outside"});
    // Goes to the end of the list, so the order tried is root/first, outside, root/second, then
    // root. a.png stops at the first of these although three copies exist, b.png is found in
    // root/second and c.png only in the root.
    lookup.addSearchPath("second");
    lookup.setResourceRoot(dir + "/root");
    EXPECT_EQ(lookup.getResourceRoot(), dir + "/root/");
    EXPECT_EQ(lookup.getSearchPaths(), (std::vector<std::string>{"first/", dir + "/outside/", "second/"}));

    const std::pair<std::string, std::string> cases[] = {
        {"a.png", firstA},
        {"b.png", secondB},
        {"c.png", rootC},
        {"d.png", outsideD},
        {"missing.png", ""},
        {rootC, rootC},                 // an absolute path that exists, as it is
        {dir + "/root/b.png", ""},      // an absolute path that does not, never searched
        {"", ""},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(lookup.fullPathForFilename(name), expected) << name;
}

TEST_F(FileLookupTest, ReadsWholeRegularFiles) {
    // The explicit length of 10 keeps the zero byte and what follows it; built from the bare
    // literal, the string would end after "head".
    const std::string bytes("head\0tail\xff", 10);
    make("res/blob.bin", bytes);
    fs::create_directories(dir + "/res/folder");
    lookup.setResourceRoot(dir + "/res/");

    EXPECT_TRUE(lookup.isFileExist("blob.bin"));
    EXPECT_EQ(lookup.getStringFromFile("blob.bin"), bytes);
    std::vector<uint8_t> data = lookup.getDataFromFile("blob.bin");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);

    // A folder is found but is no file; a missing name reads as empty.
    EXPECT_EQ(lookup.fullPathForFilename("folder"), dir + "/res/folder");
    EXPECT_FALSE(lookup.isFileExist("folder"));
    EXPECT_TRUE(lookup.getDataFromFile("folder").empty());
    EXPECT_FALSE(lookup.isFileExist("nothing"));
    EXPECT_EQ(lookup.getStringFromFile("nothing"), "");
}

TEST_F(FileLookupTest, WritableFolderFollowsOverrideThenXdgThenHome) {
    SavedEnv xdg("XDG_DATA_HOME"), home("HOME");
    struct Case {
        std::optional<std::string> override, xdg, home;
        std::string expected;
    };
    const std::string d = dir;
    const Case cases[] = {
        {d + "/custom", d + "/xdg", d + "/home", d + "/custom/"},
        {d + "/custom/", std::nullopt, std::nullopt, d + "/custom/"},
        {std::nullopt, d + "/xdg", d + "/home", d + "/xdg/gyrolume/"},
        {std::nullopt, std::string(""), d + "/home", d + "/home/.local/share/gyrolume/"},
        // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
        {std::nullopt, std::string("relative"), d + "/home", d + "/home/.local/share/gyrolume/"},
        {std::nullopt, std::nullopt, d + "/home/", d + "/home/.local/share/gyrolume/"},
    };
    for (const auto& c : cases) {
        // Clears the override left by the case before, which would otherwise win over the
        // environment set below.
        lookup.reset();
        xdg.set(c.xdg);
        home.set(c.home);
        if (c.override) lookup.setWritablePath(*c.override);
        gx::LogCapture log;
        EXPECT_EQ(lookup.getWritablePath(), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected)) << c.expected;
        EXPECT_TRUE(log.lines().empty());
        // Several cases expect the same folder, so it is removed to make the next
        // getWritablePath() create it again.
        fs::remove_all(c.expected);
    }

    // reset() drops the override.
    lookup.setWritablePath(d + "/custom");
    // The environment is still that of the last case, with XDG_DATA_HOME unset, so the path falls
    // back to the one under HOME.
    lookup.reset();
    EXPECT_EQ(lookup.getWritablePath(), d + "/home/.local/share/gyrolume/");
}

TEST_F(FileLookupTest, AWritableFolderThatCannotBeCreatedIsLoggedOnce) {
    // A regular file stands where a parent folder would have to be, so creating the folder fails
    // whatever the user's permissions.
    make("plain-file");
    lookup.setWritablePath(dir + "/plain-file/data");
    gx::LogCapture log;
    EXPECT_EQ(lookup.getWritablePath(), dir + "/plain-file/data/");
    EXPECT_EQ(lookup.getWritablePath(), dir + "/plain-file/data/");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("files: ", 0), 0u) << log.lines()[0];
    EXPECT_TRUE(log.contains(dir + "/plain-file/data/"));

    // A new override is tried afresh after the failure, and its success adds no line to the log.
    lookup.setWritablePath(dir + "/fine");
    EXPECT_EQ(lookup.getWritablePath(), dir + "/fine/");
    EXPECT_TRUE(fs::is_directory(dir + "/fine"));
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
