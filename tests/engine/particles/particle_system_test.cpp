/*
 * Drives particle systems through emission, playback, movement, ageing and drawing, and checks
 * counts and values that can be worked out by hand. Most tests take a quiet system from the
 * fixture, set its modules, start it with Play or fill it directly with Emit, and then advance
 * engine time with Frames. Settings go in before Play or Emit, because the particles made there
 * take their lifetime, speed and colour from them. The value types behind those settings, curves
 * and gradients, are tested without the engine. The last tests follow particles into world quads
 * and then into the draw commands of a camera pass.
 */
#include <set>

#include "engine/particles/particle_system.h"
#include "engine/particles/particle_system_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "tests/support/engine_test.h"

using namespace engine;

namespace {

// The helper leaves emission, bursts and playback to each test, so a particle count can be traced
// to what that test asked for.
class ParticleTest : public testsupport::EngineTest {
 protected:
  // A system that only bursts, with long lives, not yet playing.
  ParticleSystem* MakeSystem(const char* name = "fx") {
    auto* go = GameObject::Create(name);
    go->SetActive(false);  // an active object would play it on awake before it is set up
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    // Far longer than any test simulates, so unless a test shortens it no particle dies and the
    // count equals the number emitted.
    ps->main.startLifetime = 100;
    ps->emission.rateOverTime = 0;
    go->SetActive(true);
    return ps;
  }
};

TEST_F(ParticleTest, ABurstOfAConstantCountEmitsThatMany) {
  ParticleSystem* ps = MakeSystem();
  ps->emission.SetBursts({Burst(0, 30)});
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 0) << "bursts fire at the next simulation step";
  Frames(1);
  EXPECT_EQ(ps->particleCount(), 30);
  // Half a second at the default step, in which the burst must not fire again.
  Frames(30);
  EXPECT_EQ(ps->particleCount(), 30);
}

TEST_F(ParticleTest, ABurstOfARangeEmitsWithinItAndVariesWithTheSeed) {
  std::set<int> seen;
  // The seeds are fixed, so the outcome is the same on every run. If the five counts from 5 to 9
  // are equally likely, forty draws miss a given end with a chance of 0.8^40, about 0.0001.
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    ParticleSystem* ps = MakeSystem();
    ps->useAutoRandomSeed = false;
    ps->randomSeed = seed;
    ps->emission.SetBursts({Burst(0, 5, 9)});
    ps->Play();
    Frames(1);
    EXPECT_GE(ps->particleCount(), 5);
    EXPECT_LE(ps->particleCount(), 9);
    seen.insert(ps->particleCount());
    // Removed at once, so that the systems of earlier seeds do not pile up and go on simulating
    // beside the next one.
    DestroyImmediate(&ps->gameObject());
  }
  EXPECT_GE(seen.size(), 3u);
  EXPECT_TRUE(seen.count(5) && seen.count(9)) << "both ends can be drawn";
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameBurst) {
  int counts[2];
  for (int& count : counts) {
    ParticleSystem* ps = MakeSystem();
    ps->useAutoRandomSeed = false;
    ps->randomSeed = 1234;
    // A thousand and one possible counts make an accidental match between the two runs unlikely.
    ps->emission.SetBursts({Burst(0, 0, 1000)});
    // The cap must lie above the largest burst. Two different draws clipped to the same cap would
    // compare equal and hide a difference.
    ps->main.maxParticles = 5000;
    ps->Play();
    Frames(1);
    count = ps->particleCount();
    DestroyImmediate(&ps->gameObject());
  }
  EXPECT_EQ(counts[0], counts[1]);
}

TEST_F(ParticleTest, BurstCountsReadAtATimeGiveTheUpperValueOfARange) {
  ParticleSystem* ps = MakeSystem();
  ps->emission.SetBursts({Burst(0, 5, 9), Burst(0.5f, 4)});
  // With one argument a range gives its upper value. The second argument blends from the lower
  // value at 0 to the upper at 1, so 0 gives 5 here.
  EXPECT_FLOAT_EQ(ps->emission.GetBurst(0).count.Evaluate(0), 9.0f);
  EXPECT_FLOAT_EQ(ps->emission.GetBurst(0).count.Evaluate(0, 0), 5.0f);
  EXPECT_FLOAT_EQ(ps->emission.GetBurst(1).count.Evaluate(0.3f), 4.0f);
  EXPECT_EQ(ps->emission.burstCount(), 2);
}

