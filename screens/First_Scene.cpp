// Placeholder first scene until the logo screen is built.
#include "screens/Game_Entry.h"

#include "engine/Engine.h"

void BuildFirstScene() {
  Object camera = Scene::Create("Main Camera");
  camera.AddCamera(3.2f);
  camera.SetPosition({5.68f, -3.2f, -10});
}
