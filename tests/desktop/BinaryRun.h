// Runs a built program (the game binary, or anything before it such as xvfb-run) in a shell
// with its output kept in a temporary folder, and looks at what the game leaves there (the
// dumps through support/DumpTree.h).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "engine/render/Image.h"
#include "support/DumpTree.h"
#include "support/TempDir.h"

namespace desktoptest {

class BinaryRun : public ::testing::Test {
protected:
    // Runs the command line; its exit status, with its standard error in `errors` and its
    // standard output in `output`.
    int shell(const std::string& command) {
        const std::string out = dir.path() + "/stdout.txt", err = dir.path() + "/stderr.txt";
        const int status = std::system((command + " >" + out + " 2>" + err).c_str());
        output = gxtest::readFile(out);
        errors = gxtest::readFile(err);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Runs the game binary with the arguments.
    int run(const std::string& arguments) { return shell(std::string(GYROLUME_BINARY) + " " + arguments); }
    // An input script file with the text.
    std::string script(const std::string& text) {
        std::string path = dir.path() + "/script.txt";
        gxtest::writeFile(path, text);
        return path;
    }

    gxtest::TempDir dir;
    std::string output;
    std::string errors;
};

// Whether the picture shows more than one flat colour.
inline bool isVaried(const gx::Image& image) {
    const auto& px = image.getPixels();
    for (size_t i = 4; i + 3 < px.size(); i += 4)
        if (px[i] != px[0] || px[i + 1] != px[1] || px[i + 2] != px[2]) return true;
    return false;
}

}  // namespace desktoptest
