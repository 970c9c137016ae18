// Placeholder until the screen is built.
#include "screens/Script_Menu.h"

void Script_Menu::Start() {}
void Script_Menu::Update() {}
void Script_Menu::WriteFields(FieldWriter&) const {}
