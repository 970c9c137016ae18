// The engine's own shared state and the seams between its parts; never included by game code.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"
#include "engine/host/Host.h"

// ---------------------------------------------------------------------------------------------
// Assets (the SDL pointers are kept as void* so that this header stays free of SDL)
// ---------------------------------------------------------------------------------------------

struct SpriteAsset {
  std::string path;
  int width = 0, height = 0;
  bool opaque = false;              // no transparent pixel: drawn without blending, much cheaper
  void* surface = nullptr;          // SDL_Surface*, owned; the pixels, kept for re-uploads
  mutable void* texture = nullptr;  // SDL_Texture*, owned by the renderer of textureGeneration
  mutable uint32_t textureGeneration = 0;
  mutable uint64_t drawnFrame = 0;  // the last frame that drew it (render's frame count)
  std::vector<unsigned char> file;  // the image file, kept for large images (see resources)
  // An image of at most 256 colours is kept as one byte a pixel into its palette (ARGB8888),
  // a quarter of the memory; `surface` is then null. Empty palette: not paletted.
  std::vector<uint8_t> indices;  // width x height, row by row
  std::vector<uint32_t> palette;
  ~SpriteAsset();
};
struct AudioAsset {
  std::string path;
  float length = 0;
  void* chunk = nullptr;  // Mix_Chunk*, owned; null when the mixer is not open or it streams
  void* music = nullptr;  // Mix_Music*, owned: long clips stream from their file
  ~AudioAsset();
};
struct FontAsset {
  std::string path;
  std::string file;  // the font file; TTF_Font objects are opened per pixel size by the renderer
};
struct MaterialAsset {
  std::string name;
  Color color;
  Vector2 mainTextureScale{1, 1};
  Sprite mainTexture;
};

// ---------------------------------------------------------------------------------------------
// Transform math (engine/scene/Transform.cpp): affine 4x4, the last row (0 0 0 1) not stored.
// ---------------------------------------------------------------------------------------------

struct Matrix {
  // m[row][col] for the upper 3x4 part.
  float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  Vector3 TransformPoint(Vector3 p) const;
  Vector3 TransformVector(Vector3 v) const;
  Matrix operator*(const Matrix& o) const;
  static Matrix TRS(Vector3 t, Vector3 eulerDegrees, Vector3 s);
  static Matrix Rotation(Vector3 eulerDegrees);  // about z, then x, then y
};

// ---------------------------------------------------------------------------------------------
// Components, plain data held by an object
// ---------------------------------------------------------------------------------------------

struct SpriteComp {
  Sprite sprite;
  Color color;
  bool overlay = false;
  int slices = 0;  // nine-slice border in image pixels; 0: the image stretches whole
};
struct TextComp {
  std::string text;
  Color color;
  int fontSize = 0;
  FontStyle style = FontStyle::Normal;
  TextAlignment alignment = TextAlignment::Left;
  TextAnchor anchor = TextAnchor::UpperLeft;
  Font font;
  Material material;
  bool overlay = false;
  Color outline{0, 0, 0, 0};   // drawn around the letters when its alpha is above 0
  float outlineThickness = 0;  // the outline's width over the font size
  // Renderer cache: the rasterised text, rebuilt only when text, font, size or style change.
  void* cacheTexture = nullptr;         // SDL_Texture*
  void* cacheOutlineTexture = nullptr;  // SDL_Texture*, the letters' outline, or null
  std::string cacheKey;
  int cacheW = 0, cacheH = 0;
  int cachePad = 0;              // pixels of outline around the letters in both textures
  uint32_t cacheGeneration = 0;  // the renderer generation the texture belongs to
  ~TextComp();
};
struct PlaneComp {
  Material material;
};
struct FillComp {
  Material material;
};
struct CameraComp {
  float halfHeight = 5;
};
struct CanvasComp {
  float planeDistance = 1;
};
struct AudioComp {
  AudioClip clip;
  bool loop = false;
  float volume = 1;
  float time = 0;  // playback position, advanced by the frame clock while playing
  bool playing = false;
  int channel = -1;           // mixer channel while really playing
  void* partChunk = nullptr;  // Mix_Chunk* over the clip's tail, to start mid-clip
  bool music = false;         // takes the music volume instead of the effects volume
};
enum class ColliderKind { None, Box, Circle };
struct ColliderComp {
  ColliderKind kind = ColliderKind::None;
  Vector2 size{1, 1};   // box, local units
  float radius = 0.5f;  // circle, local units
  Vector2 offset;
  void* fixture = nullptr;  // physics-owned
  uint32_t version = 1;     // bumped when shape parameters change
};

