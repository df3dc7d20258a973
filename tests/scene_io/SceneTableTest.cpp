// The scene table, loading scenes through the engine by index and by name, keeping the current scene
// when a load fails, and the strict check of all content.
#include <gtest/gtest.h>

#include <map>

#include "LoaderFixture.h"
#include "platform/core/Log.h"
#include "platform/scene_io/SceneTable.h"

namespace tv::test {
namespace {

// Runs readSceneTable over tables held in memory and checks its return value, the rows it leaves
// behind and the first fault it reports. An index of -1, 1.5 or 99999999999 (beyond a 32-bit int)
// is a wrong value, as is a file path that climbs out with "..".
TEST(SceneTableTest, RowsAndTheirFaults) {
    struct Case {
        const char* text;
        LoadCode code;  // Ok: no fault
        // Rows left in the table even when the read fails. Two rows that share index 0 leave 1,
        // because the first one read keeps the index and the later one is dropped.
        size_t rows;
        // Where the fault sits, counted from zero: "[1].index" is the index key of the second row.
        // It is empty when the fault concerns the file as a whole, and stops at "[0]" when a key
        // is absent from the row.
        const char* field;
    } cases[] = {
        {R"([{"index": 0, "name": "Home", "file": "scenes/home.json"},
             {"index": 3, "name": "Level1", "file": "scenes/level1.json"}])",
         LoadCode::Ok, 2, ""},
        {"[]", LoadCode::Ok, 0, ""},
        {R"([{"index": 0, "name": "Home", "file": "a.json"}, {"index": 0, "name": "Other", "file": "b.json"}])",
         LoadCode::DuplicateBuildIndex, 1, "[1].index"},
        {R"([{"index": 0, "name": "Home", "file": "a.json"}, {"index": 1, "name": "Home", "file": "b.json"}])",
         LoadCode::DuplicateBuildIndex, 1, "[1].name"},
        {R"([{"index": 0, "name": "Home", "file": "a.json"},)", LoadCode::MalformedJson, 0, ""},
        {R"({"index": 0})", LoadCode::WrongValueType, 0, ""},
        {R"([7])", LoadCode::WrongValueType, 0, "[0]"},
        {R"([{"index": -1, "name": "Home", "file": "a.json"}])", LoadCode::WrongValueType, 0, "[0].index"},
        {R"([{"index": 1.5, "name": "Home", "file": "a.json"}])", LoadCode::WrongValueType, 0, "[0].index"},
        {R"([{"index": 99999999999, "name": "Home", "file": "a.json"}])", LoadCode::WrongValueType, 0, "[0].index"},
        {R"([{"index": 0, "name": "", "file": "a.json"}])", LoadCode::WrongValueType, 0, "[0].name"},
        {R"([{"index": 0, "name": "Home", "file": "../outside.json"}])", LoadCode::WrongValueType, 0, "[0].file"},
        {R"([{"index": 0, "name": "Home"}])", LoadCode::WrongValueType, 0, "[0]"},
        {R"([{"index": 0, "name": "Home", "file": "a.json", "scene": 1}])", LoadCode::UnknownField, 0, "[0].scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MemoryContent content;
        content.set("build.json", c.text);
        std::vector<SceneEntry> table;
        std::vector<LoadError> errors;
        // The table and the error list are new for each case, so the sizes checked below come from
        // this read alone.
        bool ok = readSceneTable(content, table, errors);
        EXPECT_EQ(ok, c.code == LoadCode::Ok) << allText(errors);
        EXPECT_EQ(table.size(), c.rows);
        if (c.code == LoadCode::Ok) continue;
        // Has to be an ASSERT, since errors[0] is read next and an empty list would be indexed out
        // of range.
        ASSERT_FALSE(errors.empty());
        // Just the first error is compared, so a case may report further ones without failing.
        EXPECT_EQ(errors[0].code, c.code) << allText(errors);
        EXPECT_EQ(errors[0].file, "build.json");
        EXPECT_EQ(errors[0].field, c.field) << allText(errors);
    }
    // With no build.json at all the read fails, unlike "[]", which is a good table of zero rows.
    MemoryContent none;
    std::vector<SceneEntry> table;
    std::vector<LoadError> errors;
    EXPECT_FALSE(readSceneTable(none, table, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, LoadCode::MissingFile);
}

// GoogleTest builds a new fixture for each test, so no scene, loader or registered type carries
// over from one test to the next.
class EngineLoadTest : public ::testing::Test {
protected:
    // Static because it runs while the engine member is being initialised, before the fixture is
    // fully constructed.
    static EngineDesc desc() {
        EngineDesc d;
        d.contentDir = dataDir() + "/game";
        return d;
    }
    Engine engine{desc()};
    // The engine member already exists when this body runs. Types are registered here so that
    // every test can load components by their type name.
    EngineLoadTest() { registerTestTypes(engine); }
};

TEST_F(EngineLoadTest, ScenesLoadByIndexAndByNameAtTheEndOfTheFrame) {
    ASSERT_TRUE(installSceneLoader(engine).ok());
    ASSERT_EQ(engine.sceneTable().size(), 2u);
    EXPECT_EQ(engine.sceneEntry(1)->file, "scenes/field.json");

    // loadSceneNow switches before it returns, so the new scene can be checked without running a
    // frame.
    ASSERT_TRUE(engine.loadSceneNow(*engine.sceneEntry(0)).ok());
    EXPECT_EQ(engine.activeSceneName(), "Home");
    EXPECT_TRUE(engine.scene()->live());
    EXPECT_EQ(engine.scene()->buildIndex(), 0);

    // True means the request was accepted; the switch itself waits for the frame below.
    ASSERT_TRUE(engine.loadScene(1));
    EXPECT_EQ(engine.activeSceneName(), "Home");  // not before the frame ends
    engine.frame(1.0 / 60);
    EXPECT_EQ(engine.activeSceneName(), "Field");
    // Fetched after the frame, because until then the engine still holds the Home scene.
    Scene& field = *engine.scene();
    EXPECT_EQ(field.buildIndex(), 1);
    EXPECT_FALSE(field.findPath("Lamp2/Bulb")->activeSelf());
    // Compares addresses: the reference must point at the very wheel on Lamp1 in this scene, not
    // at another wheel with equal values.
    EXPECT_EQ(componentAt<Probe>(field, "Tractor")->wheel, componentAt<Wheel>(field, "Lamp1/Bulb"));

    ASSERT_TRUE(engine.loadScene("Home"));
    engine.frame(1.0 / 60);
    EXPECT_EQ(engine.activeSceneName(), "Home");
    // The home scene's button is bound to its own menu.
    auto* menu = componentAt<Brakes>(*engine.scene(), "Menu");
    // picked starts at -1 and changes only in Brakes::pick, so a 1 shows that the handler ran on
    // this menu with its argument.
    invokeAll(componentAt<Button>(*engine.scene(), "Canvas/Play")->onClick);
    EXPECT_EQ(menu->picked, 1);

    LogCapture log;
    // A name or index absent from the table is refused at the call itself, so no frame is needed
    // to see the result.
    EXPECT_FALSE(engine.loadScene("Nowhere"));
    EXPECT_FALSE(engine.loadScene(7));
    EXPECT_EQ(engine.activeSceneName(), "Home");
}

TEST_F(EngineLoadTest, AFaultySceneIsNotEnteredAndItsFaultsAreLogged) {
    auto content = std::make_shared<MemoryContent>();
    // Installing succeeds although scenes/gone.json does not exist: a missing scene file shows up
    // when that scene is loaded, not when the table is read.
    content->set("build.json", R"([{"index": 0, "name": "Home", "file": "scenes/home.json"},
                                   {"index": 1, "name": "Bad", "file": "scenes/bad.json"},
                                   {"index": 2, "name": "Gone", "file": "scenes/gone.json"}])");
    content->set("scenes/home.json", R"({"objects": [{"name": "Keeper"}]})");
    content->set("scenes/bad.json",
                 R"({"objects": [{"name": "T", "components": [{"type": "Brakes", "fields": {"brak": 1}}]}]})");
    ASSERT_TRUE(installSceneLoader(engine, content).ok());
    ASSERT_TRUE(engine.loadSceneNow(*engine.sceneEntry(0)).ok());
    // Kept to compare addresses later: a failed load must leave this same scene object in place,
    // not an equal one built again.
    Scene* home = engine.scene();

