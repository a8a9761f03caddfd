/*
 * Checks which source plays which clip by reading the audio service's log of plays, together with
 * the state of the sources. make_service builds the objects and fills the manager, and the next
 * engine step starts it, so a service has to be stepped before it counts as the live instance. The
 * first one started keeps that place across scene loads, and a later one destroys its own object.
 * The radio's counter is the state carried from call to call: it picks the next track, while the
 * other music operations leave it alone.
 */
#include "game/core/sound_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/media/audio.h"
#include "support/engine_fixture.h"

using engine::AudioPlay;
using engine::AudioService;
using engine::AudioSource;
using engine::make_clip;
using engine::Ref;
using engine::SceneObject;

namespace {

// One audio service as a scene authors it: the component on a root object, music and effects sources on
// two children, and its clips.
struct Service {
    // References rather than pointers, because tests look at them after the objects are destroyed
    // and expect them to read as empty.
    Ref<SceneObject> root;
    Ref<SoundManager> manager;
    Ref<AudioSource> music;
    Ref<AudioSource> effects;
};

Service make_service(const std::vector<std::string>& tracks) {
    Service s;
    SceneObject& root = engine::create_object("SoundManager");
    SceneObject& music = engine::create_object("Music");
    // Both sources hang under the root, so removing the root takes them along.
    music.transform().set_parent(&root.transform());
    SceneObject& effects = engine::create_object("Effects");
    effects.transform().set_parent(&root.transform());
    s.root = root.ref();
    s.music = music.add_component<AudioSource>();
    // Music gets 0.8 and effects 0.5, so the volume logged with a play also tells which source's
    // setting was used.
    s.music->set_volume(0.8f);
    s.effects = effects.add_component<AudioSource>();
    s.effects->set_volume(0.5f);
    SoundManager& m = root.add_component<SoundManager>();
    s.manager = m;
    m.musicsaudio = s.music;
    m.soundaudio = s.effects;
    m.buttonSound = make_clip("Click", 0.2);
    m.mainmenuSound = make_clip("MenuTheme", 60);
    m.completedSound = make_clip("Completed", 3);
    // The order of the names is the track index the operations use. Sixty seconds is longer than
    // any test runs, so no track ends by itself.
    for (const std::string& t : tracks) m.gameplaySound.push_back(make_clip(t, 60));
    return s;
}

class SoundManagerTest : public testing_support::EngineTest {
  protected:
    const std::deque<AudioPlay>& plays() { return engine_.service<AudioService>().plays(); }
    // Clip names of the plays logged so far on `object`, one-shots included.
    std::vector<std::string> played_on(const std::string& object) {
        std::vector<std::string> out;
        // Matches by object name, not by service. A second service with the same child names would
        // show up in the list too, so an exact match also proves that the copy played nothing.
        for (const AudioPlay& p : plays())
            if (p.object == object) out.push_back(p.clip);
        return out;
    }
    // A service started as the live instance.
    Service started(const std::vector<std::string>& tracks) {
        Service s = make_service(tracks);
        engine_.step(1.0 / 60);
        return s;
    }
};

TEST_F(SoundManagerTest, EachOperationSetsItsSourceAndPlays) {
    struct Case {
        const char* what;
        void (SoundManager::*op)();
        const char* object;
        const char* clip;
        bool one_shot;
        float volume;  // the source's scene volume: the stored volumes are never applied
    };
    // The rows run in order on one service. The radio row expects track 0 because no row before it
    // moves the counter.
    const std::vector<Case> cases = {
        {"menu music", &SoundManager::Main_MenuMusic, "Music", "MenuTheme", false, 0.8f},
        {"selection music is track 0", &SoundManager::SelectionSceneSound, "Music", "Track0", false, 0.8f},
        {"gameplay music is track 1", &SoundManager::ByDefaultGameplaySound, "Music", "Track1", false, 0.8f},
        {"first radio press is track 0", &SoundManager::ChangeGameplaySound, "Music", "Track0", false, 0.8f},
        {"completion sound", &SoundManager::CompletedSound_Play, "Effects", "Completed", false, 0.5f},
        {"click", &SoundManager::Button_ClickSound, "Effects", "Click", true, 0.5f},
    };
    Service s = started({"Track0", "Track1", "Track2"});
    // Both differ from the scene volumes of 0.8 and 0.5, so applying either one would show in the
    // logged volume.
    s.manager->soundaudio_vol = 0.1f;
    s.manager->musicaudio_vol = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine_.service<AudioService>().clear_log();
        // The completion row leaves its clip on this source. Emptying it lets the click row tell a
        // one-shot from a play that sets the clip.
        s.effects->stop();
        s.effects->set_clip(nullptr);
        (s.manager.checked().*c.op)();
        ASSERT_EQ(plays().size(), 1u);
        const AudioPlay& p = plays().back();
        EXPECT_EQ(p.object, c.object);
        EXPECT_EQ(p.clip, c.clip);
        EXPECT_EQ(p.one_shot, c.one_shot);
        EXPECT_FLOAT_EQ(p.volume, c.volume);
        // One side is made a std::string so that the text is compared and not two character
        // pointers.
        AudioSource& source = c.object == std::string("Music") ? *s.music : *s.effects;
        if (c.one_shot) {
            EXPECT_EQ(source.clip(), nullptr) << "a one-shot leaves the source's clip alone";
        } else {
            ASSERT_NE(source.clip(), nullptr);
            EXPECT_EQ(source.clip()->name, c.clip);
            EXPECT_TRUE(source.is_playing());
        }
    }
    EXPECT_TRUE(errors().empty());
}

