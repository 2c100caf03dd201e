// The windowed game with no sound device to open, as on a machine without a sound card: the
// terminal shows the game's own line about it and none of the sound libraries' messages, unless
// --verbose asks for everything. OpenAL Soft is made to play through ALSA on a card that does not
// exist, so that both libraries have something to say on any machine. Skipped where xvfb-run is
// missing.
#include <sstream>

#include "desktop/BinaryRun.h"

namespace {

using QuietTerminalTest = desktoptest::BinaryRun;

// The lines of the text that start with the prefix.
size_t linesStartingWith(const std::string& text, const std::string& prefix) {
    std::istringstream lines(text);
    size_t count = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0) ++count;
    return count;
}

TEST_F(QuietTerminalTest, TheSoundLibrariesSayNothingWithoutVerbose) {
    const std::string xvfb = GYROLUME_XVFB_RUN;
    if (xvfb.empty() || xvfb.ends_with("NOTFOUND")) GTEST_SKIP() << "xvfb-run is missing";
    struct Case {
        const char* what;
        std::string environment, options;
        bool alsaSays, openAlSays;
    };
    const Case cases[] = {
        {"quiet", "", "", false, false},
        {"verbose", "", "--verbose", true, true},
        {"the user's own OpenAL log level", "ALSOFT_LOGLEVEL=1", "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int status =
            shell("env ALSOFT_DRIVERS=alsa ALSA_CARD=gyrolume-no-such-card " + c.environment + " " + xvfb +
                  " -a -s '-screen 0 1280x1024x24' " + GYROLUME_BINARY + " --scene menu --frames 30 --data-dir " +
                  dir.path() + "/data --config-server http://127.0.0.1:1/ " + c.options);
        ASSERT_EQ(status, 0) << errors;
        EXPECT_EQ(linesStartingWith(errors, "ALSA lib ") > 0, c.alsaSays) << errors;
        EXPECT_EQ(linesStartingWith(errors, "AL lib: ") > 0, c.openAlSays) << errors;
        EXPECT_EQ(linesStartingWith(errors, "audio: no sound device opens; sound is silent"), 1u) << errors;
    }
}

}  // namespace