    LogCapture log;
    // Accepted because the name is in the table. The misspelt field "brak" is found when the file
    // is read during the frame, so the log is where it shows.
    ASSERT_TRUE(engine.loadScene("Bad"));
    engine.frame(1.0 / 60);
    EXPECT_EQ(engine.scene(), home);
    EXPECT_EQ(engine.activeSceneName(), "Home");
    EXPECT_TRUE(log.contains("UnknownField")) << log.text();
    EXPECT_TRUE(log.contains("scenes/bad.json")) << log.text();
    EXPECT_TRUE(log.contains("Brakes.brak")) << log.text();

    // The immediate load hands its failure back to the caller as a code, and the current scene
    // stays as it was.
    LoadResult r = engine.loadSceneNow(*engine.sceneEntry(2));
    EXPECT_EQ(r.code, LoadCode::MissingFile);
    EXPECT_EQ(engine.scene(), home);
    EXPECT_TRUE(home->findPath("Keeper"));
}

TEST_F(EngineLoadTest, AFaultyTableIsReportedAndItsGoodRowsKept) {
    auto content = std::make_shared<MemoryContent>();
    content->set("build.json", R"([{"index": 0, "name": "Home", "file": "scenes/home.json"},
                                   {"index": 0, "name": "Again", "file": "scenes/again.json"}])");
    LogCapture log;
    // The result carries the fault, yet the loader still fills the engine's table with the rows
    // that were good.
    LoadResult r = installSceneLoader(engine, content);
    EXPECT_EQ(r.code, LoadCode::DuplicateBuildIndex);
    EXPECT_TRUE(log.contains("DuplicateBuildIndex")) << log.text();
    ASSERT_EQ(engine.sceneTable().size(), 1u);
    EXPECT_EQ(engine.sceneTable()[0].name, "Home");
}

