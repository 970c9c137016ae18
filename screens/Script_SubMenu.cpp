// Placeholder until the screen is built.
#include "screens/Script_SubMenu.h"

void Script_SubMenu::Start() {}
void Script_SubMenu::Update() {}
void Script_SubMenu::WriteFields(FieldWriter&) const {}
