// The content page frame: hides the sub-menu, builds the page chosen by the button that opened
// it, dispatches presses by the words in the buttons' names and closes again.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "screens/Script_ContMenu.h"

#include <algorithm>

#include "screens/Script_Menu.h"
#include "screens/Script_SubMenu.h"
#include "settings/Controls.h"
#include "settings/Settings.h"
#include "ui/Menu_Input.h"
#include "ui/Menu_View.h"
#include "ui/Veil.h"

namespace {

// The three crate groups of the selection page: the word in the buttons' names, the full
// group and the allowed list.
struct CrateGroup {
  // Spelled exactly as in the buttons' names: BuildHazards writes it into them, and PressCrate and
  // PressGroup search for it, case included.
  const char* word;
  std::optional<std::vector<std::string>>* full;
  // May be unset, which Entries reads as an empty list; PressCrate and PressGroup turn it into a
  // real list before changing it.
  std::optional<std::vector<std::string>>* allowed;
};

// BuildHazards creates the buttons in this order and UpdateHazards counts content indexes in the
// same order. A further group would also need its own height in allY and a higher loop bound in
// BuildHazards.
const CrateGroup kGroups[] = {
    {"Hazards", &Script_Menu::iniHazards, &Script_Menu::Hazards},
    {"Enemies", &Script_Menu::iniEnemies, &Script_Menu::Enemies},
    {"Powerups", &Script_Menu::iniPowerups, &Script_Menu::Powerups},
};

// Returns a reference, not a copy: either to the list inside the optional or, when that is unset,
// to one shared empty vector, so callers can loop without testing first.
const std::vector<std::string>& Entries(const std::optional<std::vector<std::string>>& list) {
  static const std::vector<std::string> none;
  return list ? *list : none;
}

bool Holds(const std::vector<std::string>& list, const std::string& entry) {
  for (const std::string& e : list)
    if (e == entry) return true;
  return false;
}

// A square of 1.2 units around the centre, given from its top edge with a negative height that
// InBounds turns round. Crates stand 1.5 apart in a row, so neighbouring squares leave a gap of
// 0.3.
Rect CrateArea(Vector3 c) { return {c.x - 0.6f, c.y + 0.6f, 1.2f, -1.2f}; }
// Only 0.5 high because All and Off are 0.7 apart: StandardArea's 0.8 would make the two overlap,
// and one press could then reach both.
Rect GroupArea(Vector3 c) { return {c.x - 0.6f, c.y + 0.25f, 1.2f, -0.5f}; }

bool IsGroupButton(const std::string& name) {
  return Contains(name, "button") && (Contains(name, "All") || Contains(name, "Off"));
}

// The All or Off button a press at `p` takes (its index in `content`), or content.size() for
// none. By mouse each takes its own 1.2 x 0.5 units. By touch these are too low for a finger
// (44 CSS pixels are 0.72 units on a phone 390 points high) and stand 0.65 to 0.7 units apart,
// so their column is shared out: the boundaries between neighbours lie evenly from the bottom of
// the top button's area to the top of the bottom one's, and the top and bottom buttons reach as
// far outwards. Each keeps its own area, which comes first, and none reaches into another's;
// with the page's six buttons each band is 0.725 units high. A column where that would not hold
// takes presses in the buttons' own areas only.
size_t GroupButtonAt(const std::vector<Object>& content, Vector2 p) {
  std::vector<size_t> column;
  for (size_t i = 0; i < content.size(); ++i) {
    if (!IsGroupButton(content[i].Name())) continue;
    if (InBounds(p, GroupArea(content[i].Position()))) return i;
    column.push_back(i);
  }
  if (!Input::TouchInUse() || column.size() < 3) return content.size();
  std::stable_sort(column.begin(), column.end(), [&](size_t a, size_t b) {
    return content[a].Position().y > content[b].Position().y;
  });
  const size_t n = column.size();
  const float top = content[column.front()].Position().y - 0.25f;
  const float bottom = content[column.back()].Position().y + 0.25f;
  const float band = (top - bottom) / static_cast<float>(n - 2);
  size_t taken = content.size();
  for (size_t k = 0; k < n; ++k) {
    const Vector3 c = content[column[k]].Position();
    const float upper = k == 0 ? top + band : top - static_cast<float>(k - 1) * band;
    const float lower = k == n - 1 ? bottom - band : top - static_cast<float>(k) * band;
    constexpr float kSlack = 1e-4f;
    if (band <= 0 || upper < c.y + 0.25f - kSlack || lower > c.y - 0.25f + kSlack)
      return content.size();
    if (taken == content.size() && InBounds(p, {c.x - 0.6f, upper, 1.2f, lower - upper}))
      taken = column[k];
  }
  return taken;
}

// Converts ASCII letters only and works on its own copy, so the stored difficulty keeps the
// lower-case spelling that the rows are compared with.
std::string UpperCase(std::string s) {
  for (char& ch : s)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return s;
}

struct DifficultyRow {
  const char* difficulty;
  const char* description;
  // Index in content as BuildDifficulty fills it: the title is 0, so the four buttons are 1 to 4.
  size_t button;
};

const DifficultyRow kDifficultyRows[] = {
    {"safe", "For Unexperienced Players.", 1},
    {"standard", "Recommended for Most Players.", 2},
    {"dangerous", "For Experienced Players", 3},
    {"overload", "Will Challenge The Experienced.\n\nDon't say I didn't warn you...", 4},
};

}  // namespace