struct ObjectData {
  uint32_t id = 0;
  uint64_t order = 0;  // creation order
  std::string name;
  std::string tag = "Untagged";
  bool activeSelf = true;
  bool pendingDestroy = false;
  uint32_t parent = 0;
  std::vector<uint32_t> children;  // in order of becoming children

  Vector3 localPosition;
  Vector3 localEuler;
  Vector3 localScale{1, 1, 1};

  // Cached world matrix; `worldDirty` is set on this object and its descendants by any
  // transform or hierarchy change.
  mutable Matrix world;
  mutable bool worldDirty = true;
  // Bumped on every change of the world transform or activity, for the physics sync.
  uint32_t transformVersion = 1;

  std::unique_ptr<SpriteComp> sprite;
  std::unique_ptr<TextComp> text;
  std::unique_ptr<PlaneComp> plane;
  std::unique_ptr<FillComp> fill;
  std::unique_ptr<CameraComp> camera;
  std::unique_ptr<CanvasComp> canvas;
  std::unique_ptr<AudioComp> audio;
  std::unique_ptr<ColliderComp> collider;
  bool rigidBody = false;
  void* body = nullptr;  // physics-owned b2Body*

  std::vector<std::unique_ptr<Behaviour>> behaviours;

  // Drawing between frame steps (engine/draw/Interpolation.cpp): the state before the last step,
  // and the drawn world transform of the current picture.
  struct Pose {
    Vector3 localPosition, localEuler, localScale;
    Vector3 worldPosition;
    uint32_t parent = 0;
    float spriteAlpha = 1, textAlpha = 1, halfHeight = 0;
    uint64_t step = 0;  // the step it was taken before; 0: never
  };
  Pose previous;
  mutable Matrix drawn;
  mutable uint64_t drawnPicture = 0;
};

// Grants the engine access to Behaviour's private bookkeeping.
struct SceneAccess {
  static Object& Owner(Behaviour& b) { return b.gameObject; }
  static bool& Started(Behaviour& b) { return b.started; }
  static uint64_t& Order(Behaviour& b) { return b.order; }
  static uint64_t& AttachFrame(Behaviour& b) { return b.attachFrame; }
};

// ---------------------------------------------------------------------------------------------
// The scene (engine/scene/Scene.cpp)
// ---------------------------------------------------------------------------------------------

namespace scene {
// Lookup; null when the id names no existing object.
ObjectData* Get(uint32_t id);
// Every existing object in creation order (pending-destroy ones included).
const std::vector<ObjectData*>& All();
bool ActiveInHierarchy(const ObjectData& o);
const Matrix& WorldMatrix(const ObjectData& o);
Object MainCamera();  // the first active object with a camera, or null

// Frame phases, called by the host in this order each frame.
void RunPendingStarts();  // creation steps of behaviours attached in earlier frames
void RunUpdates();        // frame steps, in behaviour creation order
void FlushDestroyed();    // end-of-frame destruction
// Delivers a contact step to the enabled, started behaviours of `self`.
void DeliverContact(uint32_t self, const Contact& c, bool begin);
// Drops every object (between tests, at shutdown).
void Clear();
// For AttachBehaviour: gives the behaviour its place in the frame steps' order.
void Schedule(Behaviour* b);
}  // namespace scene

// ---------------------------------------------------------------------------------------------
// Drawing between frame steps (engine/draw/Interpolation.cpp)
// ---------------------------------------------------------------------------------------------

