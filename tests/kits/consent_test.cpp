/*
 * Walks the consent service through its cycle of update, form load and form show, with the
 * engine's clock standing in for network and player. Each request answers through a callback on a
 * later frame, and the status changes along with that answer, not when the request is made. A form
 * loads only after a successful update that requires consent, shows once, and must leave the
 * screen before another can show. Settings choose the delays, errors and the player's choice; the
 * remaining tests cover how they are parsed and what happens to requests still open when the
 * engine goes.
 */
#include "kits/consent/consent.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "support/engine_fixture.h"
#include "support/frames.h"

namespace consent = kits::consent;
using consent::ConsentStatus;
using consent::FormChoice;

namespace {

using testing_support::kFrame;

// What one call answered.
struct Answered {
    // A count instead of a flag, so that a callback run twice shows up as well as one that never
    // ran.
    int calls = 0;
    std::optional<consent::ConsentError> error;
    // Stays null when the load failed; the error is set instead.
    std::shared_ptr<consent::ConsentForm> form;
};

// The helpers below start a request and return its record at once, still empty. The callback fills
// it in later, so a test has to step the engine before reading it.
class ConsentServiceTest : public testing_support::EngineTest {
  protected:
    consent::ConsentService& service() { return consent::ConsentService::current(); }

    template <class F>
    bool run_until(F done, double seconds) {
        return testing_support::run_until(engine_, done, seconds);
    }