// Appends to content, and the Update methods find objects by their index there, so the order of
// these calls within a page matters. The z of 0 is provisional: Start moves every object of the
// page forward by 0.7.
Object Script_ContMenu::AddSpriteObject(const std::string& name, const std::string& sprite, float x,
                                        float y) {
  Object o = Scene::Create(name);
  o.SetPosition({x, y, 0});
  o.AddSprite(Resources::LoadSprite(sprite));
  content.push_back(o);
  return o;
}

Object Script_ContMenu::AddTextObject(const char* name, const char* text, int size, FontStyle style,
                                      TextAlignment alignment, TextAnchor anchor, float x,
                                      float y) {
  Object o = Scene::Create(name);
  o.SetPosition({x, y, -0.1f});  // texts stand a little in front of the page's sprites
  o.AddText(text);
  o.SetFontSize(size);
  o.SetFontStyle(style);
  o.SetTextAlignment(alignment);
  o.SetTextAnchor(anchor);
  content.push_back(o);
  return o;
}

void Script_ContMenu::Start() {
  menu = Scene::Find("Menu");
  menu.SetActive(false);

  const Object self = GetObject();
  backPanel = Scene::Create("SubMenuBack");
  backPanel.SetParent(self);
  backPanel.SetPosition({kDesignHalfWidth, -kDesignHalfHeight, -0.6f});
  backPanel.AddSprite(Resources::LoadSprite("Menu/MenuBack"));
  backPanel.SetSpriteSlices(kPanelSlices);
  backPanel.SetSpriteColor(kBaseColor);
  CoverMenuView(backPanel);
  AddVeil(self, -0.55f);  // behind the panel, in front of the main menu

  const int index = Script_SubMenu::subMenuCurr;
  if (index >= 0 && index < static_cast<int>(Script_SubMenu::content.size()))
    opener = Script_SubMenu::content[index].Name();
  if (Contains(opener, "Difficulty")) BuildDifficulty();
  if (Contains(opener, "Help")) BuildHelp();
  if (Contains(opener, "Gameplay")) BuildGameplay();
  if (Contains(opener, "Hazards")) BuildHazards();

  for (Object o : content) {
    o.SetParent(self);
    o.SetPosition(o.Position() + Vector3{0, 0, -0.7f});
    if (Contains(o.Name(), "text")) {
      o.SetTextColor(kBaseColor);
      o.SetLocalScale({1 / 7.5f, 1 / 7.5f, 1 / 7.5f});
    } else {
      o.SetSpriteColor(kBaseColor);
    }
  }
  Refresh();
}

void Script_ContMenu::BuildDifficulty() {
  AddSpriteObject("Title", "Menu/Difficulty/TitleDifficulty", kDesignHalfWidth, -1);
  AddSpriteObject("buttonSafe", "Menu/Difficulty/ButtonSafe", 2.98f, -2);
  AddSpriteObject("buttonStandard", "Menu/Difficulty/ButtonStandard", 2.98f, -3);
  AddSpriteObject("buttonDangerous", "Menu/Difficulty/ButtonDangerous", 2.98f, -4);
  AddSpriteObject("buttonOverload", "Menu/Difficulty/ButtonOverload", 2.98f, -5);
  AddTextObject("textTitle", "DIFFICULTY ----", 26, FontStyle::Bold, TextAlignment::Left,
                TextAnchor::UpperLeft, 5.21f, -1.7f);
  AddTextObject("textDifficulty", "----", 22, FontStyle::Normal, TextAlignment::Left,
                TextAnchor::UpperLeft, 5.21f, -2.2f);
  AddSpriteObject("buttonDone", "Menu/Difficulty/ButtonDone", 8.38f, -5);
}

