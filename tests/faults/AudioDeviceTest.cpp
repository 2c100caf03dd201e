// The windowed game (under a virtual X display) with no sound device to open: an OpenAL driver
// list that names none that exists, or a configuration file that does. The game runs and plays
// its effects into silence, and says so once.
#include <gtest/gtest.h>

#include <cstdlib>

#include "GameProcess.h"

namespace {

bool haveVirtualDisplay() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

TEST(AudioDeviceTest, WithoutASoundDeviceTheWindowedGameRunsSilentlyAndLogsOnce) {
    if (!haveVirtualDisplay()) GTEST_SKIP() << "xvfb-run is missing";
    gxtest::TempDir dir;
    const std::string config = dir.path() + "/alsoft.conf";
    gxtest::writeFile(config, "this line is no setting\n[general]\ndrivers = no-such-driver\n");
    const std::string script = dir.path() + "/script.txt";
    gxtest::writeFile(script, "30 tap-node btn_sound\n60 tap-node btn_sound\n");

    const std::vector<std::string> environments[] = {
        {"ALSOFT_DRIVERS=no-such-driver"},
        {"ALSOFT_CONF=" + config},
    };
    for (const auto& environment : environments) {
        SCOPED_TRACE(environment.front());
        const std::string output = dir.path() + "/out.txt", audioLog = dir.path() + "/audio.log";
        const int status = faults::runGame({"--scene", "menu", "--frames", "90", "--data-dir", dir.path() + "/data",
                                            "--audio-log", audioLog, "--input", script},
                                           output, environment, {"xvfb-run", "-a"});
        const std::string out = gxtest::readFile(output);
        ASSERT_EQ(status, 0) << out;
        EXPECT_EQ(faults::countOccurrences(out, "audio: "), 1u) << out;
        EXPECT_NE(out.find("audio: no sound device opens; sound is silent"), std::string::npos) << out;
        // The clicks were played, into nothing.
        EXPECT_GE(faults::countOccurrences(gxtest::readFile(audioLog), "\"path\": \"sfx/button_click.mp3\""), 1u);
    }
}

}  // namespace
