#include "game/frontend/cross_promotion_manager.h"

ENGINE_METHOD_TABLE(CrossPromotionManager) {
    t.sequence("ShowGames", &CrossPromotionManager::ShowGames);
}

void CrossPromotionManager::on_enable() {
    start_sequence(ShowGames());
}

engine::Sequence CrossPromotionManager::ShowGames() {
    // The cycle wraps after the fourth entry, so entries beyond it stay hidden.
    constexpr int kLastShown = 3;
    int i = 0;
    while (i < games.size()) {
        games[i]->set_active(true);
        co_await engine::wait_seconds(1.5);
        for (auto& game : games) game->set_active(false);
        i = i == kLastShown ? 0 : i + 1;
    }
}