// The first press plays track 0 even after the default gameplay music; the wrap plays track 0 and leaves
// the counter there, so track 0 comes twice.
TEST_F(SoundManagerTest, RadioStepsThroughThePlaylistAndWrapsOntoTrackZero) {
    Service s = started({"Track0", "Track1", "Track2"});
    s.manager->ByDefaultGameplaySound();
    // Drops the default music's Track1, so the list below holds radio presses alone.
    engine_.service<AudioService>().clear_log();
    std::vector<int> counters;
    for (int press = 0; press < 7; ++press) {
        s.manager->ChangeGameplaySound();
        counters.push_back(s.manager->counter);
        EXPECT_TRUE(s.music->is_playing());
    }
    // With three tracks the counter goes 0, 1, 2 and then 3. The fourth press finds 3, plays track
    // 0 and sets the counter to 0, and the fifth plays track 0 again and moves it to 1.
    EXPECT_EQ(played_on("Music"), (std::vector<std::string>{"Track0", "Track1", "Track2", "Track0", "Track0",
                                                            "Track1", "Track2"}));
    EXPECT_EQ(counters, (std::vector<int>{1, 2, 3, 0, 1, 2, 3}));
}

TEST_F(SoundManagerTest, GameplayMusicRestartsAndLeavesTheRadioWhereItWas) {
    Service s = started({"Track0", "Track1", "Track2"});
    s.manager->ChangeGameplaySound();
    s.manager->ByDefaultGameplaySound();
    engine_.run_seconds(2.0);
    // Proves that the track really advanced; without this, the zero after the restart would say
    // nothing.
    ASSERT_GT(s.music->playback_time(), 1.5);
    s.manager->ByDefaultGameplaySound();
    EXPECT_DOUBLE_EQ(s.music->playback_time(), 0.0);
    EXPECT_EQ(played_on("Music"), (std::vector<std::string>{"Track0", "Track1", "Track1"}));
    EXPECT_EQ(s.manager->counter, 1);
}

TEST_F(SoundManagerTest, ClickCutsACompletionSoundStillPlaying) {
    Service s = started({"Track0", "Track1"});
    s.manager->CompletedSound_Play();
    // One second into a three second clip, so the completion sound cannot have ended by itself.
    engine_.run_seconds(1.0);
    ASSERT_TRUE(s.effects->is_playing());
    s.manager->Button_ClickSound();
    // The click stops the source before it plays. The one-shot itself does not make the source
    // count as playing, and the old clip stays assigned.
    EXPECT_FALSE(s.effects->is_playing());
    EXPECT_EQ(s.effects->clip()->name, "Completed");
    EXPECT_EQ(played_on("Effects"), (std::vector<std::string>{"Completed", "Click"}));
    EXPECT_TRUE(plays().back().one_shot);
}

