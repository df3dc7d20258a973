/*
 * Holds mono sounds whose samples are either given at once or made on first use. make runs the
 * maker exactly once to completion, whether it is reached through samples() on the caller's thread
 * or through ClipWorker after prepareInBackground. The ready_ flag is what tells readers on other
 * threads that the samples are complete.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>
#include <condition_variable>
#include <deque>
#include <system_error>
#include <thread>

namespace tv {

namespace {

std::atomic<uint64_t> nextSerial{1};

// One thread that makes queued clips in order; it keeps each clip alive until it is done.
class ClipWorker {
public:
    static ClipWorker& get() {
        static ClipWorker w;
        return w;
    }
    void push(std::shared_ptr<const AudioClip> clip) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!thread_.joinable() && !noThread_) {
                try {
                    thread_ = std::thread([this] { run(); });
                } catch (const std::system_error&) {
                    // No threads here (a browser without them, or the system's limit): the
                    // clip is made where it is asked for instead.
                    noThread_ = true;
                }
            }
            if (!noThread_) queue_.push_back(clip);
        }
        if (noThread_) (void)clip->samples();
        else wake_.notify_one();
    }
    ~ClipWorker() {
        {
            // stop_ is set under the lock, so the worker cannot miss it between testing its
            // condition and going to sleep. join then waits for a clip in progress; clips still
            // queued are dropped.
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

private:
    void run() {
        for (;;) {
            std::shared_ptr<const AudioClip> clip;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                if (stop_) return;
                clip = std::move(queue_.front());
                queue_.pop_front();
            }
            (void)clip->samples();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<const AudioClip>> queue_;
    std::thread thread_;
    bool stop_ = false;
    bool noThread_ = false;
};

}  // namespace

AudioClip::AudioClip(int sampleRate, std::vector<int16_t> samples)
    : sampleRate_(sampleRate), samples_(std::move(samples)), serial_(nextSerial++) {
    ready_.store(true, std::memory_order_release);
}

AudioClip::AudioClip(int sampleRate, Maker maker) : sampleRate_(sampleRate), maker_(std::move(maker)), serial_(nextSerial++) {
    if (!maker_) ready_.store(true, std::memory_order_release);
}

AudioClip::AudioClip(int sampleRate, size_t sampleCount, Maker maker) : AudioClip(sampleRate, std::move(maker)) {
    declared_ = sampleCount;
}

void AudioClip::make() const {
    // Concurrent callers wait here until the first has finished. If the maker throws, ready_ stays
    // false and the next caller tries again.
    std::call_once(once_, [this] {
        if (maker_) samples_ = maker_();
        // Cuts or pads to the promised length: 900 samples made for a declared 1000 gain 100
        // zeros.
        if (declared_ != kUnknown) samples_.resize(declared_, 0);
        maker_ = nullptr;
        // Set last: the release pairs with the acquire in ready(), so whoever sees true also sees
        // the finished samples.
        ready_.store(true, std::memory_order_release);
    });
}

void AudioClip::prepareInBackground() const {
    // exchange returns the old value, so of several callers only the first queues the clip.
    if (ready() || queued_.exchange(true)) return;
    // The clip must already be owned by a shared_ptr, or shared_from_this throws.
    ClipWorker::get().push(shared_from_this());
}

std::vector<int16_t> AudioClip::toSamples(const std::vector<float>& samples) {
    std::vector<int16_t> s(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        float v = samples[i];
        v = v > 1.f ? 1.f : (v < -1.f ? -1.f : v);
        // 1 gives 32767, -1 gives -32767, and 0.5 gives 16383.5, rounded to 16384.
        s[i] = int16_t(std::lround(v * 32767.f));
    }
    return s;
}

std::shared_ptr<AudioClip> AudioClip::fromFloats(int sampleRate, const std::vector<float>& samples) {
    return std::make_shared<AudioClip>(sampleRate, toSamples(samples));
}

}  // namespace tv
