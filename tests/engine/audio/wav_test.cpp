/*
 * Builds small WAV files byte by byte in memory and checks what the sound reader makes of them,
 * whether good, cut short or malformed. The helpers stack up: Put16, Put32 and Tag append to a
 * vector, Chunk frames a body with its tag and size, and Wav or Riff wraps the chunks into a file
 * for ReadWav. The AudioClipFiles tests put such bytes on disk and go through AudioClip instead,
 * whose loaded clips are shared state that has to be dropped between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/ogg_reader.h"
#include "engine/audio/wav_reader.h"
#include "engine/audio/wav_writer.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

// Low byte first, as RIFF numbers are stored: 0x1234 becomes 34 12. The casts drop bits above the
// sixteenth.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void Tag(std::vector<uint8_t>& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
}
// A negative claimed writes the body's true size. Zero or more writes that number instead,
// whatever the body holds, and adds no pad byte, so a chunk that lies about its length can end the
// file exactly where its body ends.
void Chunk(std::vector<uint8_t>& b, const char* tag, const std::vector<uint8_t>& body, int64_t claimed = -1) {
  Tag(b, tag);
  Put32(b, static_cast<uint32_t>(claimed >= 0 ? claimed : static_cast<int64_t>(body.size())));
  b.insert(b.end(), body.begin(), body.end());
  // RIFF chunks start at even offsets, and the pad byte is not counted in the size: a 3-byte body
  // says 3 and takes up 4.
  if (claimed < 0 && (body.size() & 1)) b.push_back(0);
}

// Filled by position in the tests, so the order of the fields matters: {1, 2, 48000, 16, 3} is
// stereo 16-bit with a block size of 3.
struct Fmt {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 48000;
  uint16_t bits = 16;
  // Negative means worked out from channels and bits in FmtBody; zero or more is stored as given,
  // right or wrong.
  int blockAlign = -1;
  bool extensible = false;
};

std::vector<uint8_t> FmtBody(const Fmt& f) {
  std::vector<uint8_t> b;
  // Stereo 16-bit gives 2 * 16 / 8 = 4 bytes a frame. The division rounds down, so mono 12-bit
  // would give 1; the case for that width passes 2 itself.
  uint16_t align = static_cast<uint16_t>(f.blockAlign >= 0 ? f.blockAlign : f.channels * f.bits / 8);
  Put16(b, f.extensible ? 0xFFFE : f.tag);
  Put16(b, f.channels);
  Put32(b, f.rate);
  Put32(b, f.rate * align);
  Put16(b, align);
  Put16(b, f.bits);
  if (f.extensible) {
    // Size of the extension that follows: 2 bytes of valid bits, 4 of channel mask and 16 of GUID.
    Put16(b, 22);
    Put16(b, f.bits);
    Put32(b, 0);
    Put16(b, f.tag);  // sub-format GUID, first two bytes
    // Zeros fill out the GUID, so the extensible case passes only while the reader takes the
    // format from the first two bytes.
    for (int i = 0; i < 14; ++i) b.push_back(0);
  }
  return b;
}

std::vector<uint8_t> Riff(const std::vector<uint8_t>& chunks) {
  std::vector<uint8_t> b;
  Tag(b, "RIFF");
  // The RIFF size covers the WAVE tag and the chunks, but not the 8 bytes of tag and size before
  // them.
  Put32(b, static_cast<uint32_t>(4 + chunks.size()));
  Tag(b, "WAVE");
  b.insert(b.end(), chunks.begin(), chunks.end());
  return b;
}

std::vector<uint8_t> Wav(const Fmt& f, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> chunks;
  Chunk(chunks, "fmt ", FmtBody(f));
  Chunk(chunks, "data", data);
  return Riff(chunks);
}

// Copies the bits of each float into an integer so that Put32 can lay them down low byte first,
// whatever the byte order of the machine.
std::vector<uint8_t> Float32(std::initializer_list<float> values) {
  std::vector<uint8_t> b;
  for (float v : values) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    Put32(b, u);
  }
  return b;
}

std::vector<uint8_t> Float64(std::initializer_list<double> values) {
  std::vector<uint8_t> b;
  for (double v : values) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    Put32(b, static_cast<uint32_t>(u));
    Put32(b, static_cast<uint32_t>(u >> 32));
  }
  return b;
}

// channels is the count expected after decoding, which may be lower than fmt.channels; expected
// holds the samples interleaved, frame by frame.
struct GoodCase {
  const char* name;
  Fmt fmt;
  std::vector<uint8_t> data;
  int channels;
  std::vector<float> expected;
};

}  // namespace

TEST(WavReader, DecodesEveryIntegerAndFloatLayout) {
  // Samples are low byte first and scaled by half the integer range: 00 40 is 16384 / 32768 = 0.5,
  // and 00 80 is -32768, so -1. The 8-bit form is unsigned around 128: C0 is (192 - 128) / 128 =
  // 0.5.
  const std::vector<GoodCase> cases = {
      {"8-bit unsigned", {1, 1, 22050, 8}, {0x80, 0xFF, 0x00, 0xC0}, 1, {0.0f, 127 / 128.0f, -1.0f, 0.5f}},
      {"16-bit", {1, 1, 48000, 16}, {0x00, 0x00, 0x00, 0x40, 0x00, 0x80, 0xFF, 0x7F}, 1,
       {0.0f, 0.5f, -1.0f, 32767 / 32768.0f}},
      {"24-bit", {1, 1, 48000, 24}, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}, 1, {0.5f, -0.5f}},
      {"32-bit integer", {1, 1, 48000, 32}, {0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x80}, 1, {0.5f, -1.0f}},
      {"32-bit float", {3, 1, 44100, 32}, Float32({0.25f, -0.75f}), 1, {0.25f, -0.75f}},
      {"64-bit float", {3, 1, 44100, 64}, Float64({0.125, -0.5}), 1, {0.125f, -0.5f}},
      {"float beyond the range is clamped", {3, 1, 48000, 32}, Float32({2.0f, -3.0f}), 1, {1.0f, -1.0f}},
      {"16-bit stereo", {1, 2, 48000, 16}, {0x00, 0x40, 0x00, 0xC0}, 2, {0.5f, -0.5f}},
      {"extensible 16-bit", {1, 2, 48000, 16, -1, true}, {0x00, 0x40, 0x00, 0xC0}, 2, {0.5f, -0.5f}},
      {"four channels keep the first two", {1, 4, 48000, 16}, {0x00, 0x40, 0x00, 0xC0, 0xFF, 0x7F, 0xFF, 0x7F}, 2,
       {0.5f, -0.5f}},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    // The file bytes are a temporary that is gone after this statement, so the result has to own
    // its samples.
    auto pcm = ReadWav(Wav(c.fmt, c.data), &error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->channels, c.channels);
    EXPECT_EQ(pcm->frequency, static_cast<int>(c.fmt.rate));
    // Stops here on a wrong count, since the loop below indexes by the expected size. The
    // four-channel case has 8 bytes, one frame, and keeps 2 samples of it.
    ASSERT_EQ(pcm->sampleCount(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(pcm->Sample(i), c.expected[i], 1e-6f) << i;
  }
}

// A reader that forgot the pad byte after the 3-byte LIST would look for the next tag one byte too
// early and never find fmt.
TEST(WavReader, SkipsUnknownAndOddSizedChunks) {
  std::vector<uint8_t> chunks;
  Chunk(chunks, "LIST", {1, 2, 3});  // odd size: one pad byte follows
  Chunk(chunks, "fmt ", FmtBody({1, 1, 48000, 16}));
  Chunk(chunks, "junk", {9, 9});
  Chunk(chunks, "data", {0x00, 0x40});
  auto pcm = ReadWav(Riff(chunks));
  ASSERT_TRUE(pcm);
  ASSERT_EQ(pcm->frames(), 1);
  EXPECT_FLOAT_EQ(pcm->Sample(0), 0.5f);
}

// A stereo 16-bit frame is 4 bytes, so the 6 bytes present give one frame and the last 2 are
// dropped. Unlike a fmt chunk past the end, which is refused, this is only worth a warning.
TEST(WavReader, KeepsTheWholeFramesOfACutShortDataChunk) {
  std::vector<uint8_t> chunks;
  Chunk(chunks, "fmt ", FmtBody({1, 2, 48000, 16}));
  Chunk(chunks, "data", {0x00, 0x40, 0x00, 0x40, 0x00, 0x20}, 400);  // claims 400 bytes, has 1.5 frames
  std::string error, warning;
  auto pcm = ReadWav(Riff(chunks), &error, &warning);
  ASSERT_TRUE(pcm) << error;
  EXPECT_EQ(pcm->frames(), 1);
  EXPECT_NE(warning.find("cut short"), std::string::npos);
}

TEST(WavReader, RejectsMalformedFilesWithAReason) {
  auto noFmt = [] {
    std::vector<uint8_t> c;
    Chunk(c, "data", {0, 0});
    return Riff(c);
  }();
  // FmtBody({}) uses the defaults of Fmt, a valid mono 16-bit block, so the absent data chunk is
  // the only thing wrong.
  auto noData = [] {
    std::vector<uint8_t> c;
    Chunk(c, "fmt ", FmtBody({}));
    return Riff(c);
  }();
  auto shortFmt = [] {
    std::vector<uint8_t> c;
    Chunk(c, "fmt ", {1, 0, 1, 0});
    Chunk(c, "data", {0, 0});
    return Riff(c);
  }();
  // Claims 4000 bytes where 16 are present.
  auto fmtPastEnd = [] {
    std::vector<uint8_t> c;
    Chunk(c, "fmt ", FmtBody({}), 4000);
    return Riff(c);
  }();
  auto notWave = Riff({});
  // Bytes 8 to 11 hold the form tag, after "RIFF" and the size; the file is otherwise well formed.
  std::memcpy(notWave.data() + 8, "AVI ", 4);
  struct Bad {
    const char* name;
    std::vector<uint8_t> bytes;
    // A fragment that must occur in the error text, so that a file refused for some other cause
    // still fails the test.
    const char* reason;
  };
  // Where the computed block size would itself be wrong, as with no channels or 12 bits, the case
  // passes 2 so that the intended check is the one to speak. The 4-bit case computes to 0 and must
  // still be refused for its format first.
  const std::vector<Bad> cases = {
      {"empty", {}, "not a RIFF"},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF"},
      {"RIFF of another kind", notWave, "not WAVE"},
      {"no fmt chunk", noFmt, "no fmt"},
      {"no data chunk", noData, "no data"},
      {"fmt chunk too short", shortFmt, "too short"},
      {"fmt chunk past the end", fmtPastEnd, "past the end"},
      {"compressed format", Wav({2, 1, 48000, 4}, {0, 0}), "unsupported sample format"},
      {"no channels", Wav({1, 0, 48000, 16, 2}, {0, 0}), "channel"},
      {"zero rate", Wav({1, 1, 0, 16}, {0, 0}), "rate"},
      {"12 bits", Wav({1, 1, 48000, 12, 2}, {0, 0}), "bits"},
      {"16-bit float", Wav({3, 1, 48000, 16}, {0, 0}), "bits"},
      {"block size lies", Wav({1, 2, 48000, 16, 3}, {0, 0, 0}), "block size"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(ReadWav(c.bytes, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(WavReader, ReadsBackWhatTheWriterWrote) {
  std::vector<float> samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f};
  auto pcm = ReadWav(EncodeWav16(samples, 2, 48000));
  ASSERT_TRUE(pcm);
  EXPECT_EQ(pcm->channels, 2);
  EXPECT_EQ(pcm->frames(), 3);
  // One 16-bit step of tolerance. The reader divides by 32768, so 1.0 can come back as 32767 /
  // 32768 at most, which is within it.
  for (size_t i = 0; i < samples.size(); ++i) EXPECT_NEAR(pcm->Sample(i), samples[i], 1.0f / 32767);
}

// Starts with the Ogg page marker, but its 22 bytes are fewer than the 27 of the smallest page
// header. Empty input must fail too.
TEST(OggReader, RejectsAStreamThatIsNotVorbis) {
  std::vector<uint8_t> bytes = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  std::string error;
  EXPECT_FALSE(ReadOgg(bytes, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(ReadOgg({}, &error));
}

// Gives each test a folder named after it. Files stay there after the run, because only the clips
// are released at the end.
class AudioClipFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = std::filesystem::temp_directory_path() / "brookmere-tests" / "AudioClipFiles" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Leftovers of an earlier run would spoil tests that need a file to be absent, such as
    // missing.wav.
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
  }
  // LoadFile hands out the same clip again for a path it knows, so clips left loaded would carry
  // over into later tests.
  void TearDown() override { AudioClip::UnloadAll(); }
  std::filesystem::path Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    auto p = _dir / name;
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before its path is returned. An existing file is replaced.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
    return p;
  }
  std::filesystem::path _dir;
};

TEST_F(AudioClipFiles, LoadsAWavFileOnceWithItsLength) {
  std::vector<float> samples(24000 * 2, 0.1f);  // half a second of stereo
  auto path = Write("tone.wav", EncodeWav16(samples, 2, 48000));
  AudioClip* clip = AudioClip::LoadFile(path);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, "tone");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 48000);
  // Counts frames, not single values: 48000 floats in stereo are 24000 frames, and 24000 / 48000
  // Hz is 0.5 s.
  EXPECT_EQ(clip->samples(), 24000);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  EXPECT_EQ(AudioClip::LoadFile(path), clip);
}

TEST_F(AudioClipFiles, AnUnreadableFileLogsAndGivesNoClip) {
  LogCapture log;
  EXPECT_EQ(AudioClip::LoadFile(Write("broken.wav", {'R', 'I', 'F', 'F', 1, 2})), nullptr);
  EXPECT_EQ(AudioClip::LoadFile(_dir / "missing.wav"), nullptr);
  EXPECT_EQ(AudioClip::Load("sounds/there-is-no-such-sound"), nullptr);
  auto errors = log.Messages(ELogLevel::Error);
  // Two, not three: the failed lookup by name is logged too, but not as an error.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("not a readable sound"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("cannot read"), std::string::npos) << errors[1];
  EXPECT_TRUE(log.Contains("AudioClip: no sound named \"sounds/there-is-no-such-sound\""));
}

// A WAV clip holds no samples until it is first played or read; one whose file went away or
// became another sound by then is silent, said once, with its length 0.
TEST_F(AudioClipFiles, AWavClipReadsItsSamplesWhenFirstNeeded) {
  const std::vector<float> samples = {0.25f, -0.5f, 0.75f, 0.0f};
  struct Case {
    const char* name;
    // Runs between loading the clip and first asking for its samples.
    std::function<void(const std::filesystem::path&)> meanwhile;
    bool plays;
  };
  const Case cases[] = {
      {"kept", [](const std::filesystem::path&) {}, true},
      {"removed", [](const std::filesystem::path& p) { std::filesystem::remove(p); }, false},
      {"now stereo", [&](const std::filesystem::path& p) { Write(p.filename().string(), EncodeWav16(samples, 2, 48000)); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto path = Write(std::string(c.name) + ".wav", EncodeWav16(samples, 1, 48000));
    AudioClip* clip = AudioClip::LoadFile(path);
    ASSERT_NE(clip, nullptr);
    // The length is already known from loading, although nothing has been decoded.
    EXPECT_EQ(clip->samples(), 4);
    EXPECT_FALSE(clip->decoded());
    c.meanwhile(path);
    // Created after LoadFile, so it sees only what the first read logs.
    LogCapture log;
    std::vector<float> out(4, 9.0f);
    EXPECT_EQ(clip->GetData(out, 0), c.plays);
    EXPECT_EQ(clip->pcm() != nullptr, c.plays);
    EXPECT_EQ(clip->decoded(), c.plays);
    if (c.plays) {
      for (size_t i = 0; i < samples.size(); ++i) EXPECT_NEAR(out[i], samples[i], 1.0f / 32767) << i;
      EXPECT_TRUE(log.Messages(ELogLevel::Error).empty());
    } else {
      EXPECT_EQ(clip->samples(), 0);
      // GetData and pcm() both asked for the samples above, yet the failure is reported a single
      // time.
      EXPECT_EQ(log.Messages(ELogLevel::Error).size(), 1u);
    }
  }
}

TEST_F(AudioClipFiles, AClipDestroyedWhileHeldReadsAsNone) {
  AudioClip* clip = AudioClip::Create("made", 1, 48000, std::vector<float>(480, 0.0f));
  ASSERT_NE(clip, nullptr);
  Ref<AudioClip> ref(clip);
  // 480 frames / 48000 Hz = 0.01 s.
  EXPECT_FLOAT_EQ(clip->length(), 0.01f);
  AudioClip::Destroy(clip);
  // The handle reads as empty at once, with no frame in between.
  EXPECT_FALSE(ref);
}

// Success is allowed for any of the damaged files; what is required is that a failure gives a
// reason and a success gives a consistent result.
TEST(WavReader, NeverFailsUncleanlyOnCutOrCorruptedFiles) {
  std::vector<float> samples(64, 0.25f);
  std::vector<uint8_t> good;
  {
    std::vector<uint8_t> chunks;
    Chunk(chunks, "LIST", {1, 2, 3, 4, 5});
    Chunk(chunks, "fmt ", FmtBody({1, 2, 44100, 16}));
    Chunk(chunks, "data", EncodeWav16(samples, 2, 44100));
    good = Riff(chunks);
  }
  // Every prefix of the file.
  for (size_t n = 0; n <= good.size(); ++n) {
    std::string error;
    auto pcm = ReadWav(std::span<const uint8_t>(good.data(), n), &error);
    if (!pcm) {
      EXPECT_FALSE(error.empty()) << n;
    }
  }
  // Every byte of the headers set to extreme values.
  for (size_t i = 0; i < 64 && i < good.size(); ++i)
    for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x7F}}) {
      // A fresh copy each time, so one byte at most differs from the good file. The headers end at
      // 12 + 14 + 24 + 8 = 58, so the 64 offsets also reach the first 6 bytes of data.
      std::vector<uint8_t> bad = good;
      bad[i] = value;
      std::string error;
      auto pcm = ReadWav(bad, &error);
      if (pcm) {
        // A changed byte may be harmless, for instance inside the LIST body; the result must then
        // still be mono or stereo and hold whole frames.
        EXPECT_LE(pcm->channels, 2);
        EXPECT_EQ(pcm->sampleCount() % static_cast<size_t>(pcm->channels), 0u);
      } else {
        EXPECT_FALSE(error.empty());
      }
    }
}
