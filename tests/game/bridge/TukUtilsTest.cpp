// The compression that keeps the remote configuration: round trips, base64's edges, rejection
// of anything that is not a whole stream, and a cross-check against Python's zlib and base64.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "bridge/TukUtils.h"
#include "engine/base/Log.h"
#include "support/TempDir.h"

namespace {

// A linear congruential generator, so the same seed gives the same bytes on each run. The top byte
// is taken because the low bits of such a generator repeat after short periods. The unsigned
// arithmetic wraps by design.
std::string pseudoRandomBytes(size_t n, uint32_t seed) {
    std::string out(n, '\0');
    for (auto& c : out) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return out;
}

// Text that compresses well but whose zlib form is still far above 10240 bytes.
std::string configurationLikeText(size_t n) {
    // Whole entries are added until the length reaches n, so the result can be slightly longer.
    // The ids vary (0, 7919, 15838, ...), which keeps the compressed form from becoming tiny.
    std::string out;
    for (int i = 0; out.size() < n; ++i)
        out += "{\"appid\":\"" + std::to_string(i * 7919 % 100003) + "\",\"icon\":\"http://example/" +
               std::to_string(i) + ".png\"},";
    return out;
}

TEST(TukUtilsCompression, AnyByteStringRoundTrips) {
    std::string allBytes;
    for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
    // Strings with zero bytes are built with an explicit length, as a plain literal would end at
    // the first one.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"embedded zero bytes", std::string("\0a\0\0b\0", 6)},
        {"every byte value", allBytes},
        {"1 MiB that does not compress", pseudoRandomBytes(1 << 20, 7)},
        {"zlib form well past 10240 bytes", configurationLikeText(400000)},
    };
    auto* utils = TukUtils::getInstance();
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        const std::string packed = utils->compress(text);
        EXPECT_EQ(packed.size() % 4, 0u);
        EXPECT_EQ(packed.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing up to a megabyte of bytes.
        EXPECT_TRUE(utils->deCompress(packed) == text);
    }
    // Confirms that the last case really exceeds 10240 bytes once compressed; otherwise it would
    // not test what its label says.
    EXPECT_GT(TukUtils::zLib_compress_string(configurationLikeText(400000), 9).size(), 10240u);
}

TEST(TukUtilsCompression, Base64PadsToFourAndDecodingStopsAtTheFirstPadOrStrangeCharacter) {
    // The last pair reaches the end of the alphabet: FF FE FD splits into the 6-bit values 63, 63,
    // 59 and 61, which are "/", "/", "7" and "9".
    const std::pair<std::string, std::string> encodings[] = {
        {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {std::string("\xFF\xFE\xFD", 3), "//79"}};
    for (const auto& [bytes, text] : encodings) {
        EXPECT_EQ(TukUtils::base64_compress_string(bytes), text);
        EXPECT_EQ(TukUtils::base64_decompress_string(text), bytes);
    }
    const std::pair<std::string, std::string> decodings[] = {
        {"YWJj=YWJj", "abc"},   // a complete group, then "=": the group only
        {"YWJjZA", "abcd"},     // a final group of 2 gives 1 byte
        {"YWJjZGU", "abcde"},   // of 3, 2 bytes
        {"YWJjZ", "abc"},       // of 1, nothing
        {"YW*Jj", "a"},         // stops at the first character outside the alphabet
        {"YW\nJj", "a"},
    };
    for (const auto& [text, bytes] : decodings) EXPECT_EQ(TukUtils::base64_decompress_string(text), bytes) << text;
}

TEST(TukUtilsCompression, AnythingButBase64OfAWholeStreamDecompressesToEmpty) {
    auto* utils = TukUtils::getInstance();
    const std::string whole = TukUtils::zLib_compress_string(configurationLikeText(5000), 9);
    // Decompression must reach the end of the stream, not just run out of input. Without its last
    // byte the stream has all its data but an incomplete checksum, and the result is still empty.
    // The two-byte case is a zlib header and nothing more.
    const std::string cases[] = {
        "",
        "not base64 at all!",
        TukUtils::base64_compress_string("plain text, no zlib header"),
        TukUtils::base64_compress_string(whole.substr(0, whole.size() / 2)),
        TukUtils::base64_compress_string(whole.substr(0, whole.size() - 1)),
        TukUtils::base64_compress_string(whole.substr(0, 2)),
    };
    for (const auto& text : cases) EXPECT_EQ(utils->deCompress(text), "") << text.substr(0, 40);
}

// The limit is 8 MiB, 8388608 bytes, and the 9 MiB here go past it. The part already inflated is
// not returned either: the answer is empty.
TEST(TukUtilsCompression, AStreamThatInflatesPastTheLargestAnswerIsDroppedWithOneLine) {
    gx::LogCapture log;
    // 9 MiB of zeros pack into a few kilobytes.
    const std::string bomb = TukUtils::getInstance()->compress(std::string(9u << 20, '\0'));
    ASSERT_LT(bomb.size(), 20000u);
    EXPECT_EQ(TukUtils::getInstance()->deCompress(bomb), "");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("utils: the compressed text inflates past 8388608 bytes; it is dropped"));
}

