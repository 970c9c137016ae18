// Placeholder until the round is built.
#include "round/Script_Game.h"

void Script_Game::Start() {}
void Script_Game::Update() {}
void Script_Game::WriteFields(FieldWriter&) const {}