void Script_ContMenu::BuildHelp() {
  // The texts name the gestures of the swipe scheme; the pointer scheme is played with clicks.
  if (HeroInputScheme() == InputScheme::Pointer && HelpText.size() > 6) {
    HelpText[2] =
        "\nClick anywhere to make Tavik jump towards it.\n\nHe can jump three times "
        "before landing.";
    HelpText[5] =
        "\nRight-click anywhere for Tavik to throw a shuriken.\n\nThrow more "
        "shurikens at stronger robots.";
    HelpText[6] =
        "\nWhen Tavik is in the air, click below him to sword dive.\n\nThis attack "
        "does critical damage when falling faster.";
  }
  AddSpriteObject("Title", "Menu/Help/TitleHelp", kDesignHalfWidth, -1);
  AddSpriteObject("buttonHelpBack", "Menu/Play/ButtonBack", 3.98f, -5);
  AddSpriteObject("buttonHelpNext", "Menu/Help/ButtonNext", 7.38f, -5);
  // Both texts hang on one point: the title above it, the page text below.
  AddTextObject("textTitle", "----", 26, FontStyle::Bold, TextAlignment::Center,
                TextAnchor::LowerCenter, kDesignHalfWidth, -2.2f);
  AddTextObject("textHelp", "----", 22, FontStyle::Normal, TextAlignment::Center,
                TextAnchor::UpperCenter, kDesignHalfWidth, -2.2f);
}

void Script_ContMenu::BuildGameplay() {
  AddSpriteObject("Title", "Menu/Gameplay/TitleGameplay", kDesignHalfWidth, -1);
  // "400" marks the mode buttons for the wider press area.
  AddSpriteObject("buttonHazardzone400", "Menu/Gameplay/ButtonHazardzone", 3.48f, -2.5f);
  AddSpriteObject("buttonTowerfall400", "Menu/Gameplay/ButtonTowerfall", 7.88f, -2.5f);
  AddSpriteObject("buttonDisguise400", "Menu/Gameplay/ButtonDisguise", 3.48f, -3.75f);
  AddSpriteObject("buttonOffGrid400", "Menu/Gameplay/ButtonOffGrid", 7.88f, -3.75f);
  AddSpriteObject("buttonDone", "Menu/Difficulty/ButtonDone", 8.38f, -5);
}

void Script_ContMenu::BuildHazards() {
  AddSpriteObject("Title", "Menu/Hazards/TitleHazards", kDesignHalfWidth, -1);
  // Per group: All above Off at the left, the crates in a row between their heights.
  const float allY[] = {-1.75f, -3.1f, -4.45f};
  for (int g = 0; g < 3; ++g) {
    const std::string word = kGroups[g].word;
    AddSpriteObject("button" + word + "All", "Menu/Hazards/ButtonAll", 1.93f, allY[g]);
    AddSpriteObject("button" + word + "Off", "Menu/Hazards/ButtonOff", 1.93f, allY[g] - 0.7f);
    const std::vector<std::string>& full = Entries(*kGroups[g].full);
    for (size_t i = 0; i < full.size(); ++i) {
      Object crate = AddSpriteObject("buttonBox" + word + std::to_string(i), "Boxes/" + full[i],
                                     3.43f + 1.5f * static_cast<float>(i), allY[g] - 0.35f);
      crate.SetLocalScale({0.48f, 0.48f, 0});
    }
  }
  AddSpriteObject("buttonDone", "Menu/Difficulty/ButtonDone", 8.38f, -5);
}

void Script_ContMenu::Refresh() {
  if (Contains(opener, "Difficulty")) UpdateDifficulty();
  if (Contains(opener, "Help")) UpdateHelp();
  if (Contains(opener, "Gameplay")) UpdateGameplay();
  if (Contains(opener, "Hazards")) UpdateHazards();
}

// An index past the end is ignored, so the callers need no bounds check of their own.
void Script_ContMenu::SetColor(size_t index, Color c) {
  if (index < content.size()) content[index].SetSpriteColor(c);
}

