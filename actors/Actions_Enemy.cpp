// Enemy behaviour.
#include "actors/Actions_Enemy.h"

void Actions_Enemy::Start() {}
void Actions_Enemy::Update() {}
void Actions_Enemy::WriteFields(FieldWriter&) const {}
