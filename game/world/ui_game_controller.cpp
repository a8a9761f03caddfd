/*
 * Shows either the information panel or the controls behind it: each entry point goes through one
 * method whose bool sets all four objects, so the two sides stay opposite.
 */
#include "game/world/ui_game_controller.h"

ENGINE_METHOD_TABLE(UIGameController) {
    t.method("ShowInfoPanel", &UIGameController::ShowInfoPanel);
    t.method("ShowInfo", &UIGameController::ShowInfo);
    t.method("HideInfo", &UIGameController::HideInfo);
    t.method("RestartGame", &UIGameController::RestartGame);
}

void UIGameController::on_start() {
    if (!runtime) runtime = *this;
    ShowInfoPanel(true);
}

void UIGameController::ShowInfoPanel(bool show) {
    EngineForceView->object().set_active(!show);
    RestartButton->set_active(!show);
    InfoButton->set_active(!show);
    InfoPanel->set_active(show);
}
