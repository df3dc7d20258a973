#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestTypes.h"
#include "platform/core/Scene.h"
#include "platform/scene_io/ContentSource.h"
#include "platform/scene_io/JsonText.h"
#include "platform/scene_io/SceneFileLoader.h"

namespace tv::test {

inline std::string dataDir() { return std::string(TV_TEST_DIR) + "/data"; }

std::string allText(const std::vector<LoadError>& errors);

// A fresh engine with the test types, reading files from tests/scene_io/data.
class LoaderTest : public ::testing::Test {
protected:
    Engine engine;
    DirectoryContent content{dataDir()};
    std::vector<LoadError> errors;

    LoaderTest();

    std::unique_ptr<Scene> load(const std::string& file);
    std::unique_ptr<Scene> loadText(std::string_view text);
    // Loads and makes it the engine's live scene.
    Scene& enter(const std::string& file);
};

}  // namespace tv::test
