// Projectile behaviour.
#include "actors/Actions_Projectile.h"

void Actions_Projectile::Start() {}
void Actions_Projectile::Update() {}
void Actions_Projectile::WriteFields(FieldWriter&) const {}
