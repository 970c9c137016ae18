// Explosion behaviour.
#include "actors/Actions_Explosion.h"

void Actions_Explosion::Start() {}
void Actions_Explosion::Update() {}
void Actions_Explosion::WriteFields(FieldWriter&) const {}
