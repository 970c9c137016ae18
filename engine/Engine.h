// The whole contract between the game and the engine: every service game code may ask for.
//
// Game code (settings/, screens/, round/, actors/) includes this header and nothing else of the
// engine, and never SDL or Box2D. Everything here is single-threaded: call it only from the
// engine's thread, that is from inside a behaviour's steps or from the host before/after a frame.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Plain value types
// ---------------------------------------------------------------------------------------------

struct Vector2 {
  float x = 0, y = 0;
};
struct Vector3 {
  float x = 0, y = 0, z = 0;
};
// RGBA, components 0 to 1; not clamped (fades may run past 0).
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
};
// x, y, width, height; width or height may be negative (see InBounds in the game).
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
};

inline Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
inline Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
inline Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
inline Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator==(Color a, Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// ---------------------------------------------------------------------------------------------
// Pure math helpers (single precision, deterministic)
// ---------------------------------------------------------------------------------------------

float Sin(float radians);
float Cos(float radians);
float Sqrt(float v);
float Abs(float v);
float Floor(float v);
int FloorToInt(float v);
// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
float Round(float v);
int RoundToInt(float v);
float Length(Vector2 v);
float Length(Vector3 v);
float Distance(Vector3 a, Vector3 b);
// Unsigned angle between two directions in degrees, 0 to 180; 0 when either is the zero vector.
float Angle(Vector2 from, Vector2 to);
float Angle(Vector3 from, Vector3 to);
constexpr float kDegToRad = 0.0174532924f;

// ---------------------------------------------------------------------------------------------
// Resources: shared, immutable handles (except Material, which is shared and mutable).
// An empty handle is what a missing or unreadable file gives; using it draws or plays nothing.
// ---------------------------------------------------------------------------------------------

struct SpriteAsset;
struct AudioAsset;
struct FontAsset;
struct MaterialAsset;

class Sprite {
 public:
  Sprite() = default;
  explicit Sprite(std::shared_ptr<const SpriteAsset> a) : asset(std::move(a)) {}
  bool Empty() const { return !asset; }
  explicit operator bool() const { return !Empty(); }
  // Resource path without extension ("Boxes/Box3"); empty for an empty sprite.
  const std::string& Path() const;
  // Last component of the path ("Box3").
  std::string Name() const;
  int PixelWidth() const;   // 0 when empty
  int PixelHeight() const;  // 0 when empty
  bool operator==(const Sprite& o) const { return asset == o.asset; }
  std::shared_ptr<const SpriteAsset> asset;
};

class AudioClip {
 public:
  AudioClip() = default;
  explicit AudioClip(std::shared_ptr<const AudioAsset> a) : asset(std::move(a)) {}
  bool Empty() const { return !asset; }
  explicit operator bool() const { return !Empty(); }
  const std::string& Path() const;
  float Length() const;  // seconds; 0 when empty
  bool operator==(const AudioClip& o) const { return asset == o.asset; }
  std::shared_ptr<const AudioAsset> asset;
};

class Font {
 public:
  Font() = default;
  explicit Font(std::shared_ptr<const FontAsset> a) : asset(std::move(a)) {}
  bool Empty() const { return !asset; }
  const std::string& Path() const;
  std::shared_ptr<const FontAsset> asset;
};

// A renderer material: a colour, an optional main texture and its tiling. Shared by reference:
// every renderer holding the same Material sees a change of its colour at once.
class Material {
 public:
  Material() = default;
  explicit Material(std::shared_ptr<MaterialAsset> a) : asset(std::move(a)) {}
  // A fresh material of its own (white, no texture), named for diagnostics.
  static Material Create(const std::string& name);
  bool Empty() const { return !asset; }
  explicit operator bool() const { return !Empty(); }
  const std::string& Name() const;
  Color GetColor() const;  // white for an empty material
  void SetColor(Color c);  // ignored on an empty material
  Vector2 MainTextureScale() const;
  void SetMainTextureScale(Vector2 s);
  Sprite MainTexture() const;
  void SetMainTexture(Sprite s);
  bool operator==(const Material& o) const { return asset == o.asset; }
  std::shared_ptr<MaterialAsset> asset;
};

class Resources {
 public:
  // Paths are relative to the assets folder and carry no extension ("Boxes/Box21 - Bomb").
  // Each path is loaded once per process and cached, misses included: a later call with the
  // same path touches no file. A missing or unreadable file yields an empty handle, silently.
  static Sprite LoadSprite(const std::string& path);
  static AudioClip LoadAudioClip(const std::string& path);
  static Font LoadFont(const std::string& path);
  // A material asset: a texture of that path with a white colour ("MAT_DROPPER").
  static Material LoadMaterial(const std::string& path);
};

// ---------------------------------------------------------------------------------------------
// Scene objects
// ---------------------------------------------------------------------------------------------

class Object;
class Behaviour;
class AudioSource;

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class TextAlignment { Left, Center, Right };
enum class FontStyle { Normal, Bold };

// A safe handle to a scene object. Copy it freely. Every call on a handle whose object no
// longer exists (or on the null handle) does nothing and returns a default value, so stale
// handles never crash. Destroy() takes effect at the end of the frame: until then the object
// still exists, is still found and still works.
class Object {
 public:
  Object() = default;
  explicit Object(uint32_t objectId) : id(objectId) {}
  uint32_t Id() const { return id; }
  bool Exists() const;
  explicit operator bool() const { return Exists(); }
  bool operator==(const Object& o) const { return id == o.id; }
  bool operator!=(const Object& o) const { return id != o.id; }
  // True once Destroy() was called on this object itself (not on a parent): it still exists and
  // works until the end of the frame, and game code may want to treat it as gone already.
  bool DestroyPending() const;

  // Identity. A new object is named as created, tagged "Untagged", active.
  const std::string& Name() const;
  void SetName(const std::string& name) const;
  const std::string& Tag() const;
  void SetTag(const std::string& tag) const;
  bool ActiveSelf() const;
  bool ActiveInHierarchy() const;
  void SetActive(bool active) const;

  // Transform. Three-dimensional: Euler angles in degrees, applied about z, then x, then y;
  // world transforms compose the parents' position, rotation and scale. Setting a world
  // position inverts the parents' transform, treating a zero scale component as 0.
  Vector3 Position() const;
  void SetPosition(Vector3 p) const;
  Vector3 LocalPosition() const;
  void SetLocalPosition(Vector3 p) const;
  Vector3 LocalEuler() const;
  void SetLocalEuler(Vector3 degrees) const;
  Vector3 LocalScale() const;
  void SetLocalScale(Vector3 s) const;
  Object Parent() const;  // null handle when at the root
  // Re-parenting keeps the world position (and world rotation); a null parent moves the
  // object to the root. Making an object its own ancestor is refused.
  void SetParent(Object parent) const;
  std::vector<Object> Children() const;

  // Sprite renderer: a sprite drawn centred at 100 pixels per unit, tinted, in world space.
  // With `overlay` the sprite is an overlay image instead (see canvas below).
  void AddSprite(Sprite sprite = {}) const;
  void AddOverlayImage(Sprite sprite = {}) const;
  bool HasSprite() const;
  Sprite GetSprite() const;
  void SetSprite(Sprite sprite) const;
  Color SpriteColor() const;  // default opaque white
  void SetSpriteColor(Color c) const;
  // Draws a world sprite in nine slices: the image's corners of `border` pixels keep their shape
  // at any scale (scaled by the smaller of the object's two scales), its edges stretch along
  // themselves and its middle both ways, so a panel keeps round corners at every shape. 0 (the
  // default) stretches the whole image. Rotated or mirrored, the sprite is drawn whole.
  void SetSpriteSlices(int border) const;

  // Text: world-space text (0.1 units per font pixel before scaling) or, with
  // AddOverlayText, an overlay text element (font pixels, default size 14), laid out from the
  // upper left of its box with a margin of a quarter of the font size (a tenth above).
  // Bold texts use the font's bold face when one lies next to it ("..._Bold.ttf").
  void AddText(const std::string& text = "") const;
  void AddOverlayText(const std::string& text = "") const;
  bool HasText() const;
  const std::string& Text() const;
  void SetText(const std::string& text) const;
  Color TextColor() const;  // default opaque white
  void SetTextColor(Color c) const;
  int FontSize() const;  // 0 means the default size (13 world, 14 overlay)
  void SetFontSize(int size) const;
  void SetFontStyle(FontStyle style) const;
  void SetTextAlignment(TextAlignment alignment) const;
  void SetTextAnchor(
      TextAnchor anchor) const;   // world texts; overlay texts are laid out upper-left
  void SetFont(Font font) const;  // default "Fonts/Arimo_Regular"
  // An outline around the letters in this colour, `thickness` times the font size wide (at
  // least a pixel), faded with the text's alpha; an alpha of 0 (the default) draws none.
  void SetTextOutline(Color c, float thickness = 0.08f) const;

  // A plane primitive: a 10 x 10 unit square in its local x-z plane, textured by its
  // material's main texture repeated by the material's main texture scale.
  void AddPlane(Material material) const;
  // A screen fill: covers the whole view in its material's colour, drawn at its own z.
  void AddScreenFill(Material material) const;
  // The material of the object's renderer (text, plane or screen fill); empty if none.
  // Text renderers get a material of their own when added.
  Material RendererMaterial() const;
  void SetRendererMaterial(Material m) const;

  // Orthographic camera looking along +z. The view shows 2 x half-height units vertically.
  void AddCamera(float halfHeight) const;
  bool HasCamera() const;
  float OrthographicSize() const;
  void SetOrthographicSize(float halfHeight) const;

  // Screen-space overlay canvas, drawn in front of the main camera at its plane distance
  // and sorted with the world by that depth. Image and text elements are descendants of the
  // canvas object; their local positions are pixels from the screen centre (x right, y up)
  // and their size is 100 x 100 pixels times their local scale.
  void AddCanvas(float planeDistance) const;
  bool HasCanvas() const;

  // Audio player (see AudioSource).
  AudioSource AddAudioSource() const;
  AudioSource GetAudioSource() const;

  // Colliders, for contacts and ray queries only. Sizes are in the object's local units and
  // follow its world scale; a changed size takes effect at the next physics update.
  void AddBoxCollider(Vector2 size, Vector2 offset = {}) const;
  void AddBoxColliderFitted() const;  // the sprite's bounds (pixels / 100)
  void AddCircleCollider(float radius, Vector2 offset = {}) const;
  void AddCircleColliderFitted() const;  // half the sprite's larger side
  bool HasCollider() const;
  Vector2 BoxColliderSize() const;
  // The world bounds (x, y, width, height; y upwards) of the collider's exact shape, as it
  // stands now: without the physics engine's contact skin, and from the current transform even
  // before the next physics update. A rotated box gives the box around it. Empty (all 0)
  // without a collider.
  Rect ColliderBounds() const;
  void SetBoxColliderSize(Vector2 size) const;
  // A frozen rigid body: gravity 0, never moved by physics. Contacts are reported only
  // between two colliders of which at least one belongs to an object with a rigid body.
  void AddRigidBody() const;
  bool HasRigidBody() const;

  // Behaviours. The object owns them; the pointer stays valid while the object exists.
  // A behaviour attached during a frame gets its creation step (Start) and first frame step
  // in a later frame. Attached disabled, its creation step waits until it is first enabled.
  template <class T>
  T* AddBehaviour(bool enabled = true) const {
    return static_cast<T*>(AttachBehaviour(std::make_unique<T>(), enabled));
  }
  template <class T>
  T* GetBehaviour() const {
    for (Behaviour* b : Behaviours())
      if (auto* t = dynamic_cast<T*>(b)) return t;
    return nullptr;
  }
  std::vector<Behaviour*> Behaviours() const;
  Behaviour* AttachBehaviour(std::unique_ptr<Behaviour> behaviour, bool enabled) const;

 private:
  uint32_t id = 0;
};

// A contact report for the contact steps: the other object and the world contact points.
struct Contact {
  Object other;
  Vector2 points[2];
  int pointCount = 0;
};

// An audio player, a handle on the object carrying it. Calls on an empty handle do nothing.
class AudioSource {
 public:
  AudioSource() = default;
  explicit AudioSource(Object o) : object(o) {}
  bool Exists() const;
  Object GetObject() const { return object; }
  AudioClip Clip() const;
  void SetClip(AudioClip clip);  // stops playback
  bool Loop() const;
  void SetLoop(bool loop);
  float Volume() const;
  void SetVolume(float volume);
  float Time() const;           // playback position in seconds
  void SetTime(float seconds);  // where the next Play starts, or a jump while playing
  void Play();                  // from the playback position; restarts if already playing
  void Stop();                  // rewinds to 0
  bool IsPlaying() const;
  // A music player takes the player's music volume (Mixer), every other the effects volume.
  void SetMusic(bool music);
  bool operator==(const AudioSource& o) const { return object == o.object; }

 private:
  Object object;
};

// Who a sound effect belongs to. Each source has mixer channels of its own, so that one source's
// sounds never cut or crowd out another's.
enum class SoundSource { Hero, Projectile, Round, Menu };
const char* SoundSourceName(SoundSource source);  // "hero", "projectile", "round", "menu"

// Sound effects that play beside the audio players. Call from the engine's thread.
class Audio {
 public:
  // Plays the clip once, from its start, on a channel of the source's: it cuts off no audio
  // player and no other source's sound. The hero's and the menus' sounds are cut only by a
  // newer one of the same clip from the same source (a new jump restarts the jump's sound, a
  // throw leaves it playing); when all their channels sound, the oldest gives way. The
  // projectiles' and the round's sounds overlap freely and a request beyond their channels is
  // dropped. The same clip asked for again in the same frame by the same source plays once (ten
  // crates landing together make one thud). An empty clip plays nothing. They take the effects
  // volume (Mixer) and the source's gain; muting silences them.
  static void Play(SoundSource source, const AudioClip& clip, float volume = 1);
  // A round's event: Play(SoundSource::Round, ...).
  static void PlayOneShot(const AudioClip& clip, float volume = 1);
  // A source's gain, 0 to 1 (1 at start): ducks or silences its sounding and later sounds, as
  // behind the pause panel and the death screen.
  static void SetSourceGain(SoundSource source, float gain);
  static float SourceGain(SoundSource source);
  static void RestoreSourceGains();  // every source's gain back to 1
  // The round's clips started in the current frame, in the order asked (for dumps).
  static const std::vector<std::string>& OneShotsThisFrame();
  // A sound still within its length, as the engine keeps time for it (with or without a
  // device): for dumps and tests.
  struct Voice {
    SoundSource source;
    std::string clip;
    float time;    // seconds since it started
    float volume;  // as it sounds now: its own, the effects volume and the source's gain
  };
  static std::vector<Voice> Sounding();
  // Every source's clips asked for in the current frame, in the order asked (for dumps).
  static const std::vector<std::pair<SoundSource, std::string>>& AskedThisFrame();
  static constexpr int kMaxOneShots = 16;  // the round's channels
};

// ---------------------------------------------------------------------------------------------
// Behaviours
// ---------------------------------------------------------------------------------------------

// Writes a behaviour's fields, in the order of its data table, for the headless runner's dumps.
class FieldWriter {
 public:
  virtual ~FieldWriter() = default;
  virtual void Write(const char* name, bool v) = 0;
  virtual void Write(const char* name, int v) = 0;
  virtual void Write(const char* name, float v) = 0;
  virtual void Write(const char* name, const char* v) = 0;
  virtual void Write(const char* name, const std::string& v) = 0;
  virtual void Write(const char* name, Vector2 v) = 0;
  virtual void Write(const char* name, Vector3 v) = 0;
  virtual void Write(const char* name, Rect v) = 0;
  virtual void Write(const char* name, Color v) = 0;
  virtual void Write(const char* name, Object v) = 0;              // id or null
  virtual void Write(const char* name, const AudioSource& v) = 0;  // object id or null
  virtual void Write(const char* name, const Material& v) = 0;     // name or null
  virtual void Write(const char* name, const Sprite& v) = 0;       // path or null
  virtual void Write(const char* name, const std::vector<int>& v) = 0;
  virtual void Write(const char* name, const std::vector<float>& v) = 0;
  virtual void Write(const char* name, const std::vector<std::string>& v) = 0;
  virtual void Write(const char* name, const std::vector<Object>& v) = 0;
  virtual void Write(const char* name, const std::vector<Sprite>& v) = 0;
  virtual void Write(const char* name, const std::vector<Vector2>& v) = 0;
};

class Behaviour {
 public:
  virtual ~Behaviour() = default;
  // The class name as the game knows it ("Script_Game").
  virtual const char* TypeName() const = 0;
  // Creation step: once, before the first frame step.
  virtual void Start() {}
  // Frame step: every frame while enabled and the object is active in hierarchy.
  virtual void Update() {}
  // Contact steps, from the physics update, to enabled behaviours of started objects.
  virtual void OnContactBegin(const Contact&) {}
  virtual void OnContactStay(const Contact&) {}
  virtual void WriteFields(FieldWriter&) const {}

  Object GetObject() const { return gameObject; }
  bool Enabled() const { return enabled; }
  void SetEnabled(bool e) { enabled = e; }
  bool Started() const { return started; }

 private:
  friend class Object;
  friend struct SceneAccess;
  Object gameObject;
  bool enabled = true;
  bool started = false;
  uint64_t order = 0;        // attach order: frame steps run in this order
  uint64_t attachFrame = 0;  // the frame counter when attached
};

// ---------------------------------------------------------------------------------------------
// Global services
// ---------------------------------------------------------------------------------------------

class Scene {
 public:
  // A new active root object at the origin, scale (1, 1, 1), tagged "Untagged".
  static Object Create(const std::string& name);
  // The first object (in creation order) with that exact name that is active in hierarchy,
  // or the null handle. Objects destroyed in this frame are still found.
  static Object Find(const std::string& name);
  // Every object with that tag that is active in hierarchy, in creation order.
  static std::vector<Object> FindAllWithTag(const std::string& tag);
  static void FindAllWithTag(const std::string& tag, std::vector<Object>& out);
  // Destroys the object and its children at the end of the frame.
  static void Destroy(Object o);
  // Runs the creation step of a behaviour attached in this frame at once, instead of in the next
  // frame, so that a screen replacing another is built before this frame is drawn; its first
  // frame step still comes in a later frame. Does nothing for a behaviour already started,
  // disabled, or on an object that is not active. Call from a frame step.
  static void StartNow(Behaviour* behaviour);
  // Every existing object, inactive ones included, in creation order (for tools).
  static std::vector<Object> AllObjects();
  static size_t ObjectCount();
};

class Time {
 public:
  // The game's fixed step: physics always moves by 0.02 s (50 steps a second), and the window
  // and the headless runner run their frame steps at the same rate unless told otherwise.
  static constexpr double kStep = 0.02;

  // Seconds since the previous frame; inside contact steps, the physics step (kStep).
  static float DeltaTime();
  static double Now();      // seconds of frame time since start
  static uint64_t Frame();  // frames since start
};

class Input {
 public:
  // Pointer position in screen pixels, origin at the bottom left.
  static Vector2 PointerPosition();
  static bool PrimaryPressed();    // primary button (or first touch) went down this frame
  static bool PrimaryReleased();   // primary button went up this frame
  static bool SecondaryPressed();  // secondary button went down this frame
  // A key went down this frame, by its lower-case name with '_' for spaces: "0" to "9" (top
  // row), "a" to "z", "escape", "space", "return", "up", "left_shift", "f11", "keypad_8".
  // A game controller's buttons come as keys too: "pad_a", "pad_b", "pad_x", "pad_y",
  // "pad_back", "pad_start", "pad_leftstick", "pad_rightstick", "pad_lb", "pad_rb", "pad_up",
  // "pad_down", "pad_left", "pad_right" (the D-pad), and the left stick pushed past half way
  // "pad_stick_up", "pad_stick_down", "pad_stick_left", "pad_stick_right".
  static bool KeyPressed(const std::string& name);
  // The key (or controller button) of that name is down now.
  static bool KeyHeld(const std::string& name);
  // The keys that went down this frame, in the order they did.
  static const std::vector<std::string>& KeysPressed();
  // The next frame step sees a press and a release of the primary button at this screen pixel
  // (origin bottom left), the pointer put there: a button pressed by the keyboard or a
  // controller's focus works as a click on it. Call from a frame step or after one.
  static void QueuePress(Vector2 pixel);
  // A game controller's stick moved the pointer last (not the mouse, a touch or a script).
  static bool StickLeads();
  // Any key went down this frame, but for the mute key "m".
  static bool AnyKeyPressed();
  // A game controller's left stick moves the pointer: around this screen pixel (origin bottom
  // left) in the next frame when it is set in this frame's step, like a mouse across the screen
  // otherwise. Call in every frame step it should hold (a round: the hero's pixel).
  static void SetStickCentre(Vector2 pixel);
  // The window lost the keyboard focus (or was minimised or hidden) this frame; never set
  // headless unless the runner's script says so.
  static bool FocusLost();
  // The player plays by touch: the device's primary pointer is a touch screen (as the browser
  // tells at start) or the last press came from a finger; a mouse button makes it false again.
  // Presses by touch arrive as the primary button's, from the first finger only. Any time.
  static bool TouchInUse();
  // Asks for the host's pause control: drawn in the top right corner while touch is in use, a tap
  // on it arrives as the key "p" and is no press of the primary button. Holds for the picture and
  // the input after this frame step: call it in every frame step it should show.
  static void OfferPauseControl();
};

class Screen {
 public:
  static int Width();  // pixels, same pixels as the pointer
  static int Height();
  // The world point (x, y) that the main camera draws at this screen pixel (origin bottom left,
  // the pointer's pixels): the inverse of the drawing, from the camera's position and
  // half-height and the screen size of this frame. (0, 0) while no camera can draw.
  static Vector2 ToWorld(Vector2 pixel);
  // The screen pixel (origin bottom left) at which the main camera draws world point (x, y):
  // the inverse of ToWorld. (0, 0) while no camera can draw.
  static Vector2 ToPixel(Vector2 world);
  // The window covers the whole display (the desktop's own mode). Headless, only a flag that
  // SetFullscreen sets. Any time from the engine's thread; F11 and Alt+Enter switch it too.
  static bool Fullscreen();
  static void SetFullscreen(bool fullscreen);
  // The internal picture's scale, the share of the screen's pixels each way that the scene is
  // drawn at before it is scaled once, smoothly, to the screen: 0 (the default) chooses it
  // automatically (below 1 only in a window drawn without a GPU whose pictures would miss the
  // display's rate), else 0.25 to 1 fixes it. Positions, sizes and presses stay in screen pixels
  // whatever it is. Any time from the engine's thread.
  static void SetRenderScale(float scale);
  // The scale in force now (1 with no internal picture).
  static float RenderScale();
  // What SetRenderScale was last given (0: automatic).
  static float RenderScaleSetting();
  // Everything at or behind world depth z stands still (a frozen round under a panel) until
  // ReleasePicture: where the engine can, it draws that part once and copies it back in later
  // frames (a screenful of memory meanwhile), drawing again only what lies in front. Should
  // anything behind change after all, it is drawn afresh. Any time from the engine's thread.
  static void HoldPictureBehind(float z);
  static void ReleasePicture();
};

struct RayHit {
  Object object;
  float distance = 0;  // from the origin along the direction; 0 for a collider holding it
  Vector2 point;
};

class Physics {
 public:
  static constexpr float kUnlimited = -1;
  // Every collider crossed by the ray from `origin` along `direction` (need not be unit),
  // within `maxDistance` (kUnlimited for no limit), nearest first, including a collider that
  // contains the origin (distance 0). Colliders of inactive objects are not seen. The scene's
  // current transforms are used. `out` is cleared and reused (no allocation once grown).
  static void RayCastAll(Vector2 origin, Vector2 direction, float maxDistance,
                         std::vector<RayHit>& out);
  static std::vector<RayHit> RayCastAll(Vector2 origin, Vector2 direction, float maxDistance);
};

class Random {
 public:
  static void Seed(uint32_t seed);
  static uint32_t LastSeed();  // the seed given last, so that a run can be replayed
  static int Int(int minInclusive, int maxExclusive);          // [a, b); a when b <= a
  static float Float(float minInclusive, float maxInclusive);  // [a, b], both ends included
};

class Application {
 public:
  static void SetTargetFrameRate(int fps);
  static void Quit();  // the host stops after this frame
  static bool IsQuitting();
};

// Draw-only patches of shade that belong to no scene object: finds, dumps and physics never see
// them. Call from a frame step; the patches of a frame step are drawn until the next one begins,
// so add them again in every frame step they should show.
class Shades {
 public:
  // A soft dark patch filling the world rectangle `area` (positive width and height, corner at
  // its lower left), at depth z, its darkest at `opacity` (0 to 1).
  static void Add(Rect area, float z, float opacity);
};

// What the player sets for all sound at once, over each player's own volume. Any time.
class Mixer {
 public:
  static void SetMuted(bool muted);  // also the key M in a window
  static bool Muted();
  // Volumes from 0 (silent) to 1 (as the game plays them, the default).
  static void SetVolumes(float music, float effects);
  static float MusicVolume();
  static float EffectsVolume();
};

// The player's own files, kept between runs: the data folder ($XDG_DATA_HOME/tavik/, else
// ~/.local/share/tavik/) and the config folder ($XDG_CONFIG_HOME/tavik/, else ~/.config/tavik/).
// Names are plain file names ("scores"). Any time, from the engine's thread; nothing is cached.
// Every write of a name happens under an advisory lock beside it ("<name>.lock"), so that two
// games running at once never lose each other's writes; the first use of a name in a run also
// removes what killed writes of it left behind ("<name>.tmp-XXXXXX"), and nothing else.
class UserFiles {
 public:
  enum class Folder { Data, Config };
  enum class Status {
    Read,        // the whole file is in the text
    Missing,     // no file: not a fault
    TooLarge,    // larger than the bound asked for: nothing was read past it
    Unreadable,  // a folder, a FIFO, a device, or a read that failed: the error says which
  };
  // The file's full path, for messages; empty when there is no home folder at all.
  static std::string Path(Folder folder, const std::string& name);
  // Reads the file into `text` when it is a plain file of at most `limit` bytes: opened without
  // blocking and checked before a byte is read, so a FIFO or a device never stalls the game
  // and a huge file costs nothing. `error` says why for TooLarge and Unreadable, else is empty.
  static Status Read(Folder folder, const std::string& name, size_t limit, std::string& text,
                     std::string* error);
  // Replaces the file as a whole or not at all: the text goes into a new file in the same
  // folder, is flushed to the disk and renamed over the old one, so a crash or a full disk at
  // any moment leaves the old file as it was. Makes the folder when it is missing. A file that
  // is a symbolic link is replaced at its target, keeping the target's mode (a private file
  // stays private, the link stays a link); a link that leads nowhere is left alone. An existing
  // file keeps its mode; a new one is 0644. False with the reason on any failure.
  static bool Write(Folder folder, const std::string& name, const std::string& text,
                    std::string* error);
  // Read, change and write back under the file's lock, for a file two games may both add to:
  // `merge` gets the file as Read gives it (status and text, the bound `limit`) and returns the
  // text to write, or nothing to leave the file as it is. `merge` may call SetAside. False
  // with the reason when the write fails.
  static bool Update(
      Folder folder, const std::string& name, size_t limit,
      const std::function<std::optional<std::string>(Status, const std::string&)>& merge,
      std::string* error);
  // Renames the file to "<name>.bad" (".bad-2", ".bad-3", ... when taken) and returns that
  // path; empty with the reason when it cannot.
  static std::string SetAside(Folder folder, const std::string& name, std::string* error);
};

class Debug {
 public:
  // One line to the diagnostic log (standard error).
  static void Log(const std::string& line);
  // At most `max` bytes of `text` fit to quote in a message: bytes outside printable ASCII
  // (escape codes, newlines) as "\xNN", and "..." with the length when cut.
  static std::string Excerpt(const std::string& text, size_t max = 40);
  // One line the player must see (a file of theirs that could not be read or written): to
  // standard error always, and to the log file as well when there is one. Any time.
  static void Warn(const std::string& line);
};

// Process-wide statics by qualified name, so the headless runner can dump and `set` them.
// Register each static once at start-up; the pointer must live for the whole process.
class Statics {
 public:
  static void Register(const std::string& name, bool* v);
  static void Register(const std::string& name, int* v);
  static void Register(const std::string& name, float* v);
  // A number whose sane values lie in [low, high]: Set refuses any other (a floor of size 0, a
  // jump of 1e38), as it refuses text that is no number.
  static void Register(const std::string& name, int* v, int low, int high);
  static void Register(const std::string& name, float* v, float low, float high);
  static void Register(const std::string& name, std::string* v);
  static void Register(const std::string& name, Vector2* v);
  static void Register(const std::string& name, Rect* v);
  static void Register(const std::string& name, Object* v);
  static void Register(const std::string& name, AudioSource* v);
  static void Register(const std::string& name, Material* v);
  static void Register(const std::string& name, std::vector<std::string>* v);
  static void Register(const std::string& name, std::vector<Vector2>* v);
  static void Register(const std::string& name, std::vector<Object>* v);
  // An optional list: null in dumps while absent.
  static void Register(const std::string& name, std::optional<std::vector<std::string>>* v);
  // Sets a static from text: numbers, true/false, or a string (the whole rest). False when
  // the name is unknown or the text does not parse for its type.
  static bool Set(const std::string& name, const std::string& value);
  // Writes every static, in registration order, as fields.
  static void WriteAll(FieldWriter& out);
};