    // The callback holds its own share of the record, so a caller may ignore the returned pointer
    // and a late answer still has somewhere to write.
    std::shared_ptr<Answered> update(consent::RequestParameters p = {}) {
        auto a = std::make_shared<Answered>();
        service().update(p, [a](std::optional<consent::ConsentError> e) {
            ++a->calls;
            a->error = std::move(e);
        });
        return a;
    }
    std::shared_ptr<Answered> load_form() {
        auto a = std::make_shared<Answered>();
        service().load_form(
            [a](std::shared_ptr<consent::ConsentForm> f, std::optional<consent::ConsentError> e) {
                ++a->calls;
                a->form = std::move(f);
                a->error = std::move(e);
            });
        return a;
    }
    std::shared_ptr<Answered> show(consent::ConsentForm& form) {
        auto a = std::make_shared<Answered>();
        form.show([a](std::optional<consent::ConsentError> e) {
            ++a->calls;
            a->error = std::move(e);
        });
        return a;
    }
    // Runs an update and a form load to their answers; returns the load's answer.
    std::shared_ptr<Answered> updated_and_loaded() {
        auto u = update();
        // EXPECT is used because the ASSERT macros return without a value, which a function with a
        // result does not allow. After a timeout the helper carries on, and the caller has to
        // check the record.
        EXPECT_TRUE(run_until([&] { return u->calls > 0; }, 2));
        auto l = load_form();
        EXPECT_TRUE(run_until([&] { return l->calls > 0; }, 2));
        return l;
    }
};

TEST_F(ConsentServiceTest, RequiredThenObtainedOnceTheFormIsShown) {
    EXPECT_EQ(service().status(), ConsentStatus::Unknown);
    auto u = update();
    EXPECT_EQ(u->calls, 0) << "never inside the call";
    // The default update delay is 0.5 s: 0.4 s is still too early, and the 0.2 s allowed further
    // down carries the clock past it.
    engine_.run_seconds(0.4);
    EXPECT_EQ(u->calls, 0);
    EXPECT_EQ(service().status(), ConsentStatus::Unknown) << "the status changes with its callback";
    ASSERT_TRUE(run_until([&] { return u->calls > 0; }, 0.2));
    EXPECT_FALSE(u->error);
    EXPECT_EQ(service().status(), ConsentStatus::Required);
    EXPECT_TRUE(service().is_form_available());

    auto l = load_form();
    EXPECT_EQ(l->calls, 0);
    ASSERT_TRUE(run_until([&] { return l->calls > 0; }, 1));
    ASSERT_TRUE(l->form);
    EXPECT_FALSE(l->error);

    auto s = show(*l->form);
    EXPECT_TRUE(service().form_on_screen());
    engine_.run_seconds(1.9);
    EXPECT_EQ(s->calls, 0) << "the player spends 2 s on the form";
    EXPECT_EQ(service().status(), ConsentStatus::Required);
    ASSERT_TRUE(run_until([&] { return s->calls > 0; }, 0.2));
    EXPECT_FALSE(s->error);
    EXPECT_EQ(service().status(), ConsentStatus::Obtained);
    EXPECT_FALSE(service().form_on_screen());

    // The facade loads again after the dismissal; the form still loads, and a new update keeps Obtained.
    auto again = load_form();
    auto u2 = update();
    // The load and the update were started together, so one run of 0.6 s covers both.
    engine_.run_seconds(0.6);
    EXPECT_TRUE(again->form);
    EXPECT_FALSE(u2->error);
    EXPECT_EQ(service().status(), ConsentStatus::Obtained);
    EXPECT_EQ(service().update_calls(), 2);
    // Two loads but a single show: loading a form again does not count as showing it.
    EXPECT_EQ(service().form_load_calls(), 2);
    EXPECT_EQ(service().form_show_calls(), 1);
}

TEST_F(ConsentServiceTest, DismissedWithoutChoiceStaysRequired) {
    // The form closes by itself after its usual time, but without a choice, so the callback
    // reports no error and consent is still required.
    service().edit_settings().form_choice = FormChoice::Dismiss;
    auto l = updated_and_loaded();
    ASSERT_TRUE(l->form);
    auto s = show(*l->form);
    engine_.run_seconds(2.2);
    EXPECT_EQ(s->calls, 1);
    EXPECT_FALSE(s->error);
    EXPECT_EQ(service().status(), ConsentStatus::Required);
}

TEST_F(ConsentServiceTest, HeldFormWaitsForThePlayer) {
    service().edit_settings().form_choice = FormChoice::Hold;
    auto l = updated_and_loaded();
    ASSERT_TRUE(l->form);
    auto s = show(*l->form);
    // Far beyond the 2 s a form normally stays up, which shows that a held form has no time limit.
    engine_.run_seconds(30);
    ASSERT_TRUE(service().form_on_screen());
    EXPECT_EQ(s->calls, 0);
    // Hold is not a way to close a form, so the call is refused and the form stays on screen for
    // the next line.
    EXPECT_FALSE(service().finish_form(FormChoice::Hold));
    EXPECT_TRUE(service().finish_form(FormChoice::Consent));
    EXPECT_EQ(s->calls, 0) << "posted, not run inside the call";
    engine_.step(kFrame);
    EXPECT_EQ(s->calls, 1);
    EXPECT_EQ(service().status(), ConsentStatus::Obtained);
    // Nothing is on screen any more, so there is no form to finish and the call returns false.
    EXPECT_FALSE(service().finish_form(FormChoice::Consent));
}

TEST_F(ConsentServiceTest, NotRequiredMeansNoFormToLoad) {
    service().edit_settings().required = false;
    auto u = update();
    engine_.run_seconds(0.6);
    EXPECT_EQ(u->calls, 1);
    EXPECT_EQ(service().status(), ConsentStatus::NotRequired);
    EXPECT_FALSE(service().is_form_available());
    auto l = load_form();
    engine_.run_seconds(0.6);
    EXPECT_FALSE(l->form);
    ASSERT_TRUE(l->error);
    EXPECT_EQ(l->error->code, consent::error_code::kNoFormAvailable);

    // Required region, but the kit has no form to offer.
    service().edit_settings().required = true;
    // Status and form are separate: the next update still answers Required, while
    // is_form_available turns false.
    service().edit_settings().form_available = false;
    update();
    engine_.run_seconds(0.6);
    EXPECT_EQ(service().status(), ConsentStatus::Required);
    EXPECT_FALSE(service().is_form_available());
}

TEST_F(ConsentServiceTest, UpdateLoadAndShowErrorsReachTheirCallbacks) {
    // Update error: the status stays as it was and no form can load.
    service().edit_settings().update_error = "Network unreachable";
    auto u = update();
    engine_.run_seconds(0.6);
    ASSERT_TRUE(u->error);
    EXPECT_EQ(u->error->message, "Network unreachable");
    // The text joins code, message and domain in this fixed order.
    EXPECT_EQ(u->error->to_string(), "Code: 1, Message: Network unreachable, Domain: kits.consent");
    EXPECT_EQ(service().status(), ConsentStatus::Unknown);
    auto l = load_form();
    engine_.run_seconds(0.6);
    ASSERT_TRUE(l->error);
    // A failed update does not count as an update, so the load is refused with the same code as if
    // none had been made.
    EXPECT_EQ(l->error->code, consent::error_code::kNotUpdated);

    // Load error.
    service().edit_settings().update_error.clear();
    service().edit_settings().form_load_error = "form broke";
    // The update error had to be cleared first: this helper needs its update to succeed before the
    // load can reach its own error.
    auto bad_load = updated_and_loaded();
    EXPECT_FALSE(bad_load->form);
    ASSERT_TRUE(bad_load->error);
    EXPECT_EQ(bad_load->error->code, consent::error_code::kLoadFailed);
    EXPECT_EQ(bad_load->error->message, "form broke");

    // Show error: answered on a later frame, the form stays unused and the status unchanged.
    service().edit_settings().form_load_error.clear();
    service().edit_settings().form_show_error = "cannot present";
    // The update made by the helper above still holds, so a load alone is enough here.
    auto ok = load_form();
    ASSERT_TRUE(run_until([&] { return ok->calls > 0; }, 1));
    ASSERT_TRUE(ok->form);
    auto s = show(*ok->form);
    EXPECT_EQ(s->calls, 0);
    engine_.step(kFrame);
    ASSERT_TRUE(s->error);
    EXPECT_EQ(s->error->code, consent::error_code::kShowFailed);
    // A failed show does not use up the form.
    EXPECT_FALSE(ok->form->used());
    EXPECT_EQ(service().status(), ConsentStatus::Required);
}

TEST_F(ConsentServiceTest, FormsShowOnceAndOneAtATime) {
    service().edit_settings().form_choice = FormChoice::Hold;
    auto first = updated_and_loaded();
    // Both forms are loaded before either is shown, so the refusal below comes from the show and
    // not from the load.
    auto second = load_form();
    ASSERT_TRUE(run_until([&] { return second->calls > 0; }, 1));
    ASSERT_TRUE(first->form && second->form);
    auto a = show(*first->form);
    auto b = show(*second->form);
    // The first form is held on screen, so only the second show gets an answer in this frame.
    engine_.step(kFrame);
    ASSERT_TRUE(b->error);
    EXPECT_EQ(b->error->code, consent::error_code::kAnotherShowing);
    service().finish_form(FormChoice::Dismiss);
    engine_.step(kFrame);
    // The form was dismissed without a choice, yet it still counts as used and cannot be shown
    // again.
    auto again = show(*first->form);
    engine_.step(kFrame);
    ASSERT_TRUE(again->error);
    EXPECT_EQ(again->error->code, consent::error_code::kAlreadyUsed);
}

TEST_F(ConsentServiceTest, ResetForgetsTheConsent) {
    auto l = updated_and_loaded();
    show(*l->form);
    engine_.run_seconds(2.2);
    ASSERT_EQ(service().status(), ConsentStatus::Obtained);
    // Reset drops the result of the update along with the consent, so loading a form fails until
    // update has run again.
    service().reset();
    EXPECT_EQ(service().status(), ConsentStatus::Unknown);
    EXPECT_FALSE(service().is_form_available());
    EXPECT_EQ(service().reset_calls(), 1);
    auto after = load_form();
    engine_.run_seconds(0.6);
    ASSERT_TRUE(after->error);
    EXPECT_EQ(after->error->code, consent::error_code::kNotUpdated);
    update();
    engine_.run_seconds(0.6);
    EXPECT_EQ(service().status(), ConsentStatus::Required) << "asked again after the reset";
}

TEST_F(ConsentServiceTest, DebugGeographyAppliesOnlyToListedTestDevices) {
    struct Case {
        bool region_requires;
        consent::DebugGeography geography;
        bool device_listed;
        ConsentStatus expected;
    };
    using G = consent::DebugGeography;
    // Rows one and three differ only in whether the device is listed: with the region not
    // requiring consent, Eea gives Required on a listed device and NotRequired on another.
    // Disabled leaves the region's own answer even for a listed device.
    const std::vector<Case> cases = {
        {false, G::Eea, true, ConsentStatus::Required},
        {true, G::NotEea, true, ConsentStatus::NotRequired},
        {false, G::Eea, false, ConsentStatus::NotRequired},
        {true, G::NotEea, false, ConsentStatus::Required},
        {false, G::Disabled, true, ConsentStatus::NotRequired},
        {true, G::Disabled, true, ConsentStatus::Required},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&c - cases.data()));
        // The service lives through all the rows, so the status left by the previous one has to be
        // cleared first.
        service().reset();
        service().edit_settings().required = c.region_requires;
        service().edit_settings().device_hashed_id = "0123456789ABCDEF0123456789ABCDEF";
        consent::RequestParameters p;
        p.debug_settings.geography = c.geography;
        // The list always holds some other device, so a row passes only if the id itself is
        // compared, not just whether the list is empty.
        p.debug_settings.test_device_hashed_ids = {"FFFF0000FFFF0000FFFF0000FFFF0000FFFF0000"};
        if (c.device_listed)
            p.debug_settings.test_device_hashed_ids.push_back("0123456789ABCDEF0123456789ABCDEF");
        p.tag_for_under_age_of_consent = true;
        update(p);
        engine_.run_seconds(0.6);
        EXPECT_EQ(service().status(), c.expected);
        // Checked with ASSERT because the lines below dereference it.
        ASSERT_TRUE(service().last_parameters());
        EXPECT_EQ(service().last_parameters()->debug_settings.test_device_hashed_ids,
                  p.debug_settings.test_device_hashed_ids);
        EXPECT_TRUE(service().last_parameters()->tag_for_under_age_of_consent);
    }
}

