/*
 * Drives audio sources through a recorder backend and checks two views of the result: the voices
 * sounding now, which follow the source's current pitch and volume, and the record of plays, which
 * keeps the values at the time of the call. A test sets up clips and sources, steps fixed frames
 * so that voices age, then reads both views. Some tests also pull samples straight from the mixer,
 * and the last one loads its sources from fixture content instead of building them in code.
 */
#include <cmath>

#include "AudioTestSupport.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/testing/Harness.h"

using namespace platform;

using AudioSourceTest = RecorderAudio;
using AudioRecorder = RecorderAudio;

TEST_F(AudioSourceTest, EveryVoiceTakesTheSourcesLatestPitchAndVolume) {
    auto first = Clip("first", 1);
    auto second = Clip("second", 1);
    AudioSource* s = Source("Sfx");
    s->pitch = 1.2f;
    s->volume = 0.5f;
    s->PlayOneShot(first.get());
    s->pitch = 0.8f;
    s->volume = 0.3f;
    s->PlayOneShot(second.get());

    // Both voices belong to one source, so the second call's 0.8 and 0.3 must have replaced the
    // first voice's 1.2 and 0.5 as well.
    auto sounding = Audio::Sounding();
    ASSERT_EQ(sounding.size(), 2u);
    for (const auto& v : sounding) {
        EXPECT_FLOAT_EQ(v.pitch, 0.8f) << v.clip;
        EXPECT_FLOAT_EQ(v.volume, 0.3f) << v.clip;
        EXPECT_EQ(v.sourceRef.get(), s);
    }
    // The record keeps what each call asked for.
    ASSERT_EQ(Audio::Played().size(), 2u);
    EXPECT_FLOAT_EQ(Audio::Played()[0].pitch, 1.2f);
    EXPECT_FLOAT_EQ(Audio::Played()[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(Audio::Played()[1].pitch, 0.8f);

    // A plain change of the fields reaches the voices by the end of the frame.
    s->pitch = 1.5f;
    s->volume = 0.9f;
    // Assigning a field makes no call into the audio system, so a frame has to run before the
    // voices can show the new values.
    Step();
    for (const auto& v : Audio::Sounding()) {
        EXPECT_FLOAT_EQ(v.pitch, 1.5f);
        EXPECT_FLOAT_EQ(v.volume, 0.9f);
    }
}

TEST_F(AudioSourceTest, OneShotVolumeScaleMultipliesTheSourceVolume) {
    auto clip = Clip("c", 1);
    AudioSource* s = Source("Sfx");
    s->volume = 0.5f;
    s->PlayOneShot(clip.get(), 0.5f);
    ASSERT_EQ(Audio::Sounding().size(), 1u);
    // Source volume 0.5 times the call's scale 0.5 gives 0.25.
    EXPECT_FLOAT_EQ(Audio::Sounding()[0].volume, 0.25f);
}

TEST_F(AudioSourceTest, SourcesKeepTheirOwnValues) {
    auto clip = Clip("c", 1);
    AudioSource* a = Source("A");
    AudioSource* b = Source("B");
    a->pitch = 0.7f;
    a->PlayOneShot(clip.get());
    b->pitch = 1.4f;
    b->PlayOneShot(clip.get());
    // Both voices play the same clip, so the source reference is what tells them apart.
    for (const auto& v : Audio::Sounding()) EXPECT_FLOAT_EQ(v.pitch, v.sourceRef.get() == a ? 0.7f : 1.4f);
}

TEST_F(AudioRecorder, RecordsNameSourcePitchVolumeTimeAndFrame) {
    auto clip = Clip("nailgun", 0.2f);
    AudioSource* s = Source("Sfx");
    // Moves off the first frame, so the recorded frame and time are not just starting values.
    Step(3);
    s->pitch = 0.95f;
    s->volume = 0.3f;
    s->PlayOneShot(clip.get());
    Step(2);
    s->pitch = 1;
    s->volume = 1;
    s->PlayOneShot(clip.get());

    const auto& played = Audio::Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].clip, "nailgun");
    EXPECT_EQ(played[0].clipRef.get(), clip.get());
    EXPECT_EQ(played[0].source, "Sfx");
    EXPECT_EQ(played[0].sourceRef.get(), s);
    EXPECT_FLOAT_EQ(played[0].pitch, 0.95f);
    EXPECT_FLOAT_EQ(played[0].volume, 0.3f);
    EXPECT_TRUE(played[0].oneShot);
    // Only differences are compared, so the test does not depend on where the frame counter and
    // clock started. Two steps lie between the plays, which makes 2 frames and 2/60 s.
    EXPECT_EQ(played[1].frame - played[0].frame, 2u);
    EXPECT_NEAR(played[1].time - played[0].time, 2 * kFrame, 1e-5);
    EXPECT_EQ(Audio::CountPlayed("nailgun"), 2);

    Audio::ClearPlayed();
    EXPECT_TRUE(Audio::Played().empty());
}