// A display faster than the frame steps is drawn with each object interpolated between its state
// before the last step and after it. Off (the default, and the headless runner's) draws the
// state after the last step, exactly.
namespace interpolation {
void SetEnabled(bool enabled);
bool Enabled();
// Before each frame step while enabled: keeps every object's pose as the state it started from.
void BeginStep();
// Before drawing a picture: where it lies between the last two steps, 0 to 1 (1: after the last).
void BeginPicture(float alpha);
// What a picture draws: the interpolated world transform, sprite and text alpha, camera size.
// Callable only while drawing; objects created in the last step, re-parented, or moved further
// than anything travels in one step are drawn as they are.
const Matrix& DrawnMatrix(const ObjectData& o);
Color DrawnSpriteColor(const ObjectData& o);
Color DrawnTextColor(const ObjectData& o);
float DrawnHalfHeight(const ObjectData& camera);
}  // namespace interpolation

// ---------------------------------------------------------------------------------------------
// Physics (engine/physics/Physics.cpp and Queries.cpp, Box2D)
// ---------------------------------------------------------------------------------------------

namespace physics {
void Init();
void Shutdown();
// The scene tells physics about lifecycle; physics pulls shapes and poses itself.
void OnColliderChanged(ObjectData& o);  // collider or rigid body added or resized
void OnObjectDestroyed(ObjectData& o);  // before the data goes away
// Pushes the poses of changed objects (transformVersion) and activity to Box2D.
void Sync();
// One fixed step of `dt`: sync, step Box2D, then deliver the contact steps (begin for new
// touching pairs, stay for continuing ones) through scene::DeliverContact.
void Step(float dt);
// The collider's exact world bounds from the object's current world transform (see
// Object::ColliderBounds); the object must carry a collider.
Rect ColliderBounds(const ObjectData& o);
// For the scene to call wherever it bumps an object's transformVersion (a move, a re-parent,
// an activity change), so Sync touches only the colliders that changed. Until the scene calls
// it, Sync compares the versions of every collider instead.
void OnTransformChanged(ObjectData& o);
// Ray queries through the engine's grid (on by default) or through Box2D's own tree, for
// comparing answers and costs; both give the same hits.
void SetQueryGrid(bool enabled);
}  // namespace physics

// ---------------------------------------------------------------------------------------------
// Time, input and the rest of the host state (engine/host/Core.cpp, Services.cpp, Screen.cpp)
// ---------------------------------------------------------------------------------------------

namespace host {
InputFrame& CurrentInput();
float& DeltaTime();  // what Time::DeltaTime returns at the moment
double& Now();
uint64_t& FrameCount();
std::string& AssetsDir();
bool& QuitRequested();
// A mouse position in window points (origin top left) as a pointer position in drawable pixels
// (origin bottom left), the pixels the screen size, the drawing and every press use: on a
// high-DPI screen a point covers several pixels (engine/host/Events.cpp).
Vector2 WindowPointToPixel(int mx, int my, int windowW, int windowH, int pixelW, int pixelH);
// A window of `width` x `height` points made to fit the usable area at (areaX, areaY) of
// areaW x areaH points: as it is where it fits, else made smaller keeping its shape (at least
// one point each way), and centred in the area (engine/host/Open_Window.cpp).
struct WindowRect {
  int x = 0, y = 0, w = 1, h = 1;
};
WindowRect FitWindowTo(int width, int height, int areaX, int areaY, int areaW, int areaH);
}  // namespace host

// The host's touch controls (engine/host/Touch_Controls.cpp): while touch is in use, a sound switch
// in the top right corner, and the pause control left of it while the game offers one.
namespace touchcontrols {
enum class Control { None, Sound, Pause };
// Where each is drawn on a w x h pixel screen, in pixels with the origin at the top left: at
// least 52 window points square (a finger's width in a page's CSS pixels), larger on a larger
// screen.
Rect SoundRect(int w, int h, float pixelsPerPoint);
Rect PauseRect(int w, int h, float pixelsPerPoint);
// The control under a pointer pixel (origin bottom left), of those shown now.
Control At(Vector2 pixel);
// Whether each is shown now.
bool SoundShown();
bool PauseShown();
float PixelsPerPoint();  // of the window now
}  // namespace touchcontrols

