// The yes-or-no panel asked before the game is left or a game in progress ended.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "ui/Confirm_Panel.h"

#include <iterator>

#include "settings/Controls.h"
#include "ui/Menu_Input.h"
#include "ui/Menu_View.h"
#include "ui/Veil.h"

namespace {

struct Piece {
  const char* name;
  const char* sprite;  // or null for the question
  float x, y;          // design units from the panel's centre
  float z;             // in front of the panel's depth
};

const Piece kPieces[] = {
    {"ConfirmBack", "Menu/MenuBack", 0, 0, 0},
    {"textConfirm", nullptr, 0, 0.55f, -0.1f},
    {"buttonConfirmYes", "Menu/Confirm/ButtonYes", -1.65f, -0.55f, -0.1f},
    {"buttonConfirmNo", "Menu/Confirm/ButtonNo", 1.65f, -0.55f, -0.1f},
};
constexpr float kBackWidth = 0.62f, kBackHeight = 0.42f;  // of the 1136 x 640 panel art
constexpr float kTextScale = 1 / 7.5f;

}  // namespace

void ConfirmPanel::Open(const std::string& question, Vector3 centre, float scale,
                        const std::string& tag) {
  Close();
  for (const Piece& p : kPieces) {
    Object o = Scene::Create(p.name);
    if (p.sprite) {
      o.AddSprite(Resources::LoadSprite(p.sprite));
      o.SetSpriteColor(kBaseColor);
    } else {
      o.AddText(question);
      o.SetFontSize(28);
      o.SetFontStyle(FontStyle::Bold);
      o.SetTextAlignment(TextAlignment::Center);
      o.SetTextAnchor(TextAnchor::MiddleCenter);
    }
    if (!tag.empty()) o.SetTag(tag);
    pieces.push_back(o);
  }
  pieces[0].SetSpriteSlices(kPanelSlices);
  pieces[0].SetSpriteColor({1, 1, 1, 1});  // opaque: nothing of the screen below reads through
  // Behind the panel what the screen showed stays, dimmed.
  Object veil = AddVeil(pieces[0], centre.z + 0.05f);
  SetVeilOpacity(veil, 1);
  LayOut(centre, scale);
}

void ConfirmPanel::LayOut(Vector3 centre, float scale) {
  for (size_t i = 0; i < pieces.size() && i < std::size(kPieces); ++i) {
    const Piece& p = kPieces[i];
    pieces[i].SetPosition({centre.x + p.x * scale, centre.y + p.y * scale, centre.z + p.z});
    const float s = p.sprite ? scale : scale * kTextScale;
    pieces[i].SetLocalScale({s, s, s});
  }
  if (!pieces.empty()) pieces[0].SetLocalScale({kBackWidth * scale, kBackHeight * scale, 0});
}

ConfirmPanel::Answer ConfirmPanel::Step(Vector2 pointer) {
  if (!IsOpen()) return Answer::None;
  if (ActionPressed(Action::Back)) return Answer::No;
  if (!Input::PrimaryPressed()) return Answer::None;
  for (size_t i = 2; i < pieces.size(); ++i) {
    const Vector3 c = pieces[i].Position();
    const float s = pieces[i].LocalScale().x;
    if (!InBounds(pointer, {c.x - 1.5f * s, c.y + 0.4f * s, 3 * s, -0.8f * s})) continue;
    return Contains(pieces[i].Name(), "Yes") ? Answer::Yes : Answer::No;
  }
  return Answer::None;
}

void ConfirmPanel::Close() {
  for (Object o : pieces) Scene::Destroy(o);
  pieces.clear();
}
