// The Options screen and its Controls page: built like the content pages (back panel, title,
// named buttons and texts), laid out on the design area around the main camera, so that it fits
// the menu's view and the paused round's alike.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "screens/Script_Options.h"

#include <algorithm>
#include <iterator>

#include "settings/Controls.h"
#include "settings/Settings.h"
#include "settings/User_Settings.h"
#include "ui/Menu_Input.h"
#include "ui/Menu_View.h"
#include "ui/Veil.h"

namespace {

// In front of the camera: the menus' pages stand at 9.3, the pause panel at 7.9.
constexpr float kMenuDepth = 9.25f;
// Smaller than the pause panel's depth, so the screen stands nearer to the camera than that panel
// and is drawn over it.
constexpr float kRoundDepth = 7.6f;
constexpr Color kInk{0.11f, 0.1f, 0.17f, 1};
constexpr Color kDimmed{1, 1, 1, 0.35f};
constexpr int kVolumeStep = 10;
// The order is the order of the presses: Press moves from the current entry to the next and wraps
// round, 0, 100, 75, 50 and back to 0.
constexpr int kRenderScales[] = {0, 100, 75, 50};  // percent; 0 automatic

// The Options page's two columns: labels left-aligned at the first x, controls centred on the
// second; four rows each.
constexpr float kLabelX[2] = {-5.0f, 0.4f};
constexpr float kControlX[2] = {-1.45f, 4.2f};
constexpr float kRowY[4] = {1.1f, 0.3f, -0.5f, -1.3f};
constexpr float kBottomY = -2.5f;
// Sizes: 0.73 units high at the least, over the 44 points of a finger on a phone 390 points
// high.
constexpr Vector3 kPlate{0.7f, 0.92f, 1};
constexpr Vector3 kBottomButton{0.92f, 0.92f, 1};
constexpr Vector3 kStepButton{1.15f, 1.15f, 1};  // the 72 x 64 volume buttons
constexpr float kStepOffset = 1.05f;             // their centres from the volume's

// The Controls page: per column the label's x and the key and controller plates' centres.
constexpr float kBindLabelX[2] = {-5.35f, 0.3f};
constexpr float kKeyX[2] = {-2.75f, 2.35f};
constexpr float kPadX[2] = {-0.85f, 4.35f};
constexpr float kBindTop = 1.0f;
constexpr float kBindStep = 0.5f;
// Actions from index 6 on go to the second column. Six rows end at y 1.0 - 5 * 0.5 = -1.5; a
// seventh would stand at -2.0, on top of the message line at -1.98.
constexpr size_t kBindPerColumn = 6;
// A height under 0.7 also makes AddPlate choose the small font.
constexpr Vector3 kBindPlate{0.55f, 0.6f, 1};
constexpr Vector3 kPadPlate{0.633f, 0.6f, 1};
// A plate's label shrinks to fit its plate: this many font pixels times characters fill one
// unit of plate (bold capitals run about 0.62 of the font size wide).
constexpr float kFitPerUnit = 121;
constexpr int kPlateFont = 14;

const char* const kDefaultMessage =
    "PRESS A BOX, THEN THE NEW KEY OR BUTTON. IN A ROUND THE ARROWS AIM.";

// A fresh copy of the settings in force. Changing the copy does nothing until it is handed to
// ApplyUserSettings.
UserSettings Live() { return CurrentUserSettings(PlayerSettings()); }

std::string OnOff(bool on) { return on ? "ON" : "OFF"; }

// The number at the end of a plate's name: "buttonKey7" with the prefix "buttonKey" gives 7.
// Another prefix, no digits, more than two characters, a non-digit or a number past the last
// action gives -1. The length and digit checks come before std::stoi, which would throw on text
// that is no number.
int ActionIndex(const std::string& name, const char* prefix) {
  const std::string p = prefix;
  if (name.rfind(p, 0) != 0) return -1;
  const std::string rest = name.substr(p.size());
  if (rest.empty() || rest.size() > 2) return -1;
  for (char c : rest)
    if (c < '0' || c > '9') return -1;
  const int i = std::stoi(rest);
  return i < kActionCount ? i : -1;
}

// Joins the labels with ", " and shows "-" for an action with nothing bound.
std::string ListLabel(const std::vector<std::string>& names) {
  if (names.empty()) return "-";
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + BindingLabel(n);
  return out;
}

}  // namespace