TEST_F(EngineLoadTest, ValidateAllPassesCleanContent) {
    std::vector<LoadError> errors;
    // Needs no installSceneLoader call first; the engine with its registered types is enough.
    EXPECT_TRUE(validateAll(engine, errors)) << allText(errors);
    EXPECT_TRUE(errors.empty());
}

TEST_F(EngineLoadTest, ValidateAllReportsEveryFaultOfTheTableScenesAndPrefabs) {
    MemoryContent content;
    // Holds three faults: index 1 is used twice, no row has index 0, and the file of row C does
    // not exist.
    content.set("build.json", R"([{"index": 1, "name": "A", "file": "scenes/a.json"},
                                  {"index": 1, "name": "B", "file": "scenes/b.json"},
                                  {"index": 2, "name": "C", "file": "scenes/missing.json"}])");
    content.set("scenes/a.json", R"({"objects": [{"prefab": "used", "name": "U1"}, {"prefab": "used", "name": "U2"},
                                                 {"name": "X", "components": [{"type": "Nope"}]}]})");
    content.set("scenes/b.json", R"({"objects": []})");
    content.set("prefabs/used.json",
                R"({"name": "Used", "components": [{"type": "Wheel", "fields": {"radius": "big"}}]})");
    // No scene uses this prefab, so its dangling reference is found only if prefabs are checked on
    // their own as well.
    content.set("prefabs/unused.json",
                R"({"name": "Unused", "components": [{"type": "Brakes", "fields": {"BLWC": {"ref": "Gone"}}}]})");
    std::vector<LoadError> errors;
    EXPECT_FALSE(validateAll(engine, content, errors));
    // Counts matches instead of answering yes or no, so a fault reported twice fails the checks
    // for 1 below.
    auto has = [&](LoadCode code, const std::string& file, const std::string& object) {
        int n = 0;
        for (const LoadError& e : errors) n += e.code == code && e.file == file && e.object == object;
        return n;
    };
    EXPECT_EQ(has(LoadCode::DuplicateBuildIndex, "build.json", ""), 1) << allText(errors);
    EXPECT_EQ(has(LoadCode::UnknownScene, "build.json", ""), 1) << allText(errors);  // no index 0
    EXPECT_EQ(has(LoadCode::MissingFile, "scenes/missing.json", ""), 1) << allText(errors);
    EXPECT_EQ(has(LoadCode::UnknownType, "scenes/a.json", "X"), 1) << allText(errors);
    // The used prefab's fault shows under each instance and once on its own.
    EXPECT_EQ(has(LoadCode::WrongValueType, "prefabs/used.json", "U1"), 1) << allText(errors);
    EXPECT_EQ(has(LoadCode::WrongValueType, "prefabs/used.json", "U2"), 1) << allText(errors);
    EXPECT_EQ(has(LoadCode::WrongValueType, "prefabs/used.json", "Used"), 1) << allText(errors);
    EXPECT_EQ(has(LoadCode::DanglingReference, "prefabs/unused.json", "Unused"), 1) << allText(errors);
    // The eight checks above account for one error each, so a total of 8 rules out any fault not
    // listed.
    EXPECT_EQ(errors.size(), 8u) << allText(errors);
}