TEST_F(ParticleTest, BurstsRepeatByCyclesAndEveryLoop) {
  struct Case {
    const char* label;
    bool loop;
    int cycles;
    float seconds;
    int expected;
  };
  // Each burst makes 3 particles. Four cycles fire at 0, 0.1, 0.2 and 0.3 s, giving 12. Twenty
  // cycles would need 1.9 s, but only the ten from 0 to 0.9 s fit the duration of 1 s, giving 30.
  // With looping, 2.5 s holds loop starts at 0, 1 and 2 s, giving 9. Zero cycles means repeating
  // until the duration ends, again ten bursts.
  const Case cases[] = {
      {"four cycles 0.1 s apart", false, 4, 0.5f, 12},
      {"cycles past the duration are dropped", false, 20, 3.0f, 30},
      {"once per loop", true, 1, 2.5f, 9},
      {"repeat for the whole cycle", false, 0, 1.5f, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ParticleSystem* ps = MakeSystem();
    ps->main.duration = 1;
    ps->main.loop = c.loop;
    ps->emission.SetBursts({Burst(0, 3, c.cycles, 0.1f)});
    ps->Play();
    // Rounded, not truncated, because a float quotient such as 0.5 / 0.05 may land just below 10
    // and lose a frame.
    Frames(static_cast<int>(std::lround(c.seconds / 0.05f)), 0.05f);
    EXPECT_EQ(ps->particleCount(), c.expected);
    DestroyImmediate(&ps->gameObject());
  }
}

TEST_F(ParticleTest, EmissionRateOverTimeEmitsThatManyPerSecond) {
  ParticleSystem* ps = MakeSystem();
  ps->emission.rateOverTime = 10;
  ps->Play();
  // Each step owes 2.5 particles, so the half must carry over to the next step. Dropping it would
  // give 8 * 2 = 16 instead of 20. The step of 0.25 is exact in binary, which allows an exact
  // count.
  Frames(8, 0.25f);
  EXPECT_EQ(ps->particleCount(), 20);
  ParticleSystem* smooth = MakeSystem("smooth");
  smooth->emission.rateOverTime = 10;
  smooth->Play();
  // Two seconds in small steps that are not exact in binary. The sum may fall just short of or
  // past a whole particle, hence the tolerance of 1.
  Frames(120);
  EXPECT_NEAR(smooth->particleCount(), 20, 1);
}

TEST_F(ParticleTest, EmitSpawnsAtOnceWhetherPlayingOrNot) {
  ParticleSystem* ps = MakeSystem();
  // Emit needs no frame and no Play. It leaves the system not playing, yet alive, because it holds
  // particles.
  ps->Emit(7);
  EXPECT_EQ(ps->particleCount(), 7);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->IsAlive());
  ps->main.maxParticles = 10;
  // Only 3 of these 7 fit under the cap of 10, and the rest are dropped.
  ps->Emit(7);
  EXPECT_EQ(ps->particleCount(), 10) << "never more than maxParticles";
}

TEST_F(ParticleTest, EmitAtAPositionPlacesEveryParticleThere) {
  ParticleSystem* ps = MakeSystem();
  // Moved off the origin so that a position wrongly taken relative to the system would show: x
  // would be 6 and not 1.
  ps->transform().SetPosition({5, 0, 0});
  ps->main.simulationSpace = EParticleSystemSimulationSpace::World;
  ps->main.startSpeed = 0;
  ps->Emit(3, Vector3(1, -2, 3));
  ASSERT_EQ(ps->particleCount(), 3);
  for (const Particle& p : ps->particles()) EXPECT_TRUE(Approximately(p.position, Vector3(1, -2, 3)));
  // Only the fields set here replace the system's own settings. The position stays unset, so the
  // shape still chooses it.
  EmitParams params;
  params.startLifetime = 0.5f;
  params.startColor = Color(1, 0, 0, 1);
  params.velocity = Vector3(0, 1, 0);
  ps->Emit(params, 1);
  // New particles go to the end of the list, so back() is the one just emitted.
  EXPECT_FLOAT_EQ(ps->particles().back().startLifetime, 0.5f);
  EXPECT_TRUE(ps->particles().back().startColor == Color(1, 0, 0, 1));
  EXPECT_LE(glm::length(ps->particles().back().position - Vector3(5, 0, 0)), 1.0f)
      << "without a position it comes from the shape around the system";
}