// Enters the object in two lists: content, for lookup by name, clicks and Clear, and placed, from
// which LayOut works. No position is set here; the object stands in its place only after the
// LayOut that ends Build.
Object Script_Options::AddSprite(const std::string& name, const std::string& sprite, Vector2 offset,
                                 Vector3 scale) {
  Object o = Scene::Create(name);
  o.SetParent(GetObject());
  o.AddSprite(Resources::LoadSprite(sprite));
  o.SetSpriteColor(kBaseColor);
  content.push_back(o);
  // Sprites stand 0.1 in front of the panel and texts 0.15 (see AddText), so a label lies over its
  // plate.
  placed.push_back({o, offset, scale, 0.1f});
  return o;
}

Object Script_Options::AddText(const std::string& name, const std::string& text, int size,
                               TextAnchor anchor, Vector2 offset, Color color) {
  Object o = Scene::Create(name);
  o.SetParent(GetObject());
  o.AddText(text);
  o.SetFontSize(size);
  o.SetFontStyle(FontStyle::Bold);
  o.SetTextAnchor(anchor);
  o.SetTextAlignment(anchor == TextAnchor::MiddleLeft ? TextAlignment::Left
                                                      : TextAlignment::Center);
  o.SetTextColor(color);
  content.push_back(o);
  // Brings font pixels down to world units; LayOut multiplies it by the view's scale like the
  // scale of a sprite.
  const float k = 1 / 7.5f;
  placed.push_back({o, offset, {k, k, k}, 0.15f});
  return o;
}

// The shared name ties the two together: SetPlateText finds the pair as "button" and "text" plus
// the name, and Update takes clicks only on names containing "button", so the label on top never
// catches one.
void Script_Options::AddPlate(const std::string& name, Vector2 offset, Vector3 scale) {
  AddSprite("button" + name, "Menu/Options/ButtonValue", offset, scale);
  AddText("text" + name, "", scale.y < 0.7f ? kPlateFont : 22, TextAnchor::MiddleCenter, offset,
          kInk);
}

void Script_Options::Start() {
  // The veil behind the panel hides what the screen stands over, as behind the pages.
  const float depth = inRound ? kRoundDepth : kMenuDepth;
  // Added once here and not listed in content, so it stays when Build swaps the pages. Its depth
  // is fixed at this moment, so inRound has to be set before Start runs.
  AddVeil(GetObject(), Scene::Find("Main Camera").Position().z + depth + 0.05f);
  Build();
}

// The lists are emptied together with the objects: both pages have a "Title" and a "buttonDone",
// and a leftover entry would be found by name, or moved by LayOut, in place of the new one.
void Script_Options::Clear() {
  for (Object o : content) Scene::Destroy(o);
  if (backPanel.Exists()) Scene::Destroy(backPanel);
  content.clear();
  placed.clear();
}

// Builds the page named by page from nothing, so a change of page is setting page and calling
// this. LayOut must come before Refresh: SetPlateText reads the plates' scales to fit the fonts,
// and those are set only by LayOut.
void Script_Options::Build() {
  Clear();
  backPanel = Scene::Create("OptionsBack");
  backPanel.SetParent(GetObject());
  backPanel.AddSprite(Resources::LoadSprite("Menu/MenuBack"));
  backPanel.SetSpriteColor(kBaseColor);
  if (page == "controls")
    BuildControls();
  else
    BuildOptions();
  LayOut();
  Refresh();
}