TEST_F(ConsentServiceTest, StatusNamesAreTheKitsSpelling) {
    EXPECT_EQ(consent::status_name(ConsentStatus::Unknown), "Unknown");
    EXPECT_EQ(consent::status_name(ConsentStatus::NotRequired), "NotRequired");
    EXPECT_EQ(consent::status_name(ConsentStatus::Required), "Required");
    EXPECT_EQ(consent::status_name(ConsentStatus::Obtained), "Obtained");
}

// --- Settings -------------------------------------------------------------------------------------------

TEST(ConsentSettings, GoodKeysApplyAndBadLinesAreWarned) {
    // Cleared once for the two good parses that follow, so the zero count below covers the empty
    // text as well as the full one.
    engine::console::clear();
    const consent::Settings d = consent::parse_settings("");
    EXPECT_TRUE(d.required);
    EXPECT_EQ(d.initial_status, ConsentStatus::Unknown);
    EXPECT_TRUE(d.form_available);
    EXPECT_DOUBLE_EQ(d.update_delay, 0.5);
    EXPECT_EQ(d.form_choice, FormChoice::Consent);
    EXPECT_TRUE(d.update_error.empty());

    const consent::Settings s = consent::parse_settings(
        "# consent for play\n"
        "required = no\n"
        "initial_status = obtained\n"
        "form_available = false\n"
        "device_hashed_id = ABC123\n"
        "update_delay = 1.5\n"
        "update_error = offline\n"
        "form_load_delay = 0\n"
        "form_load_error = broken\n"
        "form_show_duration = 4\n"
        "form_show_error = nope\n"
        "form_choice = dismiss\n");
    EXPECT_EQ(engine::console::count(engine::console::Level::Warning), 0u);
    EXPECT_FALSE(s.required);
    EXPECT_EQ(s.initial_status, ConsentStatus::Obtained);
    EXPECT_FALSE(s.form_available);
    EXPECT_EQ(s.device_hashed_id, "ABC123");
    EXPECT_DOUBLE_EQ(s.update_delay, 1.5);
    EXPECT_EQ(s.update_error, "offline");
    EXPECT_DOUBLE_EQ(s.form_load_delay, 0);
    EXPECT_EQ(s.form_load_error, "broken");
    EXPECT_DOUBLE_EQ(s.form_show_duration, 4);
    EXPECT_EQ(s.form_show_error, "nope");
    EXPECT_EQ(s.form_choice, FormChoice::Dismiss);

    // Five lines, each wrong in its own way: no equals sign, an unknown key, a negative delay, and
    // unknown names for the status and the choice.
    const consent::Settings bad = consent::parse_settings(
        "required\n"
        "region = eea\n"
        "update_delay = -2\n"
        "initial_status = maybe\n"
        "form_choice = later\n",
        "c.txt");
    const auto lines = engine::console::lines();
    ASSERT_EQ(lines.size(), 5u);
    // Warnings come in the order of the lines, so entry 0 must start with "c.txt:1: " and entry 4
    // with "c.txt:5: ".
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].level, engine::console::Level::Warning);
        EXPECT_EQ(lines[i].text.rfind("c.txt:" + std::to_string(i + 1) + ": ", 0), 0u) << lines[i].text;
    }
    EXPECT_NE(lines[1].text.find("unknown key \"region\""), std::string::npos);
    // A rejected line leaves its setting at the default; here the key without a value does not
    // turn required off.
    EXPECT_TRUE(bad.required);
    EXPECT_DOUBLE_EQ(bad.update_delay, 0.5);
    EXPECT_EQ(bad.initial_status, ConsentStatus::Unknown);
    EXPECT_EQ(bad.form_choice, FormChoice::Consent);
    engine::console::clear();
}

