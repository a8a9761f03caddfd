// The vehicle selection's scene references and the eight operations its screen logic is driven through.
//
// P_Selection is the base of the scene component PlayerSelection and of the strategy object CarSelection.
// On the component its fields are the scene's (filled by the builder); the strategy object inherits the
// same fields but never reads them, it reads everything from PlayerSelection::instance.
//
// Owns nothing: every field refers to scene objects, widgets and sources. Must not: hold game state beyond
// the scene references (the index shown lives on the strategy object).
#pragma once

#include <string>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/media/audio.h"
#include "engine/ui/ui.h"

// One vehicle's four bar values (fill amounts 0..1) and its price in coins.
struct Specification {
    float specs_one = 0;
    float specs_two = 0;
    float specs_three = 0;
    float specs_four = 0;
    float PlayerPrice = 0;
};

// The vehicles standing in the scene, in index order.
struct Player {
    engine::Array<engine::Ref<engine::SceneObject>> playerobj;
};

class P_Selection : public engine::Component {
    ENGINE_METHODS(P_Selection, engine::Component)
  public:
    // The truck's four figure bars, drawn by their fill amount.
    engine::Ref<engine::Image> specs_one_filler, specs_two_filler, specs_three_filler, specs_four_filler;
    engine::Array<Specification> vehicleSpecs;    // index = vehicle index
    engine::Array<Specification> characterSpecs;  // never read
    Player CarObj;                                // only the number of vehicles is read
    engine::Array<engine::Ref<engine::Transform>> PlayerCameraTransForms;  // per vehicle: camera viewpoint
    engine::Array<engine::Vector3>
        PlayerCameraTransFormsRotation;           // per vehicle: local Euler angles, degrees
    Player CharacterObj;                          // never read
    engine::Ref<engine::SceneObject> pointlight;  // never read
    engine::Ref<engine::Button> SelectedButton;   // shown when the vehicle is owned
    engine::Ref<engine::Button> BuyButton;        // shown when it is not
    engine::Ref<engine::Image> Specsimg;          // picture behind the figures
    engine::Array<std::string> SpecsSprite;       // sprite names for Specsimg; only entry 0 is used
    engine::Array<std::string> selectedbtnsprite, buybtnsprite;  // never read
    engine::Ref<engine::Text> totalcoins;                        // the balance in decimal
    engine::Ref<engine::SceneObject> watchVideoBtn;   // rewarded unlock, shown when the vehicle is not owned
    engine::Ref<engine::SceneObject> WatchADpanel;    // 200 coins for a rewarded advertisement
    engine::Ref<engine::SceneObject> MainCam;         // never read
    engine::Ref<engine::Transform> MainCamPos;        // never read
    engine::Ref<engine::SceneObject> MainCanvas;      // the screen's main canvas
    engine::Ref<engine::SceneObject> MainCanvasBtns;  // the screen's buttons
    engine::Ref<engine::SceneObject> BuyAnim;         // celebration after a buy or a rewarded unlock
    engine::Ref<engine::SceneObject> Fade;            // fade overlay at the start of the celebration
    engine::Ref<engine::Text> buypricetext;           // price of a vehicle not owned
    engine::Ref<engine::AudioSource> CarStartsound;   // engine start
    engine::Ref<engine::AudioSource> caridelSound;    // engine idle
    engine::Ref<engine::SceneObject> maincamera;      // travels between the vehicles

    // The screen logic's operations, none with an argument or a result. The base bodies do nothing, except
    // CheckStatus ("Parentcall") and BuyPlayer ("ParentCall"), which only write their console line.
    virtual void FirstTimeEnable() {}
    virtual void CheckStatus();
    virtual void BuyPlayer();
    virtual void NextPlayer() {}
    virtual void PreviousPlayer() {}
    virtual void SelectedPlayer() {}
    virtual void SpecsUpdate() {}
    virtual void UnlockRewardPlayer() {}
};