void Script_Options::BuildOptions() {
  AddSprite("Title", "Menu/Options/TitleOptions", {0, 2.2f}, {1, 1, 1});
  // The name is also the key to the rest of the code: "Music" makes textLabelMusic, textMusic,
  // buttonMusicDown and buttonMusicUp, which Refresh and Press spell out. Renaming a row means
  // changing it there too.
  struct Row {
    const char* label;
    const char* name;  // the control's name after "button" / "text"
    bool volume;
  };
  const Row rows[2][4] = {
      {{"MUSIC", "Music", true},
       {"EFFECTS", "Effects", true},
       {"INPUT", "Scheme", false},
       {"FULLSCREEN", "Fullscreen", false}},
      {{"CRATE SHADE", "Shade", false},
       {"RENDER SCALE", "RenderScale", false},
       {"CALM CAMERA", "Calm", false},
       {nullptr, nullptr, false}},
  };
  for (int c = 0; c < 2; ++c) {
    for (int r = 0; r < 4; ++r) {
      const Row& row = rows[c][r];
      // The second column has three settings; its fourth place stays empty.
      if (!row.label) continue;
      AddText(std::string("textLabel") + row.name, row.label, 22, TextAnchor::MiddleLeft,
              {kLabelX[c], kRowY[r]}, kBaseColor);
      const Vector2 at{kControlX[c], kRowY[r]};
      // A volume has no plate: its text stands between two step buttons, in the first column at
      // -1.45 - 1.05 = -2.5 and -1.45 + 1.05 = -0.4.
      if (row.volume) {
        AddSprite(std::string("button") + row.name + "Down", "Menu/Options/ButtonMinus",
                  {at.x - kStepOffset, at.y}, kStepButton);
        AddSprite(std::string("button") + row.name + "Up", "Menu/Options/ButtonPlus",
                  {at.x + kStepOffset, at.y}, kStepButton);
        AddText(std::string("text") + row.name, "", 24, TextAnchor::MiddleCenter, at, kBaseColor);
      } else {
        AddPlate(row.name, at, kPlate);
      }
    }
  }
  AddSprite("buttonControls", "Menu/Options/ButtonControls", {-2.7f, kBottomY}, kBottomButton);
  AddSprite("buttonDone", "Menu/Difficulty/ButtonDone", {2.7f, kBottomY}, kBottomButton);
}

// The objects of a row carry the action's position in Actions() in their names, which
// RefreshControls uses to fill them and ActionIndex reads back on a press.
void Script_Options::BuildControls() {
  AddSprite("Title", "Menu/Options/TitleControls", {0, 2.2f}, {1, 1, 1});
  const std::vector<ActionInfo>& actions = Actions();
  for (size_t i = 0; i < actions.size(); ++i) {
    const int c = i < kBindPerColumn ? 0 : 1;
    // Rows start again at the top of the second column: action 7 is row 1 there, at y 1.0 - 0.5 =
    // 0.5.
    const size_t r = c == 0 ? i : i - kBindPerColumn;
    const float y = kBindTop - kBindStep * static_cast<float>(r);
    const std::string n = std::to_string(i);
    AddText("textLabel" + n, actions[i].label, 18, TextAnchor::MiddleLeft, {kBindLabelX[c], y},
            kBaseColor);
    AddPlate("Key" + n, {kKeyX[c], y}, kBindPlate);
    AddPlate("Pad" + n, {kPadX[c], y}, kPadPlate);
  }
  for (int c = 0; c < 2; ++c) {
    AddText(std::string("textHeadKeys") + std::to_string(c), "KEYS", 16, TextAnchor::MiddleCenter,
            {kKeyX[c], kBindTop + 0.42f}, kBaseColor);
    AddText(std::string("textHeadPad") + std::to_string(c), "CONTROLLER", 16,
            TextAnchor::MiddleCenter, {kPadX[c], kBindTop + 0.42f}, kBaseColor);
  }
  AddText("textMessage", kDefaultMessage, 18, TextAnchor::MiddleCenter, {0, -1.98f}, kBaseColor);
  AddSprite("buttonDefaults", "Menu/Options/ButtonDefaults", {-2.7f, kBottomY}, kBottomButton);
  AddSprite("buttonDone", "Menu/Difficulty/ButtonDone", {2.7f, kBottomY}, kBottomButton);
}

