// One run of the game from its launch, in this process as desktop/main.cpp runs it: headless,
// talking to the sample configuration server, whose catalogue makes the game download pictures
// besides the document. Whatever the run does, the process makes one director and one HTTP
// client, and the client starts one worker for all its requests; none of them exists before the
// run (nothing is made during static initialisation).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "desktop/Launch.h"
#include "e2e/GameRun.h"
#include "engine/director/Director.h"
#include "engine/platform/HttpClient.h"
#include "support/TempDir.h"

namespace {

// The pictures the run downloaded into the data folder (beside them: the settings and the log).
size_t downloadedPictures(const std::string& dataDir) {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir))
        if (entry.is_regular_file() && entry.path().extension() == ".png") ++count;
    return count;
}

TEST(WholeRun, MakesOneDirectorAndOneHttpClientWhoseOneWorkerCarriesEveryRequest) {
    EXPECT_EQ(gx::Director::made(), 0u) << "a director was made before the run";
    EXPECT_EQ(gx::HttpClient::made(), 0u) << "an HTTP client was made before the run";

    gxtest::ConfigServerProcess server;
    ASSERT_FALSE(server.url().empty()) << "the configuration server did not start";
    gxtest::TempDir data;
    const std::vector<std::string> arguments = {
        "--headless", "--frames", "900", "--seed", "7", "--data-dir", data.path(), "--config-server", server.url()};
    {
        Launch launched = launch(arguments);
        ASSERT_FALSE(launched.status) << "the command line was refused";
        ASSERT_EQ(launched.session->runner.run(), 0);
    }
    // The document and at least one picture came: the worker had more than one request to carry.
    EXPECT_GE(downloadedPictures(data.path()), 1u);

    EXPECT_EQ(gx::Director::made(), 1u);
    EXPECT_EQ(gx::HttpClient::made(), 1u);
    EXPECT_EQ(gx::HttpClient::workersStarted(), 1u);
}

}  // namespace

// No EngineServices here, unlike the other test entries: the run makes its own.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
