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

inline std::string allText(const std::vector<LoadError>& errors) {
    std::string s;
    for (const LoadError& e : errors) s += e.text() + "\n";
    return s;
}

// A fresh engine with the test types, reading files from tests/scene_io/data.
class LoaderTest : public ::testing::Test {
protected:
    Engine engine;
    DirectoryContent content{dataDir()};
    std::vector<LoadError> errors;

    LoaderTest() { registerTestTypes(engine); }

    std::unique_ptr<Scene> load(const std::string& file) {
        errors.clear();
        SceneFileLoader loader(engine, content);
        return loader.load(SceneEntry{-1, file, file}, errors);
    }
    std::unique_ptr<Scene> loadText(std::string_view text) {
        errors.clear();
        SceneFileLoader loader(engine, content);
        return loader.loadText(text, "inline.json", "Inline", -1, errors);
    }
    // Loads and makes it the engine's live scene.
    Scene& enter(const std::string& file) {
        auto s = load(file);
        EXPECT_TRUE(s) << allText(errors);
        if (!s) return engine.newScene("empty");
        return engine.setScene(std::move(s));
    }
};

}  // namespace tv::test