TEST_F(ParticleTest, ParticlesDieAtTheEndOfTheirLifetime) {
  ParticleSystem* ps = MakeSystem();
  // Each particle draws its own lifetime between 0.5 and 1 s. The checks fall at 0.4 s, before the
  // shortest can end, at 0.7 s, when some have ended, and at 1.1 s, after the longest.
  ps->main.startLifetime = MinMaxCurve(0.5f, 1.0f);
  ps->Emit(50);
  Frames(4, 0.1f);
  EXPECT_EQ(ps->particleCount(), 50);
  Frames(3, 0.1f);
  EXPECT_GT(ps->particleCount(), 0);
  EXPECT_LT(ps->particleCount(), 50);
  Frames(4, 0.1f);
  EXPECT_EQ(ps->particleCount(), 0);
  for (float life : {0.0f, -1.0f}) {
    EmitParams params;
    params.startLifetime = life;
    ps->Emit(params, 1);
  }
  EXPECT_EQ(ps->particleCount(), 0) << "a particle with no life is not made";
}

TEST_F(ParticleTest, StopEndsEmissionButKeepsTheParticlesUnlessAskedToClear) {
  ParticleSystem* ps = MakeSystem();
  ps->main.startLifetime = 1;
  ps->emission.rateOverTime = 20;
  ps->Play();
  Frames(1, 0.5f);
  // The count is recorded, not predicted, since the test only needs it to be above zero and then
  // unchanged by Stop.
  int shown = ps->particleCount();
  ASSERT_GT(shown, 0);
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_FALSE(ps->isStopped()) << "its particles still live";
  // The oldest particle is at most 0.6 s old after this step, below its lifetime of 1 s, so any
  // change in the count would come from Stop.
  Frames(1, 0.1f);
  EXPECT_EQ(ps->particleCount(), shown);
  // Takes every particle past its lifetime. Only when the last one is gone does the system count
  // as stopped.
  Frames(1, 1.0f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());

  ps->Play();
  Frames(1, 0.5f);
  ASSERT_GT(ps->particleCount(), 0);
  // The first argument carries the stop to the systems below this one, and the second removes
  // living particles at once instead of letting them age out.
  ps->Stop(true, EParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Play();
  Frames(1, 0.5f);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isPlaying()) << "clearing does not stop";
}

TEST_F(ParticleTest, PlayingAgainDoesNotRestartButPlayAfterStopDoes) {
  ParticleSystem* ps = MakeSystem();
  ps->emission.SetBursts({Burst(0, 4)});
  ps->Play();
  Frames(1);
  // Play on a playing system must leave its clock alone. A restart would pass time 0 again and
  // fire the burst a second time.
  ps->Play();
  Frames(1);
  EXPECT_EQ(ps->particleCount(), 4);
  // Stop makes the next Play begin from time 0, so the burst fires again. The first 4 particles
  // are kept, which makes 8.
  ps->Stop();
  ps->Play();
  Frames(1);
  EXPECT_EQ(ps->particleCount(), 8);
}

TEST_F(ParticleTest, ANonLoopingSystemFinishesAfterItsDurationAndItsParticles) {
  ParticleSystem* ps = MakeSystem();
  ps->main.loop = false;
  ps->main.duration = 1;
  ps->main.startLifetime = 0.5f;
  ps->emission.rateOverTime = 10;
  ps->Play();
  // At 1.25 s the duration of 1 s is over, so emission has ended. Particles born near the end live
  // until about 1.5 s and keep the system playing.
  Frames(5, 0.25f);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());
  // At 2 s the last particles have died, and the system finishes without a call to Stop.
  Frames(3, 0.25f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleTest, PlayOnAwakeDelayAndPause) {
  // Built by hand because MakeSystem switches off the start on awake that is tested here. The
  // object stays inactive until the burst and the delay are set.
  auto* go = GameObject::Create("auto");
  go->SetActive(false);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->emission.rateOverTime = 0;
  ps->emission.SetBursts({Burst(0, 2)});
  ps->main.startDelay = 0.5f;
  go->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  // The clock reaches 0.4 s, still inside the delay of 0.5 s. The next two frames take it to 0.6
  // s, past the delay, and the burst at time 0 fires.
  Frames(4, 0.1f);
  EXPECT_EQ(ps->particleCount(), 0);
  Frames(2, 0.1f);
  EXPECT_EQ(ps->particleCount(), 2);
  ps->Pause();
  EXPECT_TRUE(ps->isPaused());
  // Both the clock and a position are kept, since a pause has to freeze playback and movement
  // alike.
  float t = ps->time();
  Vector3 where = ps->particles()[0].position;
  Frames(5, 0.1f);
  EXPECT_FLOAT_EQ(ps->time(), t);
  EXPECT_TRUE(Approximately(ps->particles()[0].position, where));
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleTest, PlayAndStopReachTheSystemsBelow) {
  ParticleSystem* parent = MakeSystem("parent");
  auto* childObject = GameObject::Create("child", &parent->transform());
  auto* child = childObject->AddComponent<ParticleSystem>();
  child->main.playOnAwake = false;
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  // False limits the stop to the parent. The plain Stop below reaches the child as well.
  parent->Stop(false);
  EXPECT_TRUE(child->isPlaying());
  parent->Stop();
  EXPECT_FALSE(child->isPlaying());
}

