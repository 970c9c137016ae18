// Player behaviour.
#include "actors/Actions_Player.h"

void Actions_Player::Start() {}
void Actions_Player::Update() {}
void Actions_Player::WriteFields(FieldWriter&) const {}
