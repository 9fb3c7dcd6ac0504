/*
 * Builds a small island scene wholly in code when the scene manager runs the registered function.
 * The world comes first because the interface step needs its camera, then the sprites, then the
 * canvas with its title and button. Helpers make one object each and hand back a pointer for
 * further set-up, while meshes, materials and sprites are shared between objects that look alike.
 * Once the scene runs, the DemoLayout component on the canvas keeps adjusting the camera and the
 * title to the screen.
 */
#include "app/demo/engine_demo.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/demo/demo_art.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/screen.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace brookmere::app {
namespace {

using namespace engine;

// A soft palette for young eyes.
constexpr Color SKY{0.71f, 0.87f, 0.97f, 1};
constexpr Color SEA{0.47f, 0.75f, 0.91f, 1};
constexpr Color GRASS{0.58f, 0.82f, 0.50f, 1};
constexpr Color SAND_LIGHT{0.98f, 0.91f, 0.74f, 1};
constexpr Color SAND_DARK{0.94f, 0.84f, 0.64f, 1};
constexpr Color CORAL{0.98f, 0.56f, 0.52f, 1};
constexpr Color SUNFLOWER{1.0f, 0.83f, 0.38f, 1};
constexpr Color LAVENDER{0.73f, 0.64f, 0.93f, 1};
constexpr Color MINT{0.52f, 0.84f, 0.72f, 1};
constexpr Color BARK{0.66f, 0.50f, 0.40f, 1};
constexpr Color LEAF{0.42f, 0.74f, 0.46f, 1};
constexpr Color SKY_BLUE{0.45f, 0.68f, 0.98f, 1};
constexpr Color PINK{0.98f, 0.62f, 0.78f, 1};
constexpr Color INK{0.22f, 0.26f, 0.42f, 1};
// The alpha of 0.94 lets a little of the scene show through the title banner.
constexpr Color CREAM{1.0f, 0.97f, 0.90f, 0.94f};

// The camera and the upright sprites take the same pitch, so the sprites stay parallel to the
// image plane. Changing it for one alone would make them look squashed.
constexpr float CAMERA_PITCH = 32.0f;
constexpr float TITLE_SIZE = 44.0f;
constexpr float TITLE_WIDTH = 880.0f;
const Vector3 ISLAND_CENTRE{0, 0, 0.6f};
// French puts a no-break space before "?".
const char* const TITLE = "Île aux lièvres — Grüße, Noël, ça va\u00A0?";
// The same words as TITLE with a line break after the dash. Change both together, since the layout
// measures one and may show the other.
const char* const TITLE_TWO_LINES = "Île aux lièvres —\nGrüße, Noël, ça va\u00A0?";

// Keeps the island and the title on screen whatever the window's shape: narrower than
// 16:9 the camera backs away along its view, and the title wraps onto two lines.
class DemoLayout : public Component {
  ENGINE_COMPONENT(DemoLayout)

  Ref<Camera> camera;
  // The scene objects are held as Ref and fetched with Get each frame, and a null result is
  // skipped, so the layout carries on when one of them is gone.
  Ref<RectTransform> banner;
  Ref<Image> bannerImage;
  std::vector<Ref<Text>> titleLabels;
  // Both banner pictures are made beforehand, so a change of window shape only swaps a pointer and
  // paints nothing new here.
  std::shared_ptr<Sprite> wideBanner;
  std::shared_ptr<Sprite> tallBanner;
  // Distance from the island's centre at 16:9 or wider. BuildInterface replaces this default with
  // the one measured from the camera's starting position.
  float distance = 13.0f;