// A chosen option shows a tick badge at its left end as well as its tint, so that it reads
// without telling colours apart (the tint alone differs from a plain button by 1.03:1).
void Script_ContMenu::SetChosen(size_t index, bool chosen) {
  SetColor(index, chosen ? kBaseColor + kHighlightOffset : kBaseColor);
  if (index >= content.size()) return;
  if (chosenMarks.size() < content.size()) chosenMarks.resize(content.size());
  Object& mark = chosenMarks[index];
  if (!chosen) {
    if (mark) mark.SetActive(false);
    return;
  }
  const Object button = content[index];
  if (!mark) {
    mark = Scene::Create("markChosen");
    mark.AddSprite(Resources::LoadSprite("Menu/Chosen"));
    mark.SetParent(GetObject());
  }
  mark.SetActive(true);
  // Over the button's left end, inside its edge, in front of it.
  const float halfWidth =
      static_cast<float>(button.GetSprite().PixelWidth()) / 200 * button.LocalScale().x;
  const float size = halfWidth < 1 ? 0.4f : 0.6f;
  const Vector3 at = button.Position();
  mark.SetPosition({at.x - halfWidth + size * 0.45f, at.y, at.z - 0.05f});
  mark.SetLocalScale({size / 0.64f, size / 0.64f, 0});
}

void Script_ContMenu::UpdateDifficulty() {
  if (content.size() < 8) return;
  content[5].SetText("DIFFICULTY " + UpperCase(Script_Menu::difficulty) + ":");
  content[6].SetText("----");
  for (size_t i = 1; i <= 4; ++i) SetChosen(i, false);
  for (const DifficultyRow& row : kDifficultyRows) {
    if (Script_Menu::difficulty != row.difficulty) continue;
    content[6].SetText(row.description);
    SetChosen(row.button, true);
  }
}

void Script_ContMenu::UpdateHelp() {
  if (content.size() < 5 || HelpPage < 0 || HelpPage >= static_cast<int>(HelpTitles.size())) return;
  content[3].SetText(HelpTitles[HelpPage]);
  // HelpTitles sets the number of pages; a title without a matching text shows an empty one.
  content[4].SetText(HelpPage < static_cast<int>(HelpText.size()) ? HelpText[HelpPage] : "");
  // On the last page the right button shows Done: pressing it there closes the page.
  const bool last = HelpPage >= static_cast<int>(HelpTitles.size()) - 1;
  // Only the picture changes. The object is still named "buttonHelpNext", so PressStandard decides
  // between turning the page and closing by HelpPage.
  content[2].SetSprite(
      Resources::LoadSprite(last ? "Menu/Difficulty/ButtonDone" : "Menu/Help/ButtonNext"));
}

void Script_ContMenu::UpdateGameplay() {
  const bool modes[] = {Script_Menu::hazardzone, Script_Menu::towerfall, Script_Menu::disguise,
                        Script_Menu::offgrid};
  for (size_t i = 0; i < 4; ++i) SetChosen(i + 1, modes[i]);
}

void Script_ContMenu::UpdateHazards() {
  size_t index = 1;  // the first group's All button
  for (const CrateGroup& g : kGroups) {
    const std::vector<std::string>& full = Entries(*g.full);
    const std::vector<std::string>& allowed = Entries(*g.allowed);
    SetChosen(index, allowed.size() == full.size());
    SetChosen(index + 1, allowed.empty());
    for (size_t i = 0; i < full.size(); ++i) {
      SetColor(index + 2 + i, kBaseColor);
      if (!Holds(allowed, full[i])) SetColor(index + 2 + i, kBaseColor + kDimOffset);
    }
    index += 2 + full.size();
  }
}

void Script_ContMenu::Close() {
  menu.SetActive(true);
  // Gone at the end of the frame: the sub-menu still sees the page now and skips this press.
  Scene::Destroy(GetObject());
}

void Script_ContMenu::Update() {
  CoverMenuView(backPanel);  // the view follows the window
  if (Script_Menu::IsChanging) return;
  if (ActionPressed(Action::Back)) {
    // Esc is every page's Done (on the help pages, it closes them from any page).
    PlayClick();
    Close();
    return;
  }
  if (!Input::PrimaryPressed()) return;
  const Vector2 p = Script_Menu::mousePosition;
  const size_t group = GroupButtonAt(content, p);
  // Every object, all four tests, no stop at the first hit.
  for (size_t i = 0; i < content.size(); ++i) {
    const Object o = content[i];
    const std::string name = o.Name();
    if (!Contains(name, "button")) continue;
    const Vector3 c = o.Position();
    const bool standard = InBounds(p, StandardArea(c));
    if (standard) PressStandard(name);
    if (InBounds(p, WideArea(c)) && Contains(name, "400")) PressWide(name);
    if (InBounds(p, CrateArea(c)) && Contains(name, "Box")) PressCrate(name);
    if (i == group) {
      if (!standard) PlayClick();  // a finger's area reaches past the click's
      PressGroup(name);
    }
  }
}