// The design area centred on the camera, at the scale that fits it into the view; the back
// panel covers the whole view. Again every frame: the window may change shape.
void Script_Options::LayOut() {
  const Object camera = Scene::Find("Main Camera");
  const float h = camera.OrthographicSize();
  const float aspect = ScreenAspect();
  const float s = DesignScale(h, aspect);
  const Vector3 cam = camera.Position();
  const float depth = inRound ? kRoundDepth : kMenuDepth;
  backPanel.SetPosition({cam.x, cam.y, cam.z + depth});
  backPanel.SetLocalScale(PanelCover(h, aspect));
  for (const Placed& p : placed) {
    // Offsets and sizes follow the scale s, the depths do not, so the layers keep their distance
    // from one another in a small view too.
    p.object.SetPosition({cam.x + p.offset.x * s, cam.y + p.offset.y * s, cam.z + depth - p.depth});
    p.object.SetLocalScale(p.scale * s);
  }
}

// Gives the first match, so names must be unique within a page, and an empty Object when there is
// none.
Object Script_Options::FindContent(const std::string& name) const {
  for (Object o : content)
    if (o.Name() == name) return o;
  return {};
}

void Script_Options::SetText(const std::string& name, const std::string& text) const {
  FindContent(name).SetText(text);
}

void Script_Options::SetPlateText(const std::string& name, const std::string& text) const {
  Object label = FindContent("text" + name);
  label.SetText(text);
  // The room between the plate's bolts, in design units.
  const Object plate = FindContent("button" + name);
  // The plate's scale already contains LayOut's factor; dividing by PlaceScale takes it out again,
  // so the font does not depend on the window. A controller plate has 3 * 0.633 - 0.3 = 1.6 units,
  // room for 193 font pixels times characters: "PRESS A BUTTON", 14 characters, gets 13. The two
  // max calls keep the divisors above zero, for an empty text as well.
  const float room = 3 * plate.LocalScale().x / std::max(0.01f, PlaceScale()) - 0.3f;
  const float fit = room * kFitPerUnit / static_cast<float>(std::max<size_t>(1, text.size()));
  // Between 8 and 14: short labels do not grow past the plate font, and very long ones stop
  // shrinking at 8 and may run over the plate.
  label.SetFontSize(std::max(8, std::min(kPlateFont, static_cast<int>(fit))));
}

// Has to be the same calculation as the scale in LayOut, or the division in SetPlateText would not
// cancel it.
float Script_Options::PlaceScale() const {
  const Object camera = Scene::Find("Main Camera");
  return DesignScale(camera.OrthographicSize(), ScreenAspect());
}

void Script_Options::Refresh() {
  if (page == "controls") {
    RefreshControls();
    return;
  }
  const UserSettings s = Live();
  SetText("textMusic", std::to_string(s.musicVolume) + "%");
  SetText("textEffects", std::to_string(s.effectsVolume) + "%");
  // Shows the scheme actually in use, not the stored word; Press switches from the same value, so
  // the label and the button agree.
  const InputScheme scheme = HeroInputScheme();
  SetText("textScheme", scheme == InputScheme::Pointer ? "POINTER"
                        : scheme == InputScheme::Swipe ? "SWIPE"
                                                       : "NONE");
  SetText("textFullscreen", OnOff(s.fullscreen));
  SetText("textShade", OnOff(s.crateShadow));
  SetText("textCalm", OnOff(s.calmCamera));
  SetText("textRenderScale",
          s.renderScale > 0 ? std::to_string(s.renderScale) + "%" : std::string("AUTO"));
  // The ends of a volume's range: the button that cannot go further is dimmed.
  FindContent("buttonMusicDown").SetSpriteColor(s.musicVolume > 0 ? kBaseColor : kDimmed);
  // Dimming is only a look: the button still takes the press, and the clamp in Press holds the
  // value at the end of its range.
  FindContent("buttonMusicUp").SetSpriteColor(s.musicVolume < 100 ? kBaseColor : kDimmed);
  FindContent("buttonEffectsDown").SetSpriteColor(s.effectsVolume > 0 ? kBaseColor : kDimmed);
  FindContent("buttonEffectsUp").SetSpriteColor(s.effectsVolume < 100 ? kBaseColor : kDimmed);
}

