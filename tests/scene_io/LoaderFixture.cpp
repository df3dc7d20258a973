/*
 * Gives the loader tests a fixture that registers the test types for each test and runs each load
 * through a new SceneFileLoader, clearing the shared error list first so that it holds the faults
 * of the latest load alone.
 */
#include "LoaderFixture.h"

namespace tv::test {

std::string allText(const std::vector<LoadError>& errors) {
    std::string s;
    for (const LoadError& e : errors) s += e.text() + "\n";
    return s;
}

LoaderTest::LoaderTest() { registerTestTypes(engine); }

std::unique_ptr<Scene> LoaderTest::load(const std::string& file) {
    errors.clear();
    SceneFileLoader loader(engine, content);
    return loader.load(SceneEntry{-1, file, file}, errors);
}

std::unique_ptr<Scene> LoaderTest::loadText(std::string_view text) {
    errors.clear();
    SceneFileLoader loader(engine, content);
    return loader.loadText(text, "inline.json", "Inline", -1, errors);
}

// A failed load fails the test with its faults printed and still returns a scene, an empty one, so
// the caller's reference is valid.
Scene& LoaderTest::enter(const std::string& file) {
    auto s = load(file);
    EXPECT_TRUE(s) << allText(errors);
    if (!s) return engine.newScene("empty");
    return engine.setScene(std::move(s));
}

}  // namespace tv::test
