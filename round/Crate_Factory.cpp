// Placeholder until the dropper is built.
#include "round/Crate_Factory.h"

Object SpawnCrate(const std::string& entry, Vector3 position) {
  Object crate = Scene::Create("Box");
  crate.SetTag("Box");
  crate.SetPosition(position);
  crate.AddSprite(Resources::LoadSprite("Boxes/" + entry));
  crate.AddBoxColliderFitted();
  return crate;
}
