/*
 * Supplies both sides of a comparison of Mission Mode console output: the lines expected of a
 * level, expanded from a string of step letters, and the lines the console holds, filtered to the
 * same texts. The texts in the expansion and in the filter must stay equal, or a line would show
 * up on one side only. Two further helpers read the level objects themselves, for coins taken and
 * hose meshes.
 */
#include "support/mission_levels.h"

#include <array>
#include <set>
#include <stdexcept>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "game/missions/level_10.h"
#include "game/missions/level_2.h"
#include "game/missions/level_3.h"
#include "game/missions/level_4.h"
#include "game/missions/level_5.h"
#include "game/missions/level_6.h"
#include "game/missions/level_7.h"
#include "game/missions/level_8.h"
#include "game/missions/level_9.h"

namespace testing_support {

namespace {

// One letter per step that writes: O opening cut-scene, C closing cut-scene, f/t/h change of control to
// the firefighter / truck / helicopter, p hose pose, and 1/2/3 the levels' own lines.
constexpr std::array<const char*, 10> kSteps = {
    "Oftfpppt",   // 1
    "Oftffp1",    // 2: two switches to the firefighter in a row
    "Ofpptfp2",   // 3
    "Otfpptfp3",  // 4
    "Otfpp3",     // 5
    "Otfp",       // 6
    "OtfphC",     // 7
    "Otfp2",      // 8
    "Oftfppt",    // 9
    "OftfpC2",    // 10
};

}  // namespace

// Index 5, "Otfp", gives six lines: "Cutscene Play", "Change Controller", "Truck", "Change
// Controller", "ThridPerson", "PickUp Pipe"; with the opening skipped, the first is left out. An
// index outside the table throws.
std::vector<std::string> mission_level_lines(int index, bool opening_skipped) {
    if (index < 0 || index >= static_cast<int>(kSteps.size())) throw std::out_of_range("no such level");
    std::vector<std::string> out;
    for (const char* c = kSteps[static_cast<std::size_t>(index)]; *c; ++c) {
        switch (*c) {
            case 'O':
                if (!opening_skipped) out.push_back("Cutscene Play");
                break;
            case 'C':
                out.push_back("Cutscene Play");
                break;
            case 'f':
                out.insert(out.end(), {"Change Controller", "ThridPerson"});
                break;
            case 't':
                out.insert(out.end(), {"Change Controller", "Truck"});
                break;
            case 'h':
                // Unlike the other two changes of control, this one has no second line naming the
                // role.
                out.push_back("Change Controller");
                break;
            case 'p':
                out.push_back("PickUp Pipe");
                break;
            case '1':
                // The three completion texts differ slightly and are compared exactly, so making
                // them alike would break the match.
                out.push_back("Level Complete");
                break;
            case '2':
                out.push_back("Level Completed");
                break;
            case '3':
                out.push_back("LevelCompleted");
                break;
            // An unknown letter adds nothing, so a typing slip in the table shows up as a missing
            // line.
            default:
                break;
        }
    }
    return out;
}

std::vector<std::string> framework_lines_written() {
    static const std::set<std::string> kFramework = {"Cutscene Play",   "Change Controller", "ThridPerson",
                                                     "Truck",           "PickUp Pipe",       "Level Complete",
                                                     "Level Completed", "LevelCompleted"};
    std::vector<std::string> out;
    // Takes whatever the console still holds, so lines from an earlier play count too unless it
    // was cleared in between.
    for (const auto& line : engine::console::lines())
        if (line.level == engine::console::Level::Info && kFramework.count(line.text))
            out.push_back(line.text);
    return out;
}

// Tests the coin's own switch rather than its state in the hierarchy, so coins in a level that is
// merely switched off are not counted. A coin without a parent is not counted either.
int coins_taken() {
    int n = 0;
    for (const auto& o : engine::Engine::current().active_scene().objects())
        if (o->name() == "Coin" && o->transform().parent() && !o->active_self()) ++n;
    return n;
}

// Each script type has its own PipeRender, hence one cast per type; a new level with hoses needs
// its own line. A null level gives null, and the result points into the level, so it is valid only
// while that lives.
HoseMeshes* hoses_of(LevelBase* level) {
    if (auto* l = dynamic_cast<Level_2*>(level)) return &l->PipeRender;
    if (auto* l = dynamic_cast<Level_3*>(level)) return &l->PipeRender;
    if (auto* l = dynamic_cast<Level_4*>(level)) return &l->PipeRender;
    if (auto* l = dynamic_cast<Level_5*>(level)) return &l->PipeRender;
    if (auto* l = dynamic_cast<Level_6*>(level)) return &l->PipeRender;
    if (auto* l = dynamic_cast<Level_7*>(level)) return &l->PipeRender;
    if (auto* l = dynamic_cast<Level_8*>(level)) return &l->PipeRender;
    if (auto* l = dynamic_cast<Level_9*>(level)) return &l->PipeRender;
    if (auto* l = dynamic_cast<Level_10*>(level)) return &l->PipeRender;
    return nullptr;
}

}  // namespace testing_support
