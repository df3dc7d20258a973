/*
 * Checks that choosing a tractor leaves just that model's two objects visible, its body and its
 * front joint. SetUp wires all 36 objects, the tests press handlers by name or call select
 * directly, and the visible names are compared with the model table's row. The table's order ties
 * everything together: fields come in pairs by row, and each handler carries its row number.
 */
#include <gtest/gtest.h>

#include <set>

#include "WiredFixture.h"
#include "platform/core/Log.h"
#include "tractors/ModelTable.h"
#include "tractors/TractorSelection.h"

using namespace tv;
using namespace tv::test;

namespace {

class TractorSelectionTest : public WiredTest {
protected:
    TractorSelection* sel = nullptr;
    std::map<std::string, GameObject*> objects;
    void SetUp() override {
        sel = add<TractorSelection>(scene->createObject("SelectionPanel"), "TractorSelection");
        ASSERT_NE(sel, nullptr);
        objects = wire(*sel);
        // Two objects for each of 18 models; fewer would mean a field was not wired.
        ASSERT_EQ(objects.size(), 36u);
    }
    // The names of model k's two objects, as the scene knows them.
    static std::vector<std::string> namesOf(int k) {
        return {std::string(kModelTable[size_t(k)].modelObject), std::string(kModelTable[size_t(k)].frontJoint)};
    }
};

}  // namespace

TEST_F(TractorSelectionTest, FieldsAndHandlersFollowTheTable) {
    const auto& fields = sel->type()->fields;
    ASSERT_EQ(fields.size(), 36u);
    EXPECT_EQ(fields[0].name, "swaraja744");
    EXPECT_EQ(fields[1].name, "swaraja744joint");
    EXPECT_EQ(fields[2].name, "Dutzfarh45");
    EXPECT_EQ(fields[3].name, "Dutzfarh45frontjoint");
    EXPECT_EQ(fields[35].name, "echer557frontjoint");
    const auto& handlers = sel->type()->handlers;
    ASSERT_EQ(handlers.size(), 18u);
    EXPECT_EQ(handlers[0].name, "swaraja744pressed");
    EXPECT_EQ(handlers[2].name, "Jondare5045pressed");
    EXPECT_EQ(handlers[17].name, "echer557pressed");
    // Handlers take no argument from the scene: each carries its own model.
    for (size_t k = 0; k < handlers.size(); ++k) {
        EXPECT_EQ(handlers[k].arg, ArgKind::None);
        EXPECT_EQ(handlers[k].fixedIndex, int(k));
    }
}

TEST_F(TractorSelectionTest, EachHandlerShowsExactlyItsModel) {
    for (int k = 0; k < kModelCount; ++k) {
        SCOPED_TRACE(kModelTable[size_t(k)].handler);
        // Starting with all 36 shown makes the handler hide 34 of them; from an all-hidden start a
        // missing hide would go unnoticed.
        setAll(objects, true);  // a scene that starts with several models visible
        call(*sel, kModelTable[size_t(k)].handler);
        // Two shown in total, together with both of the model's names being active, rules out
        // anything else.
        EXPECT_EQ(shownNames(objects).size(), 2u);
        for (const std::string& n : namesOf(k)) EXPECT_TRUE(objects[n]->activeSelf()) << n;
    }
}

TEST_F(TractorSelectionTest, SameModelAgainAndTwoInARow) {
    struct Case {
        std::vector<const char*> presses;
        int visible;
    };
    // The number is the table row expected to remain after the last press, counted from 0.
    const Case cases[] = {
        {{"Mahindra475pressed", "Mahindra475pressed"}, 4},
        {{"swaraja744pressed", "Farmtrack60pressed"}, 15},
        {{"echer557pressed", "Dutzfarh45pressed", "echer557pressed"}, 17},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.presses.back());
        // Reset once per row and not between presses, so hiding the previous model is left to the
        // next handler.
        setAll(objects, false);
        for (const char* h : cs.presses) call(*sel, h);
        auto shown = shownNames(objects);
        auto want = namesOf(cs.visible);
        // shownNames follows the map's alphabetical order, so the expected pair has to be sorted
        // to compare equal.
        std::sort(want.begin(), want.end());
        EXPECT_EQ(shown, want);
    }
}

TEST_F(TractorSelectionTest, IndexPastTheTableKeepsTheTractorAndLogsOnce) {
    call(*sel, "htm5911pressed");
    auto before = shownNames(objects);
    LogCapture logs;
    // kModelCount is the first index past the end and -1 the first before the start; each refused
    // call logs one line, which makes two.
    sel->select(kModelCount);
    sel->select(-1);
    EXPECT_EQ(shownNames(objects), before);
    EXPECT_EQ(logs.lines(), 2);
}