TEST_F(AudioRecorder, AVoiceLastsTheClipsLengthOverItsPitch) {
    struct Case {
        float pitch;
        float seconds;  // of sounding for a half-second clip
    };
    for (const Case& c : {Case{1, 0.5f}, Case{2, 0.25f}, Case{0.5f, 1.0f}}) {
        auto clip = Clip("c", 0.5f);
        AudioSource* s = Source("Sfx");
        s->pitch = c.pitch;
        s->PlayOneShot(clip.get());
        // Half a second is about 30 frames, but rounding in kFrame can bring the floor down to 29.
        // The checks therefore sit on both sides of the end: one frame short of the count the
        // voice must still sound, and two frames later it must be gone.
        const int frames = static_cast<int>(std::floor(c.seconds / kFrame));
        Step(frames - 1);
        EXPECT_EQ(Audio::Sounding().size(), 1u) << "pitch " << c.pitch << " ended early";
        Step(2);
        EXPECT_TRUE(Audio::Sounding().empty()) << "pitch " << c.pitch << " still sounding";
        // Removes this round's source at once, so the next pitch starts with no object left over.
        DestroyImmediate(&s->gameObject());
    }
}

TEST_F(AudioSourceTest, ASourceThatIsOffPlaysNothing) {
    auto clip = Clip("c", 1);
    struct Case {
        const char* what;
        void (*switchOff)(AudioSource&);
    };
    // Three ways of being off. In the last one the source and its own object stay switched on and
    // only the parent is inactive, so the state has to be taken from the whole hierarchy.
    const Case cases[] = {
        {"disabled", [](AudioSource& s) { s.SetEnabled(false); }},
        {"object inactive", [](AudioSource& s) { s.gameObject().SetActive(false); }},
        {"parent inactive",
         [](AudioSource& s) {
             auto* parent = GameObject::Create("Parent");
             s.transform().SetParent(&parent->transform());
             parent->SetActive(false);
         }},
    };
    for (const Case& c : cases) {
        // A new source per case, because the previous one stays switched off.
        AudioSource* s = Source("Sfx");
        c.switchOff(*s);
        // Tries both ways of starting a sound, the one-shot and the source's own clip, since each
        // could miss the check on its own.
        s->PlayOneShot(clip.get());
        s->clip = clip.get();
        s->Play();
        EXPECT_TRUE(Audio::Played().empty()) << c.what;
        EXPECT_TRUE(Audio::Sounding().empty()) << c.what;
        EXPECT_FALSE(s->isPlaying()) << c.what;
    }
}

TEST_F(AudioSourceTest, SwitchingASourceOffStopsItAndOnRestartsItsMusic) {
    auto music = Clip("bgm", 2);
    auto shot = Clip("shot", 2);
    AudioSource* s = Source("Music", music.get(), true);
    EXPECT_TRUE(s->isPlaying());  // plays on waking
    s->PlayOneShot(shot.get());
    ASSERT_EQ(Audio::Sounding().size(), 2u);

    s->SetEnabled(false);
    EXPECT_TRUE(Audio::Sounding().empty());
    EXPECT_FALSE(s->isPlaying());

    s->SetEnabled(true);
    // Only the music comes back. The one-shot was cut off by the switch and is not resumed.
    ASSERT_EQ(Audio::Sounding().size(), 1u);
    EXPECT_EQ(Audio::Sounding()[0].clip, "bgm");
    EXPECT_TRUE(s->isPlaying());
    // The three plays are the music on waking, the one-shot, and the music again on being enabled.
    // Stopping does not remove entries from the record.
    ASSERT_EQ(Audio::Played().size(), 3u);
    EXPECT_FALSE(Audio::Played()[2].oneShot);
    EXPECT_TRUE(Audio::Played()[2].loop);
}

TEST_F(AudioSourceTest, MusicLoopsUntilStoppedAndPlayRestartsIt) {
    auto music = Clip("bgm", 0.5f);
    AudioSource* s = Source("Music", music.get(), true);
    // 120 frames are 2 s, and the clip lasts 0.5 s.
    Step(120);  // four times round
    EXPECT_TRUE(s->isPlaying());
    s->Play();
    EXPECT_EQ(Audio::Sounding().size(), 1u) << "Play replaces the clip it was playing";
    // A position of zero shows that the clip began again rather than carrying on from where it
    // was.
    EXPECT_NEAR(Audio::Sounding()[0].position, 0.0, 1e-9);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(Audio::Sounding().empty());
}

