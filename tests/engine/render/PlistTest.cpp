// The plist reader: every value type, and strict refusal of malformed text.
#include <gtest/gtest.h>

#include "engine/platform/Plist.h"
#include "engine/render/RenderTestSupport.h"

namespace {

// Wraps a body in the XML header and the plist element. The closing tag added last is 8 characters
// long, a length the ReadsOnlyTheGivenLength test counts on.
std::string plist(const std::string& body) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">)" +
           body + "</plist>";
}

TEST(PlistTest, ReadsEveryValueType) {
    std::string error;
    const gx::Value root = gx::readPlist(plist(R"(<dict>
        <key>name</key><string>spark &amp; glow</string>
        <key>empty</key><string/>
        <key>count</key><integer>-42</integer>
        <key>big</key><integer>5000000000</integer>
        <key>ratio</key><real>0.25</real>
        <key>exp</key><real>1e3</real>
        <key>on</key><true/>
        <key>off</key><false/>
        <key>blob</key><data>
            aGVs
            bG8=
        </data>
        <key>list</key><array><integer>1</integer><string>two</string><array/></array>
        <key>nested</key><dict><key>inner</key><real>2</real></dict>
    </dict>)"),
                                         &error);
    // An assertion, not an expectation, because the lookups below need a map; on failure the
    // reader's own message is printed.
    ASSERT_EQ(root.getType(), gx::Value::Type::Map) << error;
    const gx::ValueMap& d = root.asValueMap();
    EXPECT_EQ(d.at("name"), gx::Value("spark & glow"));
    EXPECT_EQ(d.at("empty"), gx::Value(""));
    EXPECT_EQ(d.at("count"), gx::Value(-42));
    // 5000000000 is above 2147483647, the largest 32-bit signed integer, so it is compared as a
    // double.
    EXPECT_EQ(d.at("big").asDouble(), 5000000000.0);
    EXPECT_EQ(d.at("ratio"), gx::Value(0.25));
    EXPECT_EQ(d.at("exp").asFloat(), 1000.f);
    EXPECT_EQ(d.at("on"), gx::Value(true));
    EXPECT_EQ(d.at("off"), gx::Value(false));
    // Data stays in its encoded text form: the two indented lines are joined and the white space
    // around them is dropped.
    EXPECT_EQ(d.at("blob"), gx::Value("aGVsbG8="));
    const gx::ValueVector& list = d.at("list").asValueVector();
    // The size must hold before the list is indexed; the empty array counts as the third element.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], gx::Value(1));
    EXPECT_EQ(list[1], gx::Value("two"));
    EXPECT_EQ(list[2].getType(), gx::Value::Type::Vector);
    EXPECT_EQ(d.at("nested").asValueMap().at("inner").asFloat(), 2.f);
}

TEST(PlistTest, RefusesMalformedText) {
    // The first two texts are spelled out in full because the outer structure is what they break;
    // the others spoil only the body.
    const std::pair<const char*, std::string> cases[] = {
        {"not XML", "<plist><dict>"},
        {"wrong root", "<?xml version=\"1.0\"?><dict></dict>"},
        {"empty plist", plist("")},
        {"two roots", plist("<dict/><dict/>")},
        {"key without value", plist("<dict><key>a</key></dict>")},
        {"value without key", plist("<dict><string>a</string></dict>")},
        {"bad integer", plist("<dict><key>a</key><integer>12x</integer></dict>")},
        {"empty integer", plist("<dict><key>a</key><integer></integer></dict>")},
        {"bad real", plist("<dict><key>a</key><real>nan</real></dict>")},
        {"unknown element", plist("<dict><key>a</key><float>1</float></dict>")},
        {"text in a dict", plist("<dict>stray<key>a</key><true/></dict>")},
        {"element in a string", plist("<dict><key>a</key><string><b/></string></dict>")},
    };
    for (const auto& [what, text] : cases) {
        // A fresh string for each case, so a message left by an earlier one cannot satisfy the
        // check.
        std::string error;
        EXPECT_TRUE(gx::readPlist(text, &error).isNull()) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

TEST(PlistTest, ReadsOnlyTheGivenLength) {
    // The length stops before the closing tags that follow in memory.
    const std::string whole = plist("<dict><key>a</key><integer>1</integer></dict>");
    std::string error;
    // Taking 8 off the size cuts exactly "</plist>", so a reader that ran on to the string's end
    // would wrongly succeed here.
    EXPECT_TRUE(gx::readPlistText(whole.data(), whole.size() - 8, &error).isNull());
    EXPECT_FALSE(gx::readPlistText(whole.data(), whole.size(), &error).isNull());
}

class PlistFileTest : public gxtest::RenderTest {};

TEST_F(PlistFileTest, ReadsFilesThroughTheLookup) {
    // The file is written by its full path but read by its bare name, which works because the
    // fixture makes the temporary folder the resource root.
    gxtest::writeText(file("p.plist"), plist("<array><true/></array>"));
    EXPECT_EQ(gx::readPlist("p.plist").asValueVector().size(), 1u);
    std::string error;
    EXPECT_TRUE(gx::readPlist("absent.plist", &error).isNull());
    // The message has to name the file that was not found.
    EXPECT_NE(error.find("absent.plist"), std::string::npos);
}

}  // namespace
