// `cmake --install` of this build tree into a temporary prefix, and the installed binary run from
// another folder: it must find the resources installed beside it.
#include <filesystem>

#include "desktop/BinaryRun.h"

namespace {

namespace fs = std::filesystem;
using InstallTest = desktoptest::BinaryRun;

TEST_F(InstallTest, TheInstalledBinaryRunsFromAnotherFolderOnTheResourcesInstalledWithIt) {
    const std::string prefix = dir.path() + "/prefix";
    ASSERT_EQ(shell(std::string(GYROLUME_CMAKE) + " --install " + GYROLUME_BUILD_DIR + " --prefix " + prefix), 0)
        << errors;
    const std::string resources = prefix + "/share/gyrolume/resources/";
    for (const std::string& file :
         {prefix + "/bin/gyrolume", prefix + "/share/applications/gyrolume.desktop",
          prefix + "/share/icons/hicolor/256x256/apps/gyrolume.png", resources + "store_data.xml",
          resources + "sound.json", resources + "desktop/gyrolume.png", resources + "store.csb"})
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    // Layout sources are for the tools only.
    EXPECT_FALSE(fs::exists(resources + "store.layout.json"));

    const std::string elsewhere = dir.path() + "/elsewhere";
    fs::create_directories(elsewhere);
    const std::string binary = "cd " + elsewhere + " && " + prefix + "/bin/gyrolume";
    ASSERT_EQ(shell(binary + " --help"), 0) << errors;
    EXPECT_NE(output.find("Resources: " + resources), std::string::npos) << output;

    const std::string input = script("5 dump " + dir.path() + "/menu.json\n");
    ASSERT_EQ(shell(binary + " --headless --scene menu --frames 5 --data-dir " + dir.path() + "/data --input " + input),
              0)
        << errors;
    const rapidjson::Document dump = gxtest::readDump(dir.path() + "/menu.json");
    ASSERT_TRUE(dump.IsObject());
    EXPECT_NE(gxtest::findDumpNode(gxtest::dumpScene(dump), "play1_btn"), nullptr);
}

}  // namespace