// The position in Actions() serves as index into the bindings here, while TakeRebinding uses the
// action's own value, so the list must keep the order of the Action values.
void Script_Options::RefreshControls() {
  const Bindings& b = CurrentBindings();
  for (int i = 0; i < kActionCount; ++i) {
    const std::string n = std::to_string(i);
    const bool waitKey = rebinding == Actions()[i].name && rebindingDevice == "key";
    const bool waitPad = rebinding == Actions()[i].name && rebindingDevice == "pad";
    SetPlateText("Key" + n, waitKey ? "PRESS A KEY" : ListLabel(b.keys[i]));
    SetPlateText("Pad" + n, waitPad ? "PRESS A BUTTON" : ListLabel(b.pad[i]));
  }
  SetText("textMessage", message.empty() ? kDefaultMessage : message);
}

void Script_Options::Update() {
  // Before any hit test, so that clicks are compared with where the buttons stand in this frame.
  LayOut();
  // TakeRebinding empties rebinding once it has dealt with a key, which is why the next line tests
  // it again.
  if (page == "controls" && !rebinding.empty()) TakeRebinding();
  if (!rebinding.empty()) {
    // Waiting for a key: a click elsewhere (or on the box again) gives up.
    if (!Input::PrimaryPressed()) return;
    rebinding.clear();
    message.clear();
    RefreshControls();
  } else if (ActionPressed(Action::Back)) {
    PlayClick();
    // Back goes up one level: from the bindings to the options, from there out of the screen.
    if (page == "controls") {
      page = "options";
      Build();
    } else {
      Close();
    }
    return;
  }
  if (!Input::PrimaryPressed()) return;
  const Vector2 world = Screen::ToWorld(Input::PointerPosition());
  for (Object o : content) {
    const std::string& name = o.Name();
    if (!Contains(name, "button") || !InBounds(world, SpriteArea(o))) continue;
    PlayClick();
    if (page == "controls")
      PressControls(name);
    else
      Press(name);
    // Must end the loop: a press may have called Build, which replaces content while it is being
    // walked.
    break;
  }
}

// Edits a copy, applies it, then shows the result. At most one name matches; the Controls and Done
// buttons pass through with the settings unchanged.
void Script_Options::Press(const std::string& name) {
  UserSettings s = Live();
  // Held to 0 to 100: 95 goes up to 100, 5 goes down to 0.
  auto step = [](int v, int by) { return std::clamp(v + by, 0, 100); };
  if (name == "buttonMusicDown") s.musicVolume = step(s.musicVolume, -kVolumeStep);
  if (name == "buttonMusicUp") s.musicVolume = step(s.musicVolume, kVolumeStep);
  if (name == "buttonEffectsDown") s.effectsVolume = step(s.effectsVolume, -kVolumeStep);
  if (name == "buttonEffectsUp") s.effectsVolume = step(s.effectsVolume, kVolumeStep);
  if (name == "buttonScheme")
    s.inputScheme = HeroInputScheme() == InputScheme::Pointer ? "swipe" : "pointer";
  if (name == "buttonFullscreen") s.fullscreen = !s.fullscreen;
  if (name == "buttonShade") s.crateShadow = !s.crateShadow;
  if (name == "buttonCalm") s.calmCamera = !s.calmCamera;
  if (name == "buttonRenderScale") {
    // Automatic (the engine's choice), then the whole window's resolution, then ever smaller.
    const int* next = std::find(std::begin(kRenderScales), std::end(kRenderScales), s.renderScale);
    // After 50 comes 0 again, and a value that is not in the list, such as 60, also goes to 0. The
    // test for "not found" comes first because next + 1 must not be formed from the end.
    s.renderScale = next == std::end(kRenderScales) || next + 1 == std::end(kRenderScales)
                        ? kRenderScales[0]
                        : *(next + 1);
  }
  ApplyUserSettings(s);
  // The click again, after the change: the effects are heard at their new volume.
  if (Contains(name, "Effects")) PlayClick();
  if (name == "buttonControls") {
    page = "controls";
    message.clear();
    // Build ends with its own Refresh, so the one below is skipped.
    Build();
    return;
  }
  if (name == "buttonDone") {
    Close();
    return;
  }
  Refresh();
}

