/*
 * Keeps a table of silent voices whose ids are slot indices, and passes the clock's current time
 * to their timing code. Nothing runs between calls: a voice catches up only when it is queried or
 * given new parameters.
 */
#include "platform/audio/null/NullAudioBackend.h"

#include "platform/audio/AudioClip.h"

namespace tv {

NullAudioBackend::NullAudioBackend(Clock clock) : clock_(std::move(clock)) { slots_.reserve(64); }

NullVoice* NullAudioBackend::voice(int id) {
    // An id that is out of range or destroyed yields null, which turns the calls below into
    // no-ops.
    if (id < 0 || size_t(id) >= slots_.size() || !slots_[size_t(id)].used) return nullptr;
    return &slots_[size_t(id)].v;
}

int NullAudioBackend::createVoice() {
    // Freed slots are reused, so an id kept after destroyVoice may come to name another voice.
    for (size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i].used) {
            slots_[i] = Slot{true, {}};
            return int(i);
        }
    slots_.push_back(Slot{true, {}});
    return int(slots_.size() - 1);
}

void NullAudioBackend::destroyVoice(int id) {
    if (id >= 0 && size_t(id) < slots_.size()) slots_[size_t(id)] = Slot{};
}

void NullAudioBackend::play(int id, const AudioClip& clip, const VoiceParams& p) {
    if (NullVoice* v = voice(id)) v->start(clock_(), &clip, p.pitch, p.loop);
}

void NullAudioBackend::stop(int id) {
    if (NullVoice* v = voice(id)) v->stop();
}

void NullAudioBackend::setParams(int id, const VoiceParams& p) {
    if (NullVoice* v = voice(id)) v->set(clock_(), p.pitch, p.loop);
}

bool NullAudioBackend::playing(int id) {
    NullVoice* v = voice(id);
    return v && v->isPlaying(clock_());
}

double NullAudioBackend::position(int id) {
    NullVoice* v = voice(id);
    if (!v) return 0;
    v->advance(clock_());
    return v->position();
}

}  // namespace tv