TEST_F(ParticleTest, AnInactiveSystemDoesNotSimulate) {
  ParticleSystem* ps = MakeSystem();
  ps->main.startLifetime = 0.5f;
  ps->Emit(3);
  ps->gameObject().SetActive(false);
  // One second is twice the lifetime, so the particles survive only because an inactive system
  // does not age them. The same span is repeated below with the component disabled.
  Frames(10, 0.1f);
  ps->gameObject().SetActive(true);
  EXPECT_EQ(ps->particleCount(), 3);
  ps->SetEnabled(false);
  Frames(10, 0.1f);
  EXPECT_EQ(ps->particleCount(), 3);
}

TEST_F(ParticleTest, ParticlesMoveAtTheirSpeedAlongTheShapeAndFall) {
  ParticleSystem* ps = MakeSystem();
  // With no radius and no angle the shape leaves a single start point and a single direction, so
  // the end point can be predicted exactly.
  ps->shape.radius = 0;
  ps->shape.angle = 0;
  ps->main.startSpeed = 2;
  ps->main.simulationSpace = EParticleSystemSimulationSpace::World;
  ps->transform().SetEulerAngles({0, 90, 0});  // +z turns to +x
  ps->Emit(1);
  // Half a second at speed 2 covers 1 unit, along +x after the turn.
  Frames(10, 0.05f);
  EXPECT_TRUE(Approximately(ps->particles()[0].position, Vector3(1, 0, 0)));

  ParticleSystem* falling = MakeSystem("falling");
  falling->shape.enabled = false;
  falling->main.startSpeed = 0;
  falling->main.gravityModifier = 1;
  falling->Emit(1);
  // One second of fall in 100 steps. Exact motion gives -4.905, while adding velocity step by step
  // is off by about 9.81 * 0.01 / 2 = 0.049, which the position tolerance of 0.06 allows. The
  // velocity has no such error, so its tolerance is tight.
  Frames(100, 0.01f);
  EXPECT_NEAR(falling->particles()[0].position.y, -0.5f * 9.81f, 0.06f);
  EXPECT_NEAR(falling->particles()[0].velocity.y, -9.81f, 1e-3f);
}

TEST_F(ParticleTest, ParticlesFromASphereStartWithinItsRadius) {
  ParticleSystem* ps = MakeSystem();
  ps->shape.shapeType = EParticleSystemShapeType::Sphere;
  ps->shape.radius = 2;
  ps->main.startSpeed = 1;
  ps->Emit(200);
  for (const Particle& p : ps->particles()) {
    EXPECT_LE(glm::length(p.position), 2.0f + 1e-4f);
    // The direction varies from particle to particle, but its length must be 1 for the speed to
    // equal startSpeed.
    EXPECT_NEAR(glm::length(p.velocity), 1.0f, 1e-4f);
  }
}

