#include "game/core/single_resposible.h"

// Out of line so the two classes' tables are emitted in this one file.
CharacterFireExtinguisher::~CharacterFireExtinguisher() = default;
SingleResposible::~SingleResposible() = default;