TEST(ConsentSettings, ServiceStartsFromTheFileOrDefaults) {
    engine::console::clear();
    const auto dir =
        std::filesystem::temp_directory_path() / ("consent-settings-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        engine::Engine e({.data_dir = dir});
        EXPECT_EQ(consent::ConsentService::current().status(), ConsentStatus::Unknown);
        EXPECT_TRUE(consent::ConsentService::current().settings().required);
    }
    {
        // The file is written and closed before the engine is built, because the service takes its
        // starting status from it without any update call.
        std::ofstream(dir / "consent-settings.txt") << "initial_status = obtained\nrequired = false\n";
        engine::Engine e({.data_dir = dir});
        EXPECT_EQ(consent::ConsentService::current().status(), ConsentStatus::Obtained);
        EXPECT_FALSE(consent::ConsentService::current().settings().required);
    }
    // Covers both engines: a missing settings file is normal and gives no warning.
    EXPECT_EQ(engine::console::count(engine::console::Level::Warning), 0u);
    std::filesystem::remove_all(dir);
}

TEST(ConsentServiceLifetime, PendingWorkIsDroppedWhenTheEngineGoesAway) {
    engine::console::clear();
    // Does two jobs: its value counts the answers delivered, and its use count shows how many
    // callbacks still hold a copy.
    auto token = std::make_shared<int>(0);
    // Declared outside the engine's scope so that the form outlives the service that made it.
    std::shared_ptr<consent::ConsentForm> kept;
    {
        engine::Engine e;
        auto& s = consent::ConsentService::current();
        s.edit_settings().form_load_delay = 0;
        s.update({}, [token](auto) { ++*token; });
        e.run_seconds(0.6);
        ASSERT_EQ(*token, 1);
        s.load_form([&kept](auto form, auto) { kept = form; });
        e.run_frames(2);
        ASSERT_TRUE(kept);
        // This show and the two requests after it are all unanswered when the scope ends and the
        // engine is destroyed.
        kept->show([token](auto) { ++*token; });
        s.update({}, [token](auto) { ++*token; });
        s.load_form([token](auto, auto) { ++*token; });
    }
    EXPECT_EQ(*token, 1) << "nothing more was delivered";
    kept->show([token](auto) { ++*token; });  // the service is gone: ignored
    // Only the test's own pointer is left, so the dropped requests and the ignored show kept no
    // callback alive.
    EXPECT_EQ(token.use_count(), 1) << "every callback was released";
}

}  // namespace