TEST_F(AudioSourceTest, WithoutPlayOnAwakeMusicWaitsForPlay) {
    auto music = Clip("bgm", 1);
    // Built by hand because Source() activates the object before returning, which would be too
    // late to turn playOnAwake off.
    auto* go = GameObject::Create("Music");
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = music.get();
    s->playOnAwake = false;
    go->SetActive(true);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, DestroyingASourceSilencesIt) {
    auto clip = Clip("c", 1);
    AudioSource* s = Source("Sfx");
    s->PlayOneShot(clip.get());
    Destroy(&s->gameObject());
    // The check waits for a frame to pass, by which time the destruction must have reached the
    // audio.
    Step();
    EXPECT_TRUE(Audio::Sounding().empty());
}

TEST_F(AudioSourceTest, AMissingClipPlaysNothing) {
    AudioSource* s = Source("Sfx");
    Ref<AudioClip> gone;
    {
        auto clip = Clip("c", 1);
        // The clip is destroyed at the end of this block, so the reference is left pointing at an
        // asset that no longer exists. That has to behave like the plain null below.
        gone = clip.get();
    }
    s->PlayOneShot(gone);
    s->PlayOneShot(nullptr);
    // This source was created without a clip, so Play has nothing to start.
    s->Play();
    EXPECT_TRUE(Audio::Played().empty());
}

TEST_F(AudioSourceTest, AVoiceOutlivesItsClipAsset) {
    AudioSource* s = Source("Sfx");
    {
        auto clip = Clip("c", 1);
        s->PlayOneShot(clip.get());
    }
    // Ten frames are a sixth of a second, well inside the one-second clip, so the voice should
    // still be there.
    Step(10);
    EXPECT_EQ(Audio::Sounding().size(), 1u);
    // The mixer writes interleaved stereo, so 64 frames need 128 floats.
    std::vector<float> out(2 * 64);
    AudioSystem::Current()->mixer().Mix(out.data(), 64);  // reads the samples it still holds
    EXPECT_GT(out[0], 0.0f);
}

TEST_F(AudioSourceTest, MasterVolumeScalesTheMixAndIsClamped) {
    auto clip = Clip("c", 1);
    AudioSource* s = Source("Sfx");
    s->PlayOneShot(clip.get());
    Mixer& mixer = AudioSystem::Current()->mixer();
    struct Case {
        float set, expect;
    };
    // Values above 1 come back as 1 and negative ones as 0. The setting 1 comes last and leaves
    // the master volume at full.
    for (const Case& c : {Case{0.5f, 0.5f}, Case{0, 0}, Case{3, 1}, Case{-1, 0}, Case{1, 1}}) {
        AudioListener::SetVolume(c.set);
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.expect);
        float out[2];
        mixer.Mix(out, 1);
        // The clip is a constant 0.25 and the source is at full volume, so the output is 0.25
        // times the clamped master: 0.125 for a setting of 0.5, and still 0.25 for a setting of 3.
        EXPECT_NEAR(out[0], 0.25f * c.expect, 1e-6) << c.set;
    }
}

TEST_F(AudioSourceTest, InstallIsOncePerEngineAndANewEngineStartsAfresh) {
    AudioSystem* first = AudioSystem::Current();
    InstallAudio(*engine, AudioBackendKind::Recorder);
    // A second install on the same engine must keep the existing system, or its voices and record
    // would be lost.
    EXPECT_EQ(AudioSystem::Current(), first);

    auto clip = Clip("c", 1);
    Source("Sfx")->PlayOneShot(clip.get());
    AudioListener::SetVolume(0.2f);
    // Destroying the engine must also empty the record, which is read through static calls that
    // outlive it.
    engine.reset();
    EXPECT_TRUE(Audio::Played().empty());
    AudioListener::SetVolume(0.3f);  // no engine: remembered, harmless

    engine = std::make_unique<Engine>();
    InstallAudio(*engine, AudioBackendKind::Recorder);
    // Neither the 0.2 set under the old engine nor the 0.3 set in between carries over to the new
    // one.
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_TRUE(Audio::Played().empty());
    Source("Sfx")->PlayOneShot(clip.get());
    EXPECT_EQ(Audio::Played().size(), 1u);
}

TEST(AudioScene, SourcesAndClipsLoadFromContent) {
    platform::testing::HarnessOptions options;
    options.contentDir = platform::testing::Harness::Fixture("audio/content");
    platform::testing::Harness h(options);
    // Content errors are checked first, so a broken fixture is reported as such and not as a
    // missing sound.
    ASSERT_TRUE(h.contentErrors().empty()) << h.contentErrors().front();
    ASSERT_TRUE(h.LoadScene(platform::testing::Harness::Fixture("audio/music.json").string()));
    h.Step(2);
    const auto& played = Audio::Played();
    // The scene is expected to start its music by itself, since nothing here calls Play, and to
    // start it only once over the two frames.
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "bgm");
    EXPECT_EQ(played[0].source, "Music");
    EXPECT_TRUE(played[0].loop);
    EXPECT_FLOAT_EQ(played[0].volume, 0.6f);
    EXPECT_FLOAT_EQ(played[0].pitch, 1.0f);
}
