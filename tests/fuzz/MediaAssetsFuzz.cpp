/*
 * Loads the input as a media asset file, compares the load with Validate, and plays the result
 * according to its type. FuzzFile leads each input through these stages and hands the loaded asset
 * to Exercise, which picks Play, Evaluate or a short mixer or sound check. An asset loaded
 * directly is also written out, reloaded and compared. The folder and its companion files are
 * shared by all inputs, so they are restored after each one, once that input's application is
 * gone.
 */
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetException.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "tests/fuzz/AssetFuzzSupport.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Handles every event name, so that raising reaches a receiver.
struct Receiver : engine::Component, engine::anim::IAnimationEventReceiver {
    int64_t heard = 0;
    bool ReceiveAnimationEvent(const engine::anim::AnimationEvent&) override {
        ++heard;
        return true;
    }
};

// AssetFolder's constructor reads these two members by name. The address carries no extension,
// because the folder adds ".json".
struct Companion {
    const char* address;
    const char* text;
};
// A controller the fuzzed clip replaces a clip of (mode 5).
const Companion kCompanions[] = {
    {"data/clips/Step", R"({"type": "AnimationClip", "fields": {"length": 0.5, "loop": true,
        "events": [{"time": 0.25, "functionName": "OnStep"}]}})"},
    {"data/anim/Walker", R"({"type": "AnimatorController", "fields": {
        "parameters": [{"name": "Speed"}, {"name": "Go", "type": 3}],
        "states": [{"name": "Idle", "clip": "data/clips/Step", "transitions": [
                     {"destination": "Walk", "conditions": [{"parameter": "Go", "mode": 0}]}]},
                   {"name": "Walk", "clip": "data/clips/Step", "speedParameter": "Speed", "transitions": [
                     {"destination": "Idle", "hasExitTime": true, "exitTime": 2}]}]}})"},
};

// The first call writes the companions, so they exist before any database is pointed at the
// folder.
const fuzz::AssetFolder& Folder() {
    static const fuzz::AssetFolder folder("engine_media_fuzz", kCompanions);
    return folder;
}

// Every companion as it was, and no input's own files, for the next input.
void RestoreAll() {
    // Mode 5 overwrites data/clips/Step. Without this rewrite the next input would play the
    // previous one's clip, and a failure would not replay from its own bytes.
    for (const auto& c : kCompanions) Folder().Write(c.address, c.text);
    Folder().Remove("data/Fuzz");
    Folder().Remove("data/FuzzAgain");
}

// One application per input, ready for use: current, with the animation and audio types
// registered, the database rooted in the shared folder and a scene to hold the objects created
// later.
struct FuzzApp {
    FuzzApp() {
        engine::ApplicationSettings settings;
        // At 0.05 a frame, the 24 frames of Play cover 1.2 seconds, over two lengths of the
        // companion Step clip, and the 8 sound frames cover 0.4.
        settings.frameTime = 0.05f;
        app = std::make_unique<engine::Application>(settings);
        app->SetLogSink(std::make_shared<fuzz::SilentLog>());
        app->MakeCurrent();
        auto& registry = app->Module<engine::TypeRegistry>();
        engine::anim::RegisterAnimTypes(registry);
        engine::audio::RegisterAudioTypes(registry);
        app->Module<engine::AssetDatabase>().SetRoot(Folder().Root());
        app->Module<engine::SceneManager>().CreateScene("Fuzz");
    }
    engine::AssetDatabase& Db() { return app->Module<engine::AssetDatabase>(); }

    std::unique_ptr<engine::Application> app;
};

// Values a script sets parameters to: the ordinary and the extreme.
constexpr std::array<float, 7> kFloats{0.0f,
                                       0.5f,
                                       1.0f,
                                       -1.0f,
                                       1e30f,
                                       std::numeric_limits<float>::quiet_NaN(),
                                       std::numeric_limits<float>::infinity()};
// The minimum is included because it has no positive counterpart in int32_t, so negating it
// overflows.
constexpr std::array<int32_t, 5> kInts{0, 1, -1, 7, std::numeric_limits<int32_t>::min()};