// A short playlist or a missing source ends the operation at that step with one error line: the music
// was already stopped by then.
TEST_F(SoundManagerTest, ShortPlaylistsAndMissingSourcesStopAtTheStep) {
    struct Case {
        const char* what;
        std::vector<std::string> tracks;
        std::function<void(SoundManager&)> act;
        bool fails;
        bool music_still_on;
        int counter_after;
    };
    const std::vector<Case> cases = {
        {"selection music with no tracks",
         {},
         [](SoundManager& m) { m.SelectionSceneSound(); },
         true,
         false,
         0},
        {"gameplay music with one track",
         {"Track0"},
         [](SoundManager& m) { m.ByDefaultGameplaySound(); },
         true,
         false,
         0},
        {"radio with no tracks", {}, [](SoundManager& m) { m.ChangeGameplaySound(); }, true, false, 0},
        {"radio counter past the playlist does nothing",
         {"Track0"},
         [](SoundManager& m) {
             // Only a counter equal to the track count wraps. With one track, 4 is beyond that, so
             // the press neither stops the music nor plays, and the counter stays at 4.
             m.counter = 4;
             m.ChangeGameplaySound();
         },
         false,
         true,
         4},
        {"missing music source",
         {"Track0", "Track1"},
         [](SoundManager& m) {
             // Clears the manager's reference and not the source, which plays on and is still
             // reachable through the test's own reference.
             m.musicsaudio.reset();
             m.Main_MenuMusic();
         },
         true,
         true,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::console::clear();
        Service s = started(c.tracks);
        // Gives each case music to interrupt, so the flag checked later shows whether the
        // operation got as far as stopping it.
        s.manager->Main_MenuMusic();
        engine_.service<AudioService>().clear_log();
        // Catches what the operation raises, logs it as one error line and returns false, so the
        // test can go on to check the state left behind.
        const bool ok = engine::Engine::guarded("sound", s.manager.get(), [&] { c.act(*s.manager); });
        EXPECT_EQ(ok, !c.fails);
        EXPECT_EQ(errors().size(), c.fails ? 1u : 0u);
        EXPECT_EQ(s.music->is_playing(), c.music_still_on);
        EXPECT_TRUE(plays().empty());
        EXPECT_EQ(s.manager->counter, c.counter_after);
        // The old service must be gone before the next case starts one; otherwise the new one
        // would be a later copy and remove itself.
        engine::destroy(*s.root);
        engine_.step(1.0 / 60);
    }
}

// The first service survives scene loads and keeps playing; the copy the next scene brings removes its
// whole object, sources and all, and the radio carries on from where it was.
TEST_F(SoundManagerTest, LaterCopyRemovesItsWholeObjectAndTheFirstPlaysOn) {
    // Filled by the scene builders below, which capture them by reference, so they are empty until
    // their scene has been opened.
    Service first, copy;
    engine_.register_scene("MainMenu", [&] { first = make_service({"Track0", "Track1", "Track2"}); });
    engine_.register_scene("SelectionScene", [&] {
        copy = make_service({"Other0", "Other1"});
        // An extra source on the root itself, so the copy has more to remove than its two
        // children.
        copy.root->add_component<AudioSource>(make_clip("Extra", 1));
    });
    // An empty scene between the two, so the first service has to survive a load with nothing
    // there to replace it.
    engine_.register_scene("Loading", [] {});
    ASSERT_TRUE(engine_.open_scene("MainMenu"));
    engine_.step(1.0 / 60);
    ASSERT_EQ(SoundManager::instance, first.manager);
    SoundManager::instance->ChangeGameplaySound();
    // The second press leaves the counter at 2. The menu music then hides that, and the press at
    // the end must play Track2.
    SoundManager::instance->ChangeGameplaySound();
    SoundManager::instance->Main_MenuMusic();

    ASSERT_TRUE(engine_.open_scene("Loading"));
    engine_.step(1.0 / 60);
    engine_.load_scene("SelectionScene");
    engine_.step(1.0 / 60);  // the load happens at the end of this frame
    ASSERT_TRUE(copy.root);
    engine_.step(1.0 / 60);  // the copy starts and removes itself

    EXPECT_EQ(SoundManager::instance, first.manager);
    ASSERT_TRUE(first.root);
    EXPECT_EQ(&first.root->scene(), &engine_.persistent_scene());
    EXPECT_FALSE(copy.root);
    EXPECT_FALSE(copy.manager);
    EXPECT_FALSE(copy.music);
    EXPECT_FALSE(copy.effects);
    int services = 0;
    // Adds one for every object that carries the component, so a copy surviving under any name
    // would raise the total.
    engine_.for_each_object([&](SceneObject& o) { services += o.get_component<SoundManager>() != nullptr; });
    EXPECT_EQ(services, 1);

    EXPECT_TRUE(first.music->is_playing());
    EXPECT_EQ(first.music->clip()->name, "MenuTheme");
    SoundManager::instance->ChangeGameplaySound();
    EXPECT_EQ(played_on("Music"), (std::vector<std::string>{"Track0", "Track1", "MenuTheme", "Track2"}));
    EXPECT_TRUE(errors().empty());
}

}  // namespace