void Script_ContMenu::PressStandard(const std::string& name) {
  PlayClick();
  if (Contains(name, "Done")) Close();
  // Parallel to the values below: capitalised words as in the button names, lower-case values as
  // in kDifficultyRows.
  const char* words[] = {"Safe", "Standard", "Dangerous", "Overload"};
  const char* values[] = {"safe", "standard", "dangerous", "overload"};
  for (int d = 0; d < 4; ++d) {
    if (!Contains(name, words[d])) continue;
    Script_Menu::difficulty = values[d];
    UpdateDifficulty();
  }
  const int pages = static_cast<int>(HelpTitles.size());
  if (Contains(name, "HelpNext")) {
    // With seven pages, a press on page 5 moves to 6, and a press on 6, the last, closes.
    if (HelpPage < pages - 1) {
      ++HelpPage;
      UpdateHelp();
    } else {
      Close();
    }
  }
  if (Contains(name, "HelpBack")) {
    if (HelpPage < 1) {
      Close();
    } else {
      --HelpPage;
      UpdateHelp();
    }
  }
}

void Script_ContMenu::PressWide(const std::string& name) {
  PlayClick();
  struct Mode {
    const char* word;
    // Points at the setting itself, so a press takes effect at once and Done has nothing left to
    // store.
    bool* flag;
  };
  const Mode modes[] = {{"Hazardzone", &Script_Menu::hazardzone},
                        {"Towerfall", &Script_Menu::towerfall},
                        {"Disguise", &Script_Menu::disguise},
                        {"OffGrid", &Script_Menu::offgrid}};
  for (const Mode& m : modes) {
    if (!Contains(name, m.word)) continue;
    *m.flag = !*m.flag;
    UpdateGameplay();
  }
}

// Toggles one crate in its group's allowed list.
void Script_ContMenu::PressCrate(const std::string& name) {
  for (const CrateGroup& g : kGroups) {
    const size_t at = name.find(g.word);
    if (at == std::string::npos) continue;
    // The crate's index in its full group is written right after the group word.
    const std::string digits = name.substr(at + std::string(g.word).size());
    size_t i = 0;
    for (char ch : digits) {
      if (ch < '0' || ch > '9') break;
      i = i * 10 + static_cast<size_t>(ch - '0');
    }
    const std::vector<std::string>& full = Entries(*g.full);
    if (i >= full.size()) continue;
    // An unset list counts as nothing allowed, just as UpdateHazards draws it, so the crate
    // pressed first becomes its only entry.
    if (!*g.allowed) *g.allowed = std::vector<std::string>{};
    std::vector<std::string>& allowed = **g.allowed;
    bool removed = false;
    for (auto it = allowed.begin(); it != allowed.end(); ++it) {
      if (*it != full[i]) continue;
      // Erasing invalidates the iterator, so the loop has to be left before it is advanced.
      allowed.erase(it);
      removed = true;
      break;
    }
    if (!removed) allowed.push_back(full[i]);  // switched back on: it goes last
    UpdateHazards();
  }
}

// All appends just the missing entries, so those already allowed keep their places and none is
// doubled. Off leaves an empty list, not an unset one.
void Script_ContMenu::PressGroup(const std::string& name) {
  bool any = false;
  for (const CrateGroup& g : kGroups) {
    if (!Contains(name, g.word)) continue;
    any = true;
    if (!*g.allowed) *g.allowed = std::vector<std::string>{};
    std::vector<std::string>& allowed = **g.allowed;
    if (Contains(name, "All"))
      for (const std::string& entry : Entries(*g.full))
        if (!Holds(allowed, entry)) allowed.push_back(entry);
    if (Contains(name, "Off")) allowed.clear();
  }
  if (any) UpdateHazards();
}

void Script_ContMenu::WriteFields(FieldWriter& out) const {
  out.Write("content", content);
  out.Write("backPanel", backPanel);
  out.Write("menu", menu);
  out.Write("HelpPage", HelpPage);
  out.Write("HelpTitles", HelpTitles);
  out.Write("HelpText", HelpText);
  out.Write("chosenMarks", chosenMarks);
}
