// Placeholder until the logo screen is built.
#include "screens/Script_Logo.h"

void Script_Logo::Start() {}
void Script_Logo::Update() {}
void Script_Logo::WriteFields(FieldWriter&) const {}
