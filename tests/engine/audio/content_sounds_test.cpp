/*
 * Checks the shipped sounds and the two ways of playing Ogg data: decoded whole, or decoded while
 * a voice plays. Helpers read a shipped file's bytes, cut them or falsify their last page, and
 * hand them to ReadOgg directly or to AudioClip through a temporary file. The tests then compare
 * lengths, decoding state and, with two mixers side by side, the mixed samples. They need the
 * sound files under BM_CONTENT_DIR.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/ogg_reader.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "tests/engine/audio/audio_test_support.h"

using namespace engine;
using audiotest::AudioEngineTest;

namespace {
class ContentSounds : public AudioEngineTest {};

// The bytes of a shipped Ogg sound ("ambiance_world1").
std::vector<uint8_t> ShippedOgg(const std::string& name) {
  // A file that cannot be opened gives an empty vector and no error, so the tests find out from
  // the size or from a failed decode.
  std::ifstream f(std::string(BM_CONTENT_DIR) + "/sounds/" + name + ".ogg", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A clip loaded from the bytes as a file of their own (removed once loaded).
AudioClip* LoadAsFile(const std::string& stem, const std::vector<uint8_t>& bytes) {
  // The process id keeps test runs going on at the same time from writing to one another's file.
  auto path = std::filesystem::path(testing::TempDir()) / (stem + "_" + std::to_string(::getpid()) + ".ogg");
  // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
  // before LoadFile opens the path.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
  AudioClip* clip = AudioClip::LoadFile(path);
  // The clip has to keep what it needs in memory, because a short clip is decoded only later, when
  // the file is gone.
  std::filesystem::remove(path);
  return clip;
}
}  // namespace

TEST_F(ContentSounds, EveryGameSoundLoadsByNameAtTheOutputRate) {
  struct Expected {
    const char* name;
    int channels;
    float minLength, maxLength;
  };
  // Lengths are in seconds, and equal bounds demand an exact length. The music ranges follow from
  // the tempo: twelve bars of four beats are 48 beats, and 48 * 60 / 112 is 25.714 s, which lies
  // between 25.7 and 25.72.
  const Expected sounds[] = {
      {"sounds/draw_1", 1, 0.1f, 1.0f},     {"sounds/draw_5", 1, 0.1f, 1.0f},     {"sounds/undo", 1, 0.1f, 1.0f},
      {"sounds/splash", 1, 0.3f, 2.0f},     {"sounds/pickup_key", 1, 0.3f, 2.0f}, {"sounds/door_open", 1, 0.3f, 2.0f},
      {"sounds/landing", 1, 0.1f, 1.0f},    {"sounds/win", 1, 1.0f, 4.0f},        {"sounds/lose", 1, 0.5f, 2.0f},
      {"sounds/touch", 1, 0.05f, 0.5f},     {"sounds/gift_shake", 1, 0.3f, 2.0f}, {"sounds/gift_open", 1, 0.5f, 3.0f},
      {"sounds/item_fly", 1, 0.3f, 2.0f},   {"sounds/ui_click", 1, 0.05f, 0.5f},
      {"sounds/music_world1", 2, 24.0f, 24.0f}, {"sounds/ambiance_world1", 2, 16.0f, 16.0f},
      // Twelve bars at each world's tempo (112, 92, 104 and 126 beats a minute).
      {"sounds/music_world2", 2, 25.7f, 25.72f}, {"sounds/ambiance_world2", 2, 16.0f, 16.0f},
      {"sounds/music_world3", 2, 31.29f, 31.31f}, {"sounds/ambiance_world3", 2, 16.0f, 16.0f},
      {"sounds/music_world4", 2, 27.68f, 27.7f}, {"sounds/ambiance_world4", 2, 16.0f, 16.0f},
      {"sounds/music_world5", 2, 22.85f, 22.86f}, {"sounds/ambiance_world5", 2, 16.0f, 16.0f},
      // The menu's: twelve bars at 100 beats a minute.
      {"sounds/music_menu", 2, 28.79f, 28.81f},
  };
  for (const Expected& e : sounds) {
    SCOPED_TRACE(e.name);
    AudioClip* clip = AudioClip::Load(e.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frequency(), 48000);
    EXPECT_EQ(clip->channels(), e.channels);
    EXPECT_GE(clip->length(), e.minLength);
    EXPECT_LE(clip->length(), e.maxLength);
    // Loading the same name again must give the same clip object, not a second copy.
    EXPECT_EQ(AudioClip::Load(e.name), clip);
  }
}

TEST_F(ContentSounds, TheMusicLoopDecodesToAWholeNumberOfBarsAndLoopsWithoutAGap) {
  AudioClip* music = AudioClip::Load("sounds/music_world1");
  ASSERT_NE(music, nullptr);
  // 48 beats of half a second each are 24 s.
  EXPECT_EQ(music->samples(), 24 * 48000);  // twelve bars at 120 beats a minute
  // The last frame leads into the first as smoothly as any two neighbours inside the loop.
  std::vector<float> first(2), last(2);
  // The vector's size sets how much is read: two samples, which is one stereo frame.
  ASSERT_TRUE(music->GetData(first, 0));
  ASSERT_TRUE(music->GetData(last, music->samples() - 1));
  EXPECT_LT(std::fabs(first[0] - last[0]), 0.05f);

  GameObject* g = GameObject::Create("music");
  auto* s = g->AddComponent<AudioSource>();
  s->clip = music;
  s->loop = true;
  s->Play();
  // Thirty seconds of play is one pass of 24 s and 6 s of the next, which is the position expected
  // below.
  Frames(60 * 30);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 6.0, 1e-2);
}

TEST_F(ContentSounds, ACutOggFileIsReadAsFarAsItGoesOrRejected) {
  std::vector<uint8_t> bytes = ShippedOgg("ambiance_world1");
  ASSERT_GT(bytes.size(), 10000u);
  // The cuts run from no data at all, through the 27 fixed bytes of a page header, to a third of
  // the file. Either outcome is accepted, but a rejection has to come with an error text.
  for (size_t n : {size_t{0}, size_t{27}, size_t{100}, size_t{3000}, size_t{8000}, bytes.size() / 3}) {
    SCOPED_TRACE(n);
    std::string error;
    auto pcm = ReadOgg(std::span<const uint8_t>(bytes.data(), n), &error);
    if (pcm) {
      // The whole sound lasts 16 s, so a cut one must give fewer frames than that.
      EXPECT_LT(pcm->frames(), 16 * 48000);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

namespace {

// The page checksum of the Ogg container: CRC-32, polynomial 0x04C11DB7, not reflected, from 0.
uint32_t OggCrc(const uint8_t* p, size_t n) {
  uint32_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    // Each byte enters at the top of the register because this CRC works from the highest bit down
    // and shifts left.
    crc ^= static_cast<uint32_t>(p[i]) << 24;
    for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// Makes the stream's last page claim billions of samples: the decoder takes the stream's length
// from the last page's granule position. False when the bytes do not end in a whole page.
bool ClaimBillionsOfSamples(std::vector<uint8_t>& bytes) {
  // Searches backwards for the last page's "OggS" mark, starting four bytes from the end so that
  // the comparison stays inside the buffer.
  size_t last = bytes.size() - 4;
  while (last > 0 && std::memcmp(bytes.data() + last, "OggS", 4) != 0) --last;
  if (last == 0) return false;
  uint8_t* page = bytes.data() + last;
  // A page is 27 fixed bytes, then a table of page[26] segment lengths, then the segments
  // themselves. With two segments of 255 and 10 bytes it takes 27 + 2 + 265 = 294 bytes.
  size_t pageSize = 27 + page[26];
  for (int s = 0; s < page[26]; ++s) pageSize += page[27 + s];
  // The four letters could also turn up by chance inside sound data. A real last page ends exactly
  // where the bytes end.
  if (last + pageSize != bytes.size()) return false;
  // Little-endian 0xF0000000, about 4.03 billion samples, or some 23 hours at 48 kHz. It goes in
  // the eight-byte granule position at offset 6.
  const uint8_t granule[8] = {0x00, 0x00, 0x00, 0xF0, 0, 0, 0, 0};
  std::memcpy(page + 6, granule, 8);
  // The checksum is computed with its own four bytes set to zero and then stored there, lowest
  // byte first. Without a matching one the decoder could drop the page as damaged, and the false
  // length would never be put to use.
  std::memset(page + 22, 0, 4);
  uint32_t crc = OggCrc(page, pageSize);
  for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<uint8_t>(crc >> (8 * i));
  return true;
}

// A shipped sound's bytes, read whole (into original) and then made to claim billions of
// samples on their last page.
bool ShippedOggClaimingBillions(const char* name, std::vector<uint8_t>* bytes, std::optional<AudioPcm>* original) {
  *bytes = ShippedOgg(name);
  *original = ReadOgg(*bytes);
  // The decode result is tested first, so the page search runs only on bytes that held a readable
  // stream. The original is decoded before the bytes are changed, since they are altered in place.
  return original->has_value() && ClaimBillionsOfSamples(*bytes);
}

}  // namespace

TEST_F(ContentSounds, AnOggFileWhoseLastPageClaimsBillionsOfSamplesIsStillRead) {
  std::vector<uint8_t> bytes;
  std::optional<AudioPcm> original;
  ASSERT_TRUE(ShippedOggClaimingBillions("ambiance_world1", &bytes, &original));

  std::string error;
  std::optional<AudioPcm> pcm;
  // Memory reserved for the claimed length could make this throw. The result has to come from the
  // sound data present, within a second of the unaltered decode.
  ASSERT_NO_THROW(pcm = ReadOgg(bytes, &error));
  ASSERT_TRUE(pcm) << error;
  EXPECT_NEAR(static_cast<double>(pcm->frames()), static_cast<double>(original->frames()), 48000.0);
}

TEST_F(ContentSounds, ALongOggClipIsNeverDecodedWholeAndAShortOneOnlyWhenFirstRead) {
  AudioClip* music = AudioClip::Load("sounds/music_world3");
  ASSERT_NE(music, nullptr);
  // Read before pcm() is called, to show that the length is known without decoding.
  const int declared = music->samples();
  EXPECT_GT(declared, 30 * 48000);
  ASSERT_NE(music->pcm(), nullptr);
  // A long clip's pcm() hands out the compressed bytes with an empty sample list, and asking for
  // it does not decode the clip.
  EXPECT_NE(music->pcm()->ogg, nullptr);
  EXPECT_TRUE(music->pcm()->samples.empty());
  EXPECT_FALSE(music->decoded());
  EXPECT_EQ(music->pcm()->frames(), declared);

  // The first whole pages of a shipped file: a stream of a second or two.
  std::vector<uint8_t> bytes = ShippedOgg("ambiance_world1");
  // A tenth of the 16 s sound is roughly a second and a half. Stepping back to a page mark makes
  // the kept bytes end with a whole page.
  size_t cut = bytes.size() / 10;
  while (cut > 0 && std::memcmp(bytes.data() + cut, "OggS", 4) != 0) --cut;
  bytes.resize(cut);
  AudioClip* shortClip = LoadAsFile("short", bytes);
  ASSERT_NE(shortClip, nullptr);
  ASSERT_GT(shortClip->samples(), 0);
  ASSERT_LT(shortClip->length(), AudioClip::DECODE_AS_PLAYED_SECONDS);
  EXPECT_FALSE(shortClip->decoded());
  // This call to pcm() is what decodes a short clip, so decoded() is checked on both sides of it.
  ASSERT_NE(shortClip->pcm(), nullptr);
  EXPECT_TRUE(shortClip->decoded());
  EXPECT_EQ(shortClip->pcm()->ogg, nullptr);
  EXPECT_FALSE(shortClip->pcm()->samples.empty());
}

TEST_F(ContentSounds, AVoiceDecodingAsItPlaysSoundsAsTheWholeDecodedClip) {
  auto bytes = std::make_shared<const std::vector<uint8_t>>(ShippedOgg("music_world1"));
  std::optional<AudioPcm> decoded = ReadOgg(*bytes);
  ASSERT_TRUE(decoded);
  auto whole = std::make_shared<const AudioPcm>(*decoded);
  // Describes the same sound as whole but holds only the Ogg bytes. The frame count is passed
  // along because there are no samples to count.
  auto compressed = std::make_shared<AudioPcm>();
  compressed->channels = whole->channels;
  compressed->frequency = whole->frequency;
  compressed->ogg = bytes;
  compressed->oggFrames = whole->frames();
  const double length = static_cast<double>(whole->frames()) / whole->frequency;

  struct Case {
    const char* name;
    int outputRate;
    float pitch;
    bool loop;
    double startTime;
    double seekAfterOneSecond;  // < 0: none
  };
  // The cases starting at length - 0.5 reach the clip's end after half a second of the three that
  // are mixed. The backwards case starts at 3.0 so that it has three seconds to run through.
  const Case cases[] = {
      {"as recorded", 48000, 1.0f, false, 0.0, -1.0},
      {"resampled and faster", 44100, 1.37f, false, 0.0, -1.0},
      {"across the loop's seam", 48000, 1.0f, true, length - 0.5, -1.0},
      {"over its end without looping", 48000, 1.0f, false, length - 0.5, -1.0},
      {"sought forwards and back", 48000, 1.0f, true, 2.0, 17.25},
      {"sought back to the start", 22050, 0.8f, false, 10.0, 0.0},
      {"backwards", 48000, -1.0f, false, 3.0, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each voice gets a mixer of its own at the same rate, so the two outputs can be compared
    // sample by sample.
    AudioMixerEngine reference(c.outputRate), streaming(c.outputRate);
    AudioVoiceSettings settings;
    settings.pitch = c.pitch;
    settings.loop = c.loop;
    settings.startTime = c.startTime;
    AudioVoiceId a = reference.Play(whole, settings, "whole");
    AudioVoiceId b = streaming.Play(compressed, settings, "compressed");
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    constexpr int BLOCK = 480;
    std::vector<float> outA(BLOCK * 2), outB(BLOCK * 2);
    int differing = 0;
    float worst = 0.0f;
    for (int block = 0; block < 3 * c.outputRate / BLOCK; ++block) {
      // Both voices are moved before the same block, about one second in, so they stay in step.
      if (block == c.outputRate / BLOCK && c.seekAfterOneSecond >= 0.0) {
        reference.SetTime(a, c.seekAfterOneSecond);
        streaming.SetTime(b, c.seekAfterOneSecond);
      }
      reference.Mix(outA.data(), BLOCK);
      streaming.Mix(outB.data(), BLOCK);
      for (size_t i = 0; i < outA.size(); ++i) {
        float d = std::fabs(outA[i] - outB[i]);
        worst = std::max(worst, d);
        if (d > 1e-5f) ++differing;
      }
      EXPECT_NEAR(reference.Time(a), streaming.Time(b), 1e-6);
    }
    // Only the frame at the seam may differ, and only by as much as neighbours do.
    EXPECT_LE(differing, c.loop ? 2 : 0);
    EXPECT_LT(worst, 0.05f);
    EXPECT_EQ(reference.IsPlaying(a), streaming.IsPlaying(b));
    reference.Collect();
    streaming.Collect();
    EXPECT_EQ(reference.IsActive(a), streaming.IsActive(b));
  }
}

TEST_F(ContentSounds, AnOggFileWhoseLengthCannotBeTrustedIsDecodedAtOnce) {
  std::vector<uint8_t> bytes;
  std::optional<AudioPcm> original;
  ASSERT_TRUE(ShippedOggClaimingBillions("ambiance_world2", &bytes, &original));

  AudioClip* clip = LoadAsFile("claims_billions", bytes);
  ASSERT_NE(clip, nullptr);
  // Its length is the decoded one, not the page's claim.
  EXPECT_TRUE(clip->decoded());
  EXPECT_NEAR(static_cast<double>(clip->samples()), static_cast<double>(original->frames()), 48000.0);
}