TEST_F(ParticleTest, ColourAndSizeChangeOverTheLifetime) {
  ParticleSystem* ps = MakeSystem();
  ps->main.startLifetime = 2;
  ps->main.startSize = 4;
  ps->main.startColor = Color(1, 0.5f, 1, 1);
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.size = MinMaxCurve(1, AnimationCurve::Linear(0, 1, 1, 0));
  ps->colorOverLifetime.enabled = true;
  // Colour keys come first and alpha keys second, each as a value and a time. The colour stays
  // white while alpha falls from 1 to 0.
  ps->colorOverLifetime.color = Gradient({{Color::White(), 0}}, {{1, 0}, {0, 1}});
  ps->Emit(1);
  // One second of a two second life is an age of 0.5. Size is 4 * 0.5 = 2, green is 0.5 * 1 = 0.5
  // and alpha is 1 * 0.5 = 0.5, so both modules multiply the start values.
  Frames(1, 1.0f);
  const Particle& p = ps->particles()[0];
  EXPECT_FLOAT_EQ(p.normalizedAge(), 0.5f);
  EXPECT_FLOAT_EQ(ps->CurrentSize(p), 2.0f);
  Color c = ps->CurrentColor(p);
  EXPECT_FLOAT_EQ(c.g, 0.5f);
  EXPECT_FLOAT_EQ(c.a, 0.5f);
}

TEST_F(ParticleTest, PrewarmedSystemsShowParticlesAtOnceAndKeepThemWhenStopped) {
  ParticleSystem* ps = MakeSystem();
  ps->main.prewarm = true;
  ps->main.duration = 1;
  ps->main.startLifetime = 10;
  ps->emission.rateOverTime = 10;
  // Prewarming runs one full duration inside Play, so 10 per second for 1 s are present before any
  // frame. The long lifetime keeps all of them.
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 10);
  ps->Stop();
  Frames(5);
  EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(ParticleTest, ParticlesDoNotDisturbTheGameRandomSequence) {
  // The same state is set twice, once to record the sequence and once to run particles before
  // reading it again. A single draw from the shared generator by burst, speed or shape would shift
  // the values.
  Random::InitState(77);
  float expected[3] = {Random::value(), Random::value(), Random::value()};
  Random::InitState(77);
  ParticleSystem* ps = MakeSystem();
  ps->emission.SetBursts({Burst(0, 1, 50)});
  ps->main.startSpeed = MinMaxCurve(1, 3);
  ps->Play();
  ps->Emit(20);
  Frames(3);
  for (float e : expected) EXPECT_FLOAT_EQ(Random::value(), e);
}

TEST(MinMaxCurve, EvaluatesEachMode) {
  MinMaxCurve constant = 3;
  MinMaxCurve range(2, 6);
  // The first argument scales the curve, so at 0.5 the result is 2 * 0.5 = 1.
  MinMaxCurve curve(2, AnimationCurve::Linear(0, 0, 1, 1));
  // The lower curve is constantly 0 and the upper rises from 0 to 1, both scaled by 10. At 0.5
  // they give 0 and 5, and a blend of 0.5 gives 2.5.
  MinMaxCurve curves(10, AnimationCurve::Constant(0, 1, 0), AnimationCurve::Linear(0, 0, 1, 1));
  EXPECT_FLOAT_EQ(constant.Evaluate(0.7f), 3.0f);
  EXPECT_FLOAT_EQ(constant.Evaluate(0.7f, 0.0f), 3.0f);
  EXPECT_FLOAT_EQ(range.Evaluate(0), 6.0f);
  // A quarter of the way from 2 to 6 is 3.
  EXPECT_FLOAT_EQ(range.Evaluate(0, 0.25f), 3.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 1.0f);
  EXPECT_FLOAT_EQ(curves.Evaluate(0.5f), 5.0f);
  EXPECT_FLOAT_EQ(curves.Evaluate(0.5f, 0.5f), 2.5f);
  RandomGenerator random(5);
  for (int i = 0; i < 100; ++i) {
    float v = range.EvaluateRandom(0, random);
    EXPECT_GE(v, 2.0f);
    EXPECT_LE(v, 6.0f);
  }
  EXPECT_FALSE(constant.isRandom());
  EXPECT_TRUE(range.isRandom());
}