// ---------------------------------------------------------------------------------------------
// Media (engine/draw/, engine/audio/Audio.cpp, engine/assets/Assets.cpp)
// ---------------------------------------------------------------------------------------------

struct SDL_Surface;
namespace resources {
// Images of at least this many bytes of pixels keep their file in memory; unused for a while,
// their texture is let go (render) and made again from the file when next drawn.
constexpr size_t kReleasableBytes = 1u << 20;
// An image file's pixels as ARGB8888, or null (with the reason in `why`, if given) for a file
// that is not a usable PNG image. The caller owns the surface.
SDL_Surface* DecodeImage(const std::vector<unsigned char>& file, std::string* why);
// The same for a file on disk (the window's icon); a refused file is reported.
SDL_Surface* DecodeImageFile(const std::string& path);
// The asset's pixels decoded again (from its kept file, or else from disk); null when that no
// longer gives an image of the asset's size. The caller owns the surface.
SDL_Surface* ReloadImage(const SpriteAsset& a);
// A paletted asset's pixels as ARGB8888, for a full texture. The caller owns the surface.
SDL_Surface* ExpandPalette(const SpriteAsset& a);

// Bounds on what a file may ask of the decoders: far above every asset the game ships, far below
// what would stall the game or take gigabytes.
constexpr uint32_t kMaxImageSide = 8192;
constexpr uint64_t kMaxImagePixels = 4096 * 4096;  // 64 MB of ARGB pixels
// All the pictures loaded together (the game ships some 31 MB): past it a picture is refused.
constexpr uint64_t kMaxImageBytesInAll = 256ull << 20;
constexpr uint32_t kMaxSoundChannels = 8;
constexpr uint32_t kMinSoundRate = 1000, kMaxSoundRate = 192000;
constexpr double kMaxSoundSeconds = 3600;
constexpr long long kMaxSoundFileBytes = 256ll << 20;
// A PNG whose chunks all lie within the file with good checksums and whose IHDR gives
// dimensions within the bounds; false, with the reason in `why` (if given), for anything else.
bool PlausiblePng(const std::vector<unsigned char>& file, std::string* why);
// Why a sound file may not be decoded (not a PCM or float WAV, nor Ogg Vorbis; channels, rate or
// length out of bounds, a WAV with two data chunks or two format chunks that disagree, a link
// of a chained Ogg that is any of these), or an empty string for a file that may. `decodable`,
// if given, gets the most seconds the file can decode to: a WAV's data, an Ogg's packets each
// counted at their longest, whatever the header or the granule positions claim.
std::string SoundFault(const std::string& file, double* decodable = nullptr);
// A clip decoded whole (one shorter than its stream threshold) whose packets could decode to
// more than this is refused: its memory stays bounded (28 MB of float stereo at 44.1 kHz).
constexpr double kMaxDecodedSeconds = 80;
// Whether an asset's path holds a plain file, looked at without opening it (a FIFO opened for
// reading waits for a writer for ever). Something else there (a FIFO, a device, a folder) is
// reported once and counts as missing.
bool PlainFile(const std::string& path);
// A plain file's bytes, at most `limit` of them: opened without blocking and checked before a
// byte is read. False with the reason in `why` (if given).
bool ReadPlainFile(const std::string& path, size_t limit, std::vector<unsigned char>& out,
                   std::string* why);
// Forgets what the store holds for `path` (a sprite, clip, font and material of that path), for
// a fuzzer that loads every input under a name of its own: otherwise each input stays in the
// store for good and a long session grows until it stops at its memory limit. Objects that
// still use one keep it until they go.
void Forget(const std::string& path);
// One line on standard error naming an asset file that exists but is not loaded, and why; only
// the first time for each file.
void ReportRefused(const std::string& file, const std::string& why);
}  // namespace resources