bool Finite(const engine::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Plays a controller for a while, the script byte choosing the parameter values each frame.
void Play(FuzzApp& f, const std::shared_ptr<engine::anim::AnimatorController>& controller, uint8_t script,
          const std::string& text) {
    engine::GameObject& object = engine::GameObject::Create("Body");
    auto& animator = object.AddComponent<engine::anim::Animator>();
    auto& receiver = object.AddComponent<Receiver>();
    animator.SetController(controller);
    // Seeded from the input alone, so replaying an input sets the same values in the same frames.
    uint32_t state = script;
    for (int frame = 0; frame < 24; ++frame) {
        for (size_t p = 0; p < animator.ParameterCount(); ++p) {
            // A linear congruential step that wraps at 32 bits. The choices below use the bits
            // from 16 up, as the low bits of such a generator repeat quickly. With script 1 the
            // first state is 1103527590, which shifts to 16838: a float parameter gets kFloats[3],
            // -1, an int gets kInts[3], 7, and a bool gets false.
            state = state * 1103515245u + 12345u;
            const auto& parameter = animator.GetParameter(p);
            const int32_t hash = engine::anim::NameHash(parameter.name);
            switch (parameter.type) {
                case engine::anim::AnimatorParameterType::Float:
                    animator.SetFloat(hash, kFloats[(state >> 16) % kFloats.size()]);
                    break;
                case engine::anim::AnimatorParameterType::Int:
                    animator.SetInteger(hash, kInts[(state >> 16) % kInts.size()]);
                    break;
                case engine::anim::AnimatorParameterType::Bool:
                    animator.SetBool(hash, (state >> 16) & 1u);
                    break;
                case engine::anim::AnimatorParameterType::Trigger:
                    // An even draw leaves the trigger as it is, so a trigger set in an earlier
                    // frame is not cleared from here.
                    if ((state >> 16) & 1u) animator.SetTrigger(hash);
                    break;
            }
        }
        f.app->Step();
        const int32_t current = animator.GetCurrentStateIndex();
        // -1 stands for no state and is accepted. For a controller without states it is the only
        // value that passes.
        FUZZ_CHECK(current >= -1 && current < static_cast<int32_t>(controller->states.size()),
                   "the animator is in no state of its controller\n  input: " + fuzz::Hex(text, 256));
        // Only NaN is refused here; an infinite time passes.
        FUZZ_CHECK(!std::isnan(animator.GetCurrentStateNormalizedTime()),
                   "the state's time is not a number\n  input: " + fuzz::Hex(text, 256));
    }
    (void)receiver;
}

// Plays a timeline on the root of a three-level chain, Player, Arm and Hand, and checks the local
// position and scale of all three after each time it is set to.
void Evaluate(FuzzApp& f, const std::shared_ptr<engine::anim::TimelineAsset>& timeline, uint8_t script,
              const std::string& text) {
    engine::GameObject& object = engine::GameObject::Create("Player");
    engine::GameObject& arm = engine::GameObject::Create("Arm", &object.GetTransform());
    engine::GameObject& hand = engine::GameObject::Create("Hand", &arm.GetTransform());
    auto& director = object.AddComponent<engine::anim::PlayableDirector>();
    director.playableAsset.asset = timeline;
    director.extrapolationMode = static_cast<engine::anim::DirectorWrapMode>(script % 3);
    director.Play();
    const double duration = director.GetDuration();
    // The start, middle and end come first, then times no normal playback asks for: before the
    // start, far past the end and NaN. 1e300 is finite as a double but beyond the range of a
    // float.
    const double times[] = {0.0, duration * 0.5, duration, -1.0, 1e300, std::nan("")};
    for (double time : times) {
        // The explicit Evaluate applies the new time at once; the step then runs the playing
        // director from there before the transforms are checked.
        director.SetTime(time);
        director.Evaluate();
        f.app->Step();
        for (const engine::Transform* t : {&object.GetTransform(), &arm.GetTransform(), &hand.GetTransform()})
            FUZZ_CHECK(Finite(t->GetLocalPosition()) && Finite(t->GetLocalScale()),
                       "a timeline wrote a number that is not finite\n  input: " + fuzz::Hex(text, 256));
    }
}

// Finds the asset's type by trying casts in turn. An asset of some other type matches no branch
// and simply returns, leaving FuzzFile to go on with the reload.
void Exercise(FuzzApp& f, const std::shared_ptr<engine::DataAsset>& asset, uint8_t script,
              const std::string& text) {
    if (auto controller = std::dynamic_pointer_cast<engine::anim::AnimatorController>(asset)) {
        Play(f, controller, script, text);
    } else if (auto clip = std::dynamic_pointer_cast<engine::anim::AnimationClip>(asset)) {
        // A clip is played through an Animator, which takes a controller, so it is wrapped in one
        // with a single state. Prepare comes after the state is added and before the controller is
        // handed to Play.
        auto controller = std::make_shared<engine::anim::AnimatorController>();
        engine::anim::AnimatorState state;
        state.name = "Play";
        state.clip.asset = clip;
        controller->states.push_back(state);
        controller->Prepare();
        Play(f, controller, script, text);
    } else if (auto timeline = std::dynamic_pointer_cast<engine::anim::TimelineAsset>(asset)) {
        Evaluate(f, timeline, script, text);
    } else if (auto mixer = std::dynamic_pointer_cast<engine::audio::AudioMixer>(asset)) {
        for (const auto& parameter : mixer->exposedParameters) {
            float value = 0.0f;
            FUZZ_CHECK(mixer->GetFloat(parameter.name, value), "an exposed parameter cannot be read");
            // The && makes the set come before the clear, and both must report success. Clearing
            // leaves no override of this parameter behind.
            FUZZ_CHECK(mixer->SetFloat(parameter.name, -80.0f) && mixer->ClearFloat(parameter.name),
                       "an exposed parameter cannot be set");
        }
    } else if (auto sound = std::dynamic_pointer_cast<engine::audio::AudioClip>(asset)) {
        auto& source = engine::GameObject::Create("Speaker").AddComponent<engine::audio::AudioSource>();
        source.SetClip(sound);
        // Gives a pitch of 0 to 3, so script 6 plays at 2 and script 4 at 0.
        source.SetPitch(static_cast<float>(script % 4));
        source.Play();
        for (int frame = 0; frame < 8; ++frame) {
            f.app->Step();
            const float time = source.GetTime();
            // Both ends are allowed. A NaN time fails too, since its comparisons are false.
            FUZZ_CHECK(time >= 0.0f && time <= sound->GetLength(), "a source's time left its clip");
        }
    }
}

// Writes the text at one address and loads another. They are the same except in mode 5, where the
// text replaces the Step clip and the Walker controller that refers to it is loaded.
void FuzzFile(FuzzApp& f, const std::string& address, const std::string& reached, uint8_t script,
              const std::string& text) {
    Folder().Write(address, text);
    std::shared_ptr<engine::DataAsset> asset;
    const bool loaded = fuzz::AttemptLoad("loading a media asset", text,
                                          [&] { asset = f.Db().LoadDataAssetUntyped(reached); });
    // The shared pointer keeps the loaded asset alive for Exercise although the cache lets go of
    // it here.
    f.Db().ClearCache();
    const auto problems = f.Db().Validate(reached);
    FUZZ_CHECK(problems.empty() == loaded,
               "Validate disagrees with loading\n  input: " + fuzz::Hex(text, 256));
    // A refused file is a normal outcome and stops here, after its verdict was compared with
    // Validate's.
    if (!loaded) return;
    Exercise(f, asset, script, text);
    // In mode 5 the loaded asset is the fixed controller and not the fuzzed file, so there is
    // nothing of the input to write back.
    if (address != reached) return;

    // The writer's form of a loaded asset loads again to the same fields.
    auto& registry = f.app->Module<engine::TypeRegistry>();
    // Taken after Exercise, so these are the fields as they stand once the asset has been played.
    const engine::Json fields = registry.WriteFields(*asset);
    const engine::DataAsset& instance = *asset;
    engine::Json document = engine::Json::object();
    // typeid on a reference to a polymorphic object gives its dynamic type, so the document names
    // the concrete asset type and not DataAsset.
    document["type"] = registry.FindDataAsset(typeid(instance))->name;
    document["fields"] = fields;
    // A separate address leaves the input's own file untouched and makes the reload read the newly
    // written document.
    Folder().Write("data/FuzzAgain", document.dump());
    std::shared_ptr<engine::DataAsset> again;
    FUZZ_CHECK(fuzz::AttemptLoad("reloading a written asset", text,
                                 [&] { again = f.Db().LoadDataAssetUntyped("data/FuzzAgain"); }),
               "the written fields do not load: " + document.dump());
    // Compared with the first written fields and not with the input text, so an input that spells
    // the same asset differently still passes.
    FUZZ_CHECK(registry.WriteFields(*again) == fields,
               "write, read, write changed the fields: " + fields.dump());
}

}  // namespace

// First byte: '0'-'4' (modulo 6) the fuzzed file is data/Fuzz, loaded and played as whatever it is
// (controller, clip, timeline, mixer, sound clip); '5' it replaces the clip a fixed controller
// plays. Second byte: the script that picks parameter values and playback settings. Rest: the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Steering steer(data, size);
    // '0' is 48 and '5' is 53, giving modes 0 and 5 modulo 6. A missing byte reads as 0, so an
    // empty input becomes an empty data/Fuzz with script 0.
    const uint8_t mode = steer.Byte();
    const uint8_t script = steer.Byte();
    const std::string text = steer.Rest();
    Folder();
    {
        // The inner scope destroys the application before RestoreAll rewrites the files its
        // database was rooted at.
        FuzzApp f;
        if (mode % 6 == 5)
            FuzzFile(f, "data/clips/Step", "data/anim/Walker", script, text);
        else
            FuzzFile(f, "data/Fuzz", "data/Fuzz", script, text);
    }
    RestoreAll();
    return 0;
}
