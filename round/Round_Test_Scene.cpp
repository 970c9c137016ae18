// Placeholder until the round is built.
#include "round/Round_Test_Scene.h"

#include "engine/Engine.h"

void BuildRoundScene() {
  Object camera = Scene::Create("Main Camera");
  camera.AddCamera(3.2f);
  camera.SetPosition({5.68f, -3.2f, -10});
}
