/*
 * Base fallbacks that only log, for strategies that override neither of these two operations.
 */
#include "game/frontend/p_selection.h"

#include "engine/core/console.h"

ENGINE_METHOD_TABLE(P_Selection) {}

void P_Selection::CheckStatus() {
    engine::console::info("Parentcall");
}

void P_Selection::BuyPlayer() {
    engine::console::info("ParentCall");
}
