// Placeholder until the screen is built.
#include "screens/Script_ContMenu.h"

void Script_ContMenu::Start() {}
void Script_ContMenu::Update() {}
void Script_ContMenu::WriteFields(FieldWriter&) const {}