TEST(MinMaxGradient, EvaluatesEachMode) {
  Gradient g({{Color(1, 0, 0, 1), 0}, {Color(0, 0, 1, 1), 1}}, {{1, 0}, {0.5f, 1}});
  // Halfway between red and blue, with alpha halfway between 1 and 0.5.
  EXPECT_TRUE(g.Evaluate(0.5f) == Color(0.5f, 0, 0.5f, 0.75f));
  // Times before the first key take the first key's value.
  EXPECT_TRUE(g.Evaluate(-1) == Color(1, 0, 0, 1));
  EXPECT_TRUE(Gradient().Evaluate(0.3f) == Color::White());
  // Fixed mode does not blend. Between two keys it takes the later one, so 0.5 gives blue with
  // alpha 0.5.
  g.mode = EGradientMode::Fixed;
  EXPECT_TRUE(g.Evaluate(0.5f) == Color(0, 0, 1, 0.5f));
  MinMaxGradient two(Color::Black(), Color::White());
  EXPECT_TRUE(two.Evaluate(0) == Color::White());
  EXPECT_TRUE(two.Evaluate(0, 0.5f) == Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_TRUE(MinMaxGradient(Color(0, 1, 0, 1)).Evaluate(0.9f) == Color(0, 1, 0, 1));
}

TEST_F(ParticleTest, TheRendererMakesAQuadPerParticleFacingTheView) {
  ParticleSystem* ps = MakeSystem();
  auto* renderer = ps->gameObject().AddComponent<ParticleSystemRenderer>();
  EXPECT_FALSE(renderer->drawsWorldQuads());
  ps->main.startSpeed = 0;
  ps->main.startSize = 2;
  ps->main.simulationSpace = EParticleSystemSimulationSpace::World;
  ps->Emit(1, Vector3(1, 2, 3));
  ps->Emit(1, Vector3(0, 0, 9));
  EXPECT_TRUE(renderer->drawsWorldQuads());
  std::vector<WorldQuad> quads;
  // An identity rotation leaves the quads in the xy plane. Size 2 reaches 1 to each side, so the
  // particle at (1, 2, 3) has corner 0 at (0, 1, 3) and the opposite corner 2 at (2, 3, 3).
  renderer->BuildQuads(Vector3(0), Quaternion(1, 0, 0, 0), &quads);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_TRUE(Approximately(quads[0].corners[0], Vector3(0, 1, 3)));
  EXPECT_TRUE(Approximately(quads[0].corners[2], Vector3(2, 3, 3)));
  EXPECT_TRUE(Approximately(quads[1].corners[0], Vector3(-1, -1, 9)));

  // Measured from the origin, the second particle is 9 away and the first about 3.7, so sorting
  // reverses the order of emission.
  renderer->sortMode = EParticleSystemSortMode::Distance;
  // The quad now extends along x and z and keeps its y, so the particle at (0, 0, 9) has corner 0
  // at (-1, 0, 8).
  renderer->renderMode = EParticleSystemRenderMode::HorizontalBillboard;
  quads.clear();
  renderer->BuildQuads(Vector3(0), Quaternion(1, 0, 0, 0), &quads);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_TRUE(Approximately(quads[0].corners[0], Vector3(-1, 0, 8))) << "farthest first, lying flat";
  EXPECT_TRUE(Approximately(quads[1].corners[0], Vector3(0, 2, 2)));
  EXPECT_TRUE(Approximately(quads[1].corners[2], Vector3(2, 2, 4)));
}

TEST_F(ParticleTest, TheRenderSystemDrawsTheParticlesWithTheSprites) {
  ParticleSystem* ps = MakeSystem();
  ps->main.simulationSpace = EParticleSystemSimulationSpace::World;
  ps->main.startSpeed = 0;
  auto* renderer = ps->gameObject().AddComponent<ParticleSystemRenderer>();
  auto texture = std::make_shared<Texture2D>(2, 2);
  renderer->sprite = Sprite::Create(texture);
  auto* cameraObject = GameObject::Create("camera");
  cameraObject->transform().SetPosition({0, 0, -10});
  auto* camera = cameraObject->AddComponent<Camera>();
  ps->Emit(3, Vector3(0, 0, 0));
  // The three particles make one draw item, because items are collected per renderer.
  std::vector<DrawItem> items = RenderSystem::CollectDrawItems(*camera);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].renderer, renderer);
  EXPECT_TRUE(items[0].transparent);
  RenderPass pass;
  RenderSystem::BuildCameraPass(*camera, &pass);
  // Each quad is two triangles, which takes six indices.
  EXPECT_EQ(pass.streamIndices.size(), 3u * 6u);
  ASSERT_EQ(pass.commands.size(), 1u) << "one batch for the system";
  EXPECT_EQ(pass.commands[0].texture, texture.get());
}

}  // namespace
