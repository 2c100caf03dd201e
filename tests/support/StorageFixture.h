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
    void SetUp() override {
        gx::StoredSettings::destroyInstance();
        gx::FileLookup::getInstance().setWritablePath(dir.path());
    }
    void TearDown() override {
        gx::StoredSettings::destroyInstance();
        gx::FileLookup::getInstance().reset();
    }

    TempDir dir;
};

}  // namespace gxtest
