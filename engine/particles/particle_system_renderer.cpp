/*
 * Turns the live particles of the ParticleSystem on the same object into world-space quads, one
 * per particle. AppendWorldQuads hands the camera's position and rotation to BuildQuads, which
 * picks one pair of axes for the whole system from renderMode, places four corners around each
 * particle and appends the quads in the order sortMode asks for. Sizes and colours are asked of
 * the system on every call, so nothing is kept here between cameras.
 */
#include "engine/particles/particle_system_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

const std::shared_ptr<Material>& ParticleSystemRenderer::drawMaterial() const {
  return sharedMaterial ? sharedMaterial : SpriteRenderer::DefaultMaterial();
}

ParticleSystem* ParticleSystemRenderer::system() const { return GetComponent<ParticleSystem>(); }

bool ParticleSystemRenderer::drawsWorldQuads() const {
  const ParticleSystem* ps = system();
  return ps && !ps->particles().empty();
}

void ParticleSystemRenderer::AppendWorldQuads(const Camera& camera, std::vector<WorldQuad>* out) const {
  BuildQuads(camera.transform().position(), camera.transform().rotation(), out);
}

const Texture* ParticleSystemRenderer::quadTexture() const { return sprite ? sprite->texture().get() : nullptr; }

void ParticleSystemRenderer::BuildQuads(const Vector3& viewPosition, const Quaternion& viewRotation,
                                        std::vector<WorldQuad>* out) const {
  const ParticleSystem* ps = system();
  if (!ps || ps->particles().empty()) return;
  Vector3 viewRight = viewRotation * Vector3(1, 0, 0);
  Vector3 viewUp = viewRotation * Vector3(0, 1, 0);
  Vector3 viewForward = viewRotation * Vector3(0, 0, 1);

  Vector3 right = viewRight, up = viewUp;
  switch (renderMode) {
    case EParticleSystemRenderMode::Billboard: break;
    case EParticleSystemRenderMode::HorizontalBillboard:
      right = Vector3(1, 0, 0);
      up = Vector3(0, 0, 1);
      break;
    // The camera's right axis is flattened onto the ground so that the quad stays upright while
    // turning to the view. A camera rolled by 90 degrees has a vertical right axis, which flattens
    // to nearly nothing; world x then stands in, as dividing by that length would give unusable
    // corners.
    case EParticleSystemRenderMode::VerticalBillboard: {
      Vector3 flat(viewRight.x, 0, viewRight.z);
      float len = glm::length(flat);
      right = len > 1e-6f ? flat / len : Vector3(1, 0, 0);
      up = Vector3(0, 1, 0);
      break;
    }
  }
  // Particles turn about the axis they face along.
  Vector3 facing = glm::normalize(glm::cross(right, up));

  Vector2 u0(0, 0), u1(1, 1);
  if (sprite) {
    u0 = sprite->uvMin();
    u1 = sprite->uvMax();
  }
  // Corners run lower left, upper left, upper right, lower right as seen along right and up, and
  // the uvs must keep that same order or the sprite would appear twisted. A particle of size 2 has
  // half = 1, so each corner lies one unit from the centre along both axes.
  auto quadAt = [&](const Particle& p, const Vector3& centre) {
    float half = ps->CurrentSize(p) * 0.5f;
    Vector3 r = right, u = up;
    if (p.rotation != 0) {
      Quaternion turn = AngleAxis(p.rotation, facing);
      r = turn * r;
      u = turn * u;
    }
    WorldQuad q;
    q.corners[0] = centre - r * half - u * half;
    q.corners[1] = centre - r * half + u * half;
    q.corners[2] = centre + r * half + u * half;
    q.corners[3] = centre + r * half - u * half;
    q.uvs[0] = {u0.x, u0.y};
    q.uvs[1] = {u0.x, u1.y};
    q.uvs[2] = {u1.x, u1.y};
    q.uvs[3] = {u1.x, u0.y};
    q.color = ps->CurrentColor(p);
    return q;
  };

  // Distance is the depth along the view direction, not the straight line to the camera: a
  // particle 3 to the side and 4 ahead sorts as 4, not 5. The farthest are drawn first so that
  // nearer ones blend over them, and the stable sort keeps particles of equal depth in the
  // system's own order, which stops them from swapping between frames.
  if (sortMode == EParticleSystemSortMode::Distance) {
    struct Placed {
      WorldQuad quad;
      float distance;
    };
    std::vector<Placed> placed;
    placed.reserve(ps->particles().size());
    for (const Particle& p : ps->particles()) {
      Vector3 centre = ps->ToWorld(p.position);
      placed.push_back({quadAt(p, centre), glm::dot(centre - viewPosition, viewForward)});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.distance > b.distance; });
    for (const Placed& p : placed) out->push_back(p.quad);
    return;
  }
  // The other orders need no list of their own: the quads go straight into the caller's.
  const size_t first = out->size();
  // The caller's list may already hold quads of others, so the reversal below begins at first and
  // leaves those in their order.
  for (const Particle& p : ps->particles()) out->push_back(quadAt(p, ps->ToWorld(p.position)));
  // Particles are kept oldest first: drawing them in reverse puts the oldest in front.
  if (sortMode == EParticleSystemSortMode::OldestInFront)
    std::reverse(out->begin() + static_cast<std::ptrdiff_t>(first), out->end());
}

}  // namespace engine