void Script_Options::PressControls(const std::string& name) {
  if (name == "buttonDone") {
    page = "options";
    Build();
    return;
  }
  if (name == "buttonDefaults") {
    // Starts from the live settings so that only the bindings change and the volumes and the rest
    // are kept.
    UserSettings s = Live();
    s.bindings = DefaultBindings();
    ApplyUserSettings(s);
    message = "EVERY ACTION HAS ITS DEFAULT KEYS AND BUTTONS AGAIN";
    RefreshControls();
    return;
  }
  // At most one of the two is 0 or more, as the prefixes differ; the title, should it get here,
  // gives -1 twice and is ignored.
  const int key = ActionIndex(name, "buttonKey");
  const int pad = ActionIndex(name, "buttonPad");
  if (key < 0 && pad < 0) return;
  const ActionInfo& info = Actions()[static_cast<size_t>(key >= 0 ? key : pad)];
  // From here the screen is waiting. Update looks for the key before it handles clicks, so the
  // first one taken comes from a later frame.
  rebinding = info.name;
  rebindingDevice = key >= 0 ? "key" : "pad";
  message = std::string(key >= 0 ? "PRESS THE NEW KEY FOR " : "PRESS THE NEW BUTTON FOR ") +
            info.label + " (CLICK TO KEEP IT)";
  RefreshControls();
}

void Script_Options::TakeRebinding() {
  // While waiting, no key or button does its action, the wrong kind included.
  if (!Input::KeysPressed().empty()) SwallowKeysThisFrame();
  // Only the kind of the pressed box counts: a controller button pressed while a key is awaited
  // leaves the screen waiting. Of several keys in one frame the first is taken.
  const bool wantPad = rebindingDevice == "pad";
  std::string taken;
  for (const std::string& k : Input::KeysPressed()) {
    if (IsPadButton(k) == wantPad) {
      taken = k;
      break;
    }
  }
  if (taken.empty()) return;
  int index = 0;
  for (const ActionInfo& info : Actions())
    if (rebinding == info.name) index = static_cast<int>(info.action);
  const Action action = static_cast<Action>(index);
  UserSettings s = Live();
  // The index of another action that holds this key, or negative. On a conflict nothing is
  // applied; otherwise the new key replaces the action's whole list, so an action with two keys is
  // left with one.
  const int other = BindingConflict(s.bindings, action, taken);
  if (other >= 0) {
    message = BindingLabel(taken) + " ALREADY DOES " + Actions()[static_cast<size_t>(other)].label +
              ": NOT CHANGED";
  } else {
    (wantPad ? s.bindings.pad[index] : s.bindings.keys[index]) = {taken};
    ApplyUserSettings(s);
    message =
        std::string(Actions()[static_cast<size_t>(index)].label) + " IS NOW " + BindingLabel(taken);
  }
  // The wait ends after a refusal too: the box has to be pressed again for another try. The
  // message stays to tell the outcome.
  rebinding.clear();
  RefreshControls();
}

void Script_Options::Close() { Scene::Destroy(GetObject()); }

void Script_Options::WriteFields(FieldWriter& out) const {
  out.Write("inRound", inRound);
  out.Write("page", page);
  out.Write("content", content);
  out.Write("backPanel", backPanel);
  out.Write("message", message);
  out.Write("rebinding", rebinding);
  out.Write("rebindingDevice", rebindingDevice);
}
