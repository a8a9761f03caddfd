#include "game/analytics/singleton.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/analytics/fb_analytics.h"
#include "support/engine_fixture.h"

using engine::SceneObject;

namespace probes {
// A single-instance component and two plain ones to share its object.
class Probe : public KestKit::Singleton<Probe> {};
class Neighbour : public engine::Component {};
// Asks for the probe from its own wake-up, before a probe added after it on the same object has woken.
class EarlyAsker : public engine::Component {
  public:
    void on_wake() override { asked = &Probe::Instance(); }
    Probe* asked = nullptr;
};
}  // namespace probes

using probes::EarlyAsker;
using probes::Neighbour;
using probes::Probe;

namespace {

class SingletonTest : public testing_support::EngineTest {
  protected:
    SingletonTest() {
        engine_.register_scene("First", [] {});
        engine_.register_scene("Second", [] {});
        engine_.register_scene("WithProbe", [] {
            SceneObject& o = engine::create_object("Carrier");
            o.add_component<Probe>();
            o.add_component<Neighbour>();
        });
        engine_.register_scene("EarlyLookup", [] {
            SceneObject& o = engine::create_object("Carrier");
            o.add_component<EarlyAsker>();
            o.add_component<Probe>();
        });
    }
    bool in_persistent_scene(const engine::Component& c) {
        return &c.object().scene() == &engine_.persistent_scene();
    }
};

TEST(SimpleTypeNameTest, DropsTheNamespace) {
    EXPECT_EQ(KestKit::simple_type_name<FbAnalytics>(), "FbAnalytics");
    EXPECT_EQ(KestKit::simple_type_name<Probe>(), "Probe");
    EXPECT_EQ(KestKit::simple_type_name<engine::Transform>(), "Transform");
}

TEST_F(SingletonTest, AskingWithNoneLoadedMakesANamedObjectThatSurvivesLoads) {
    ASSERT_TRUE(engine_.open_scene("First"));
    FbAnalytics& made = FbAnalytics::Instance();
    EXPECT_EQ(made.object().name(), "FbAnalytics");
    EXPECT_TRUE(in_persistent_scene(made));
    ASSERT_TRUE(engine_.open_scene("Second"));
    engine_.step(0.1);
    EXPECT_EQ(&FbAnalytics::Instance(), &made);
    EXPECT_FALSE(made.destroyed());
}

TEST_F(SingletonTest, ALaterCopyDestroysItsWholeObjectAndTheFirstStays) {
    ASSERT_TRUE(engine_.open_scene("WithProbe"));
    Probe& first = Probe::Instance();
    EXPECT_TRUE(in_persistent_scene(first));

    ASSERT_TRUE(engine_.open_scene("WithProbe"));
    engine_.step(0.1);
    EXPECT_EQ(&Probe::Instance(), &first);
    EXPECT_FALSE(first.destroyed());
    // The copy's object went with its neighbour; only the first carrier is left.
    int carriers = 0, neighbours = 0;
    engine_.for_each_object([&](SceneObject& o) {
        carriers += o.name() == "Carrier";
        neighbours += o.get_component<Neighbour>() != nullptr;
    });
    EXPECT_EQ(carriers, 1);
    EXPECT_EQ(neighbours, 1);
}

// The lookup took the probe into the slot before the probe woke: its wake-up keeps it, instead of
// destroying it and leaving the slot empty.
TEST_F(SingletonTest, AComponentTakenByALookupBeforeItWokeKeepsItself) {
    ASSERT_TRUE(engine_.open_scene("EarlyLookup"));
    auto* asker = engine_.find_object("Carrier")->get_component<EarlyAsker>();
    ASSERT_NE(asker, nullptr);
    Probe* taken = asker->asked;
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(&taken->object(), &asker->object());
    EXPECT_FALSE(taken->destroyed());
    EXPECT_TRUE(in_persistent_scene(*taken));

    ASSERT_TRUE(engine_.open_scene("First"));
    engine_.step(0.1);
    EXPECT_EQ(&Probe::Instance(), taken);
    EXPECT_FALSE(taken->destroyed());
}

TEST_F(SingletonTest, OnceTheRegisteredObjectIsDestroyedTheNextLookupMakesAnother) {
    ASSERT_TRUE(engine_.open_scene("First"));
    Probe& first = Probe::Instance();
    engine::destroy(first.object());
    Probe& second = Probe::Instance();
    EXPECT_NE(&second, &first);
    EXPECT_EQ(second.object().name(), "Probe");
    EXPECT_FALSE(second.destroyed());
}

}  // namespace