// Files of a folder, counting how often each is read.
class CountingContent : public ContentSource {
public:
    explicit CountingContent(std::string root) : files_(std::move(root)) {}
    std::optional<std::string> read(std::string_view path) const override {
        // Counted before the file is opened, so an attempt to read a missing file counts too.
        ++reads_[std::string(path)];
        return files_.read(path);
    }
    std::vector<std::string> list(std::string_view folder, std::string_view suffix) const override {
        return files_.list(folder, suffix);
    }
    int reads(const std::string& path) const {
        // Uses find because operator[] would insert an entry and cannot be called in a const
        // method; a path never read gives 0.
        auto it = reads_.find(path);
        return it == reads_.end() ? 0 : it->second;
    }

private:
    DirectoryContent files_;
    // Mutable because read is const in the ContentSource interface but still has to update the
    // counts.
    mutable std::map<std::string, int> reads_;
};

// The engine's loader is kept for the run: a prefab is read once however many instances and
// loads use it, while scene files are read at each load.
TEST_F(EngineLoadTest, APrefabFileIsReadOnceForTheRun) {
    // This pointer shares ownership with the loader, so the counts can still be read after the
    // loads.
    auto content = std::make_shared<CountingContent>(dataDir() + "/game");
    ASSERT_TRUE(installSceneLoader(engine, content).ok());
    // Field is loaded twice with Home in between, so its scene file is read 2 times while the lamp
    // prefab stays at 1.
    for (int index : {1, 0, 1}) ASSERT_TRUE(engine.loadSceneNow(*engine.sceneEntry(index)).ok());
    EXPECT_EQ(content->reads("prefabs/lamp.json"), 1);
    EXPECT_EQ(content->reads("scenes/field.json"), 2);
    Scene& field = *engine.scene();
    EXPECT_FALSE(field.findPath("Lamp2/Bulb")->activeSelf()) << "each load still applies its own overrides";
    EXPECT_TRUE(field.findPath("Lamp1/Bulb")->activeSelf());
}

}  // namespace
}  // namespace tv::test
