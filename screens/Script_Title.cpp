// Placeholder until the screen is built.
#include "screens/Script_Title.h"

void Script_Title::Start() {}
void Script_Title::Update() {}
void Script_Title::WriteFields(FieldWriter&) const {}