TEST(TukUtilsCompression, ALevelZlibRefusesGivesEmptyAndOneLineInsteadOfAnException) {
    gx::LogCapture log;
    // zlib takes levels from -1 to 9, so deflateInit refuses all three.
    for (int level : {10, 42, -2}) {
        // Starts non-empty, so the empty result must come from the call.
        std::string packed = "unchanged";
        EXPECT_NO_THROW(packed = TukUtils::zLib_compress_string("some text", level)) << level;
        EXPECT_EQ(packed, "") << level;
    }
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_TRUE(log.contains("utils: deflateInit failed while compressing (level 42)."));
    // zlib's own default level (-1) is a level too.
    EXPECT_EQ(TukUtils::zLib_decompress_string(TukUtils::zLib_compress_string("some text", -1)), "some text");
}

// Python reads and writes the same bytes through files, so nothing is quoted on a command line.
class PythonCrossCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so a machine without Python
        // reports a skip and not a failure.
        if (std::system("/usr/bin/python3 -c 'import zlib, base64' 2>/dev/null") != 0)
            GTEST_SKIP() << "/usr/bin/python3 with zlib and base64 is not available";
    }
    static void write(const std::string& path, const std::string& bytes) { gxtest::writeFile(path, bytes); }
    static std::string read(const std::string& path) { return gxtest::readFile(path); }
    bool python(const std::string& script) {
        write(dir.path() + "/check.py", script);
        // A failed assert in the script makes Python exit with a non-zero status, which is how a
        // disagreement gets back to the test.
        return std::system(("/usr/bin/python3 " + dir.path() + "/check.py").c_str()) == 0;
    }
    gxtest::TempDir dir;
};

TEST_F(PythonCrossCheck, ZlibAndBase64AgreeInBothDirections) {
    const std::string bytes = std::string("\0zero\0", 6) + pseudoRandomBytes(3000, 3) + configurationLikeText(70000);
    const std::string in = dir.path() + "/in.bin";
    write(in, bytes);
    write(dir.path() + "/ours.txt", TukUtils::getInstance()->compress(bytes));
    // The script needs in.bin and ours.txt, so both are written first. With validate=True, Python
    // rejects characters outside the base64 alphabet instead of skipping them.
    ASSERT_TRUE(python("import zlib, base64\n"
                       "d = '" + dir.path() + "/'\n"
                       "raw = open(d + 'in.bin', 'rb').read()\n"
                       "ours = open(d + 'ours.txt', 'rb').read()\n"
                       "assert zlib.decompress(base64.b64decode(ours, validate=True)) == raw\n"
                       "open(d + 'theirs.txt', 'wb').write(base64.b64encode(zlib.compress(raw, 9)))\n"
                       "open(d + 'b64.txt', 'wb').write(base64.b64encode(raw))\n"));
    // Two compressors may pack the same input into different bytes, so Python's stream is compared
    // only after decompression. Base64 has one padded form for given bytes, so that text is
    // compared directly.
    EXPECT_TRUE(TukUtils::getInstance()->deCompress(read(dir.path() + "/theirs.txt")) == bytes);
    EXPECT_EQ(TukUtils::base64_compress_string(bytes), read(dir.path() + "/b64.txt"));
}

}  // namespace