namespace draw {
// Draws the scene as seen by the main camera into the current render target.
void DrawFrame();
// For ~SpriteAsset: forget an asset that goes.
void ForgetSprite(const SpriteAsset* a);
// Closes every font opened for drawing (before the font library shuts down).
void CloseFonts();
// Software-renderer shortcuts for scaled and mirrored copies (on by default); off draws every
// copy through SDL as it comes, for comparing pictures and costs.
void SetShortcuts(bool enabled);
// Forgets the shades of the previous frame step (at the start of every step).
void ClearShades();
// Frames so far whose held picture (Screen::HoldPictureBehind) was copied back, not drawn.
uint64_t HeldPicturesRestored();
}  // namespace draw
namespace memory {
// Called by Host::Init before anything is loaded: large blocks are mapped and given back whole.
void KeepLargeBlocksOutOfTheHeap();
// Called by the host after each frame's destruction phase, with the frame's count: now and
// then gives the freed heap's pages back to the system.
void ReturnFreedPages(uint64_t frame);
}  // namespace memory
namespace audio {
void Update(float dt);      // advances playback positions, ends non-looping clips
void Apply(ObjectData& o);  // pushes a player's state to the mixer
void Apply(AudioComp& a);
void OnObjectDestroyed(ObjectData& o);
void BeginFrame();          // forgets the previous frame's requests of the sources' sounds
void UpdateSources();       // forgets the sources' sounds that have ended
void ApplySourceVolumes();  // the sources' sounding channels take the volumes and mute now
void OnMixerOpened(int rate, int channels);  // groups the sources' channels, hooks the master
}  // namespace audio

// ---------------------------------------------------------------------------------------------
// Statics registry extras (engine/Statics.cpp), for the headless runner and the tests
// ---------------------------------------------------------------------------------------------

namespace statics {
bool Known(const std::string& name);
// Whether `value` would be accepted by Statics::Set for that static, without changing it.
bool Parses(const std::string& name, const std::string& value);
// The range a number was registered with ("1 to 200"), or empty.
std::string Range(const std::string& name);
// Registered names in registration order.
std::vector<std::string> Names();
// Forgets every registration (tests only).
void Clear();
}  // namespace statics

// ---------------------------------------------------------------------------------------------
// Game controllers (engine/host/Gamepad.cpp)
// ---------------------------------------------------------------------------------------------

namespace gamepad {
// At the start of every frame step, after the frame's input is taken: opens a controller that
// was plugged in, closes one that went, and turns its stick and buttons into the frame's
// pointer and its buttons into keys ("pad_a", the stick pushed half way "pad_stick_up", see
// Input::KeyPressed), pressed and held. Does nothing while no controller is open.
void Merge(InputFrame& input, float dt);
// The stick moved the pointer last (Input::StickLeads).
bool StickLeads();
// Closes the controller (at shutdown).
void Close();
}  // namespace gamepad

// ---------------------------------------------------------------------------------------------
// The player's files (engine/userfiles/Desktop.cpp)
// ---------------------------------------------------------------------------------------------

namespace userfiles {
// Test seams of UserFiles::Write: called after the temporary file is opened, after half of the
// text is written and just before the rename; null (the default) calls nothing.
struct Hooks {
  void (*step)(int step) = nullptr;
};
inline Hooks hooks;
}  // namespace userfiles

// ---------------------------------------------------------------------------------------------
// Profiling hooks: the headless runner's --profile sets them; while null they cost one test.
// ---------------------------------------------------------------------------------------------

namespace profiling {
enum class Phase { Physics, Starts, Updates, Destruction, Audio, Drawing, Count };
struct Hooks {
  // Around each phase of Host::RunFrame (begin true, then false).
  void (*phase)(Phase phase, bool begin) = nullptr;
  // Around each behaviour's frame step in scene::RunUpdates.
  void (*update)(const Behaviour& behaviour, bool begin) = nullptr;
};
inline Hooks hooks;

// Brackets a phase: `profiling::PhaseScope scope(profiling::Phase::Physics);`
struct PhaseScope {
  explicit PhaseScope(Phase p) : phase(p) {
    if (hooks.phase) hooks.phase(phase, true);
  }
  ~PhaseScope() {
    if (hooks.phase) hooks.phase(phase, false);
  }
  PhaseScope(const PhaseScope&) = delete;
  PhaseScope& operator=(const PhaseScope&) = delete;
  Phase phase;
};
}  // namespace profiling