  // Runs every frame after the updates: follows the current screen size.
  void LateUpdate() override {
    float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    if (Camera* c = camera.Get()) {
      // At 4:3 this is 1.778 / 1.333 = 1.33, so the camera stands a third further back. Wider than
      // 16:9 the ratio drops below 1 and is held there, so the camera never moves closer.
      float back = std::max(1.0f, (16.0f / 9.0f) / aspect);
      Transform& t = c->transform();
      // The position is worked out afresh from the fixed centre. Moving the camera from where it
      // stands would add up frame after frame.
      t.SetPosition(ISLAND_CENTRE - t.forward() * (distance * back));
    }
    RectTransform* rt = banner.Get();
    Canvas* canvas = rt ? rt->canvas() : nullptr;
    // The camera is already placed by now, so a missing banner or canvas costs only the title's
    // layout.
    if (!rt || !canvas) return;
    // Leaves 20 units free on each side of a narrow canvas: one 800 wide gets a banner of 760.
    float width = std::min(TITLE_WIDTH, canvas->rootRect().width - 40);
    std::shared_ptr<Font> font = Font::Default();
    // It is the one-line title that gets measured, whichever is showing, so the answer depends on
    // the width alone and cannot flip back and forth. Without a font the title stays on one line.
    bool twoLines = font && font->MeasureText(TITLE, TITLE_SIZE).x > width - 60;
    rt->sizeDelta = {width, twoLines ? 150.0f : 96.0f};
    // The offset counts down from the top edge, so the taller banner is also set 30 units lower.
    rt->anchoredPosition = {0, twoLines ? -100.0f : -70.0f};
    if (Image* img = bannerImage.Get()) img->sprite = twoLines ? tallBanner : wideBanner;
    for (const Ref<Text>& label : titleLabels)
      if (Text* t = label.Get()) t->text = twoLines ? TITLE_TWO_LINES : TITLE;
  }
};

// Mesh and material are shared pointers, so callers can pass the same ones for many objects, as
// the path tiles do. The position is in world space.
GameObject* MakeMesh(const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                     const Vector3& position, const Vector3& euler = {0, 0, 0}) {
  GameObject* g = GameObject::Create(name);
  g->transform().SetPosition(position);
  g->transform().SetEulerAngles(euler);
  g->AddComponent<MeshFilter>(std::move(mesh));
  g->AddComponent<MeshRenderer>(std::move(material));
  return g;
}

// Each call makes a new material, so recolouring one leaves the others alone; callers that want to
// share one keep the pointer, as with the sand colours.
std::shared_ptr<Material> Lit(const Color& c) {
  auto m = std::make_shared<Material>("Standard");
  m->SetColor(c);
  return m;
}

std::shared_ptr<Material> Unlit(const Color& c) {
  auto m = std::make_shared<Material>("Unlit/Color");
  m->SetColor(c);
  return m;
}

// The position is in world space without a parent and local with one. A child gets no tilt of its
// own, because its parent's already applies and a second would double it to 64 degrees.
SpriteRenderer* MakeSprite(const std::string& name, const std::shared_ptr<Sprite>& sprite, const Color& color,
                           const Vector3& position, int order, Transform* parent = nullptr) {
  GameObject* g = GameObject::Create(name, parent);
  if (parent)
    g->transform().SetLocalPosition(position);
  else {
    g->transform().SetPosition(position);
    // Upright sprites lean back to face the camera.
    g->transform().SetEulerAngles({CAMERA_PITCH, 0, 0});
  }
  auto* r = g->AddComponent<SpriteRenderer>(sprite);
  r->color = color;
  r->sortingOrder = order;
  return r;
}

Camera* BuildWorld() {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().SetPosition({0, 7.2f, -10.5f});
  cam->transform().SetEulerAngles({CAMERA_PITCH, 0, 0});
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 42;
  camera->backgroundColor = SKY;

  GameObject* sun = GameObject::Create("Sun");
  sun->transform().SetEulerAngles({52, -35, 0});
  auto* light = sun->AddComponent<Light>();
  light->color = Color(1.0f, 0.96f, 0.88f);
  light->intensity = 0.75f;
  RenderSettings::SetAmbientLight({0.52f, 0.55f, 0.62f, 1});

  // Unlit: the sea and a checkerboard path, flat colours as the puzzle floor uses them.
  MakeMesh("Sea", MeshBuilder::Plane({400, 400}), Unlit(SEA), {0, -0.35f, 0});
  // The block is 1.2 high and centred at -0.6, which puts the grass at y = 0. The toys, tiles and
  // shadows all take their heights from that level, and the sea lies 0.35 below it.
  MakeMesh("Island", MeshBuilder::RoundedBlock({12.5f, 1.2f, 7.5f}, 0.45f, 5), Lit(GRASS), {0, -0.6f, 0.6f});
  auto sandA = Unlit(SAND_LIGHT), sandB = Unlit(SAND_DARK);
  auto tile = MeshBuilder::RoundedBlock({0.96f, 0.1f, 0.96f}, 0.04f, 2);
  // Tiles 0.96 wide stand 1 apart, which leaves gaps of 0.04. The seven centres run from x = -3 to
  // 3.
  for (int i = 0; i < 7; ++i)
    MakeMesh("Path " + std::to_string(i), tile, i % 2 == 0 ? sandA : sandB, {-3.0f + i, 0.05f, -1.6f});
  // Starts at 1 because the corner tile at x = 3 is already laid. That one is light, so j = 1
  // takes the dark sand and the checks go on alternating.
  for (int j = 1; j < 3; ++j)
    MakeMesh("Path up " + std::to_string(j), tile, j % 2 == 0 ? sandA : sandB, {3.0f, 0.05f, -1.6f + j});

  // Lit: toy blocks and a tree.
  auto block = MeshBuilder::RoundedBlock({1.2f, 1.2f, 1.2f}, 0.22f, 4);
  MakeMesh("Block coral", block, Lit(CORAL), {-4.3f, 0.6f, 1.4f}, {0, 18, 0});
  // Stands on the coral block: 1.2 for the block below plus half of its own 0.9 makes 1.65.
  MakeMesh("Block sunflower", MeshBuilder::RoundedBlock({0.9f, 0.9f, 0.9f}, 0.18f, 4), Lit(SUNFLOWER),
           {-4.2f, 1.65f, 1.45f}, {0, -12, 0});
  MakeMesh("Block lavender", MeshBuilder::RoundedBlock({1.6f, 0.8f, 1.0f}, 0.2f, 4), Lit(LAVENDER),
           {-2.4f, 0.4f, 2.2f}, {0, -25, 0});
  MakeMesh("Box mint", MeshBuilder::Box({0.8f, 0.8f, 0.8f}), Lit(MINT), {-1.6f, 0.4f, 0.3f}, {0, 40, 0});
  MakeMesh("Trunk", MeshBuilder::Cylinder(0.18f, 1.2f, 20), Lit(BARK), {4.6f, 0.6f, 2.0f});
  MakeMesh("Crown", MeshBuilder::Sphere(0.8f, 28), Lit(LEAF), {4.6f, 1.7f, 2.0f});
  MakeMesh("Crown small", MeshBuilder::Sphere(0.55f, 24), Lit(LEAF), {5.2f, 1.25f, 1.7f});
  return camera;
}

// Soft round shadows lying on the grass under the toys.
void BuildShadows(const std::shared_ptr<Sprite>& disc) {
  struct Blob {
    Vector3 at;
    // Width and depth in world units. They can serve directly as the scale, since the disc sprite
    // has 128 pixels at 128 per unit and so measures one unit.
    Vector2 size;
  };
  // The first four lie under the toys and the tree, the last two under the balloons and the heart.
  // The sunflower block has none, as it rests on the coral one.
  const Blob blobs[] = {{{-4.3f, 0, 1.4f}, {1.9f, 1.7f}}, {{-2.4f, 0, 2.2f}, {2.2f, 1.5f}},
                        {{-1.6f, 0, 0.3f}, {1.3f, 1.2f}}, {{4.75f, 0, 1.9f}, {2.1f, 1.6f}},
                        {{1.0f, 0, 0.9f}, {2.2f, 0.9f}},  {{2.6f, 0, 0.6f}, {1.0f, 0.6f}}};
  for (const Blob& b : blobs) {
    GameObject* g = GameObject::Create("Shadow");
    // Lifted slightly off the grass; at exactly the same height the two surfaces would flicker
    // through each other.
    g->transform().SetPosition(b.at + Vector3(0, 0.02f, 0));
    g->transform().SetEulerAngles({90, 0, 0});
    g->transform().SetLocalScale({b.size.x, b.size.y, 1});
    auto* r = g->AddComponent<SpriteRenderer>(disc);
    r->color = Color(0.16f, 0.32f, 0.18f, 0.16f);
    // Below the balloons' orders, which start at 0, so a shadow never covers a sprite.
    r->sortingOrder = -10;
  }
}

void BuildSprites() {
  auto disc = Sprite::Create(MakeDiscTexture(128), {0.5f, 0.5f}, 128);
  BuildShadows(disc);
  auto star = Sprite::Create(MakeStarTexture(128), {0.5f, 0.5f}, 128);
  auto heart = Sprite::Create(MakeHeartTexture(128), {0.5f, 0.5f}, 128);
  // Same distance, rising order: each one covers the one before.
  MakeSprite("Balloon blue", disc, SKY_BLUE, {0.4f, 1.9f, 0.9f}, 0);
  MakeSprite("Balloon pink", disc, PINK, {1.0f, 1.6f, 0.9f}, 1);
  MakeSprite("Balloon yellow", disc, SUNFLOWER, {1.6f, 1.9f, 0.9f}, 2);
  MakeSprite("Star", star, Color::White(), {1.0f, 2.3f, 0.9f}, 3)->transform().SetLocalScale({0.8f, 0.8f, 1});

  // A sorting group: the heart and its sparkle sort as one, above the balloons' orders.
  GameObject* group = GameObject::Create("Heart group");
  group->transform().SetPosition({2.6f, 1.3f, 0.6f});
  group->transform().SetEulerAngles({CAMERA_PITCH, 0, 0});
  group->AddComponent<SortingGroup>()->sortingOrder = 10;
  // Positions from here on are relative to the group, so the heart sits at its origin and the
  // sparkle up and to the right.
  MakeSprite("Heart", heart, CORAL, {0, 0, 0}, 0, &group->transform());
  MakeSprite("Sparkle", star, Color::White(), {0.22f, 0.2f, 0}, 1, &group->transform())
      ->transform()
      .SetLocalScale({0.32f, 0.32f, 1});
}

// Both anchors are the same point, so sizeDelta is the real size and the position is an offset
// from that point: {0.5, 1} is the middle of the parent's top edge.
RectTransform* MakeRect(const std::string& name, Transform* parent, const Vector2& anchor, const Vector2& position,
                        const Vector2& size) {
  GameObject* g = GameObject::Create(name, parent);
  auto* rt = g->AddComponent<RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return rt;
}

// The label stretches over its parent, so when DemoLayout resizes the banner the text stays
// centred with no further work.
Text* MakeLabel(const std::string& name, Transform* parent, const std::string& text, float size, const Color& color,
                const Vector2& offset = {0, 0}) {
  GameObject* g = GameObject::Create(name, parent);
  auto* rt = g->AddComponent<RectTransform>();
  rt->StretchToParent();
  rt->anchoredPosition = offset;
  auto* label = g->AddComponent<Text>();
  label->text = text;
  label->fontSize = size;
  label->color = color;
  label->alignment = ETextAnchor::MiddleCenter;
  return label;
}

void BuildInterface(Camera* camera) {
  GameObject* canvasObject = GameObject::Create("Canvas");
  canvasObject->AddComponent<RectTransform>();
  canvasObject->AddComponent<Canvas>()->sortingOrder = 0;
  auto* scaler = canvasObject->AddComponent<CanvasScaler>();
  // Sizes below are in canvas units, which match pixels at 1280 x 720.
  scaler->referenceResolution = {1280, 720};
  scaler->matchWidthOrHeight = 0.5f;
  Transform* root = &canvasObject->transform();

  auto banner = Sprite::Create(MakeRoundedRectTexture(880, 96, 40), {0.5f, 0.5f}, 100);
  RectTransform* title = MakeRect("Title", root, {0.5f, 1}, {0, -70}, {TITLE_WIDTH, 96});
  auto* titleImage = title->gameObject().AddComponent<Image>();
  titleImage->sprite = banner;
  titleImage->color = CREAM;
  titleImage->raycastTarget = false;
  Text* titleShadow =
      MakeLabel("Title shadow", &title->transform(), TITLE, TITLE_SIZE, Color(0.3f, 0.35f, 0.55f, 0.18f), {2, -3});
  Text* titleText = MakeLabel("Title text", &title->transform(), TITLE, TITLE_SIZE, INK);

  auto* layout = canvasObject->AddComponent<DemoLayout>();
  layout->camera = camera;
  layout->banner = title;
  layout->bannerImage = titleImage;
  layout->titleLabels = {titleShadow, titleText};
  layout->wideBanner = banner;
  layout->tallBanner = Sprite::Create(MakeRoundedRectTexture(680, 150, 44), {0.5f, 0.5f}, 100);
  // Must be read before the first LateUpdate moves the camera. From (0, 7.2, -10.5) to the centre
  // it is about 13.2.
  layout->distance = glm::length(ISLAND_CENTRE - camera->transform().position());

  // A radius of 48 is half the height, which makes the ends full half circles. The button and its
  // shadow share the picture.
  auto pill = Sprite::Create(MakeRoundedRectTexture(300, 96, 48), {0.5f, 0.5f}, 100);
  RectTransform* shadow = MakeRect("Button shadow", root, {0.5f, 0}, {0, 86}, {300, 96});
  auto* shadowImage = shadow->gameObject().AddComponent<Image>();
  shadowImage->sprite = pill;
  shadowImage->color = Color(0.2f, 0.3f, 0.45f, 0.22f);
  // The shadow reaches 8 units below the button, and a press on that strip should not be caught by
  // it.
  shadowImage->raycastTarget = false;
  RectTransform* button = MakeRect("Play button", root, {0.5f, 0}, {0, 94}, {300, 96});
  auto* buttonImage = button->gameObject().AddComponent<Image>();
  buttonImage->sprite = pill;
  buttonImage->color = Color(1.0f, 0.72f, 0.36f);
  auto* b = button->gameObject().AddComponent<Button>();
  b->targetGraphic = buttonImage;
  b->onClick.Add([] { Log::Info("Engine Demo: Jouer pressed"); });
  MakeLabel("Play label", &button->transform(), "Jouer !", 46, Color::White(), {0, 2});
}

}  // namespace

void RegisterEngineDemoScene() {
  // A second call changes nothing.
  if (SceneManager::IsRegistered("Engine Demo")) return;
  SceneManager::Register("Engine Demo", [](Scene&) {
    Camera* camera = BuildWorld();
    BuildSprites();
    BuildInterface(camera);
  });
}

}  // namespace brookmere::app
