// A fixture for tests that touch the stored settings or the writable folder: both live in a
// fresh temporary folder, never the user's, and are forgotten after the test.
#pragma once

#include <gtest/gtest.h>

#include "engine/platform/FileLookup.h"
#include "engine/platform/StoredSettings.h"
#include "support/TempDir.h"

namespace gxtest {

class StorageTest : public ::testing::Test {
protected:
    // The settings of the test before were dropped by the engine services' reset after it.
    void SetUp() override { gx::FileLookup::getInstance().setWritablePath(dir.path()); }
    // Forgets this folder's settings before the folder itself goes.
    void TearDown() override { gx::StoredSettings::destroyInstance(); }

    TempDir dir;
};

}  // namespace gxtest
