// Key lookup and interpolation, the animation driver's playback (modes,
// transitions, posing) and the sequence operations.
#include "engine3d/animation.h"

#include <algorithm>
#include <cmath>

#include "engine3d/worldobject.h"

namespace vantor {

// Keyframe tracks keep position, scale and rotation keys in frame-ordered maps behind a shared
// pointer that is copied only when a write meets shared data. `lookup` turns those keys into
// values at fractional frame times. AnimDriver keeps one Record per animated object, each holding
// one track per sequence, with `lengths_` giving each sequence's frame count. `animate` selects a
// sequence and mode, optionally capturing start and target poses for a transition; `update`
// advances time by elapsed times speed, wraps or clamps it by mode and poses the objects through
// `apply`. `slerp` negates b when the dot product is negative and switches to linear weights when
// the quaternions are nearly equal, where the sine of the angle nears zero.
Quat slerp(const Quat& a, Quat b, float f) {
    float d = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    if (d < 0) {
        b = {-b.w, -b.x, -b.y, -b.z};
        d = -d;
    }
    float k0, k1;
    if (d < 0.999999f) {
        const float angle = std::acos(d), s = std::sin(angle);
        k0 = std::sin((1 - f) * angle) / s;
        k1 = std::sin(f * angle) / s;
    } else {
        k0 = 1 - f;
        k1 = f;
    }
    return {k0 * a.w + k1 * b.w, k0 * a.x + k1 * b.x, k0 * a.y + k1 * b.y, k0 * a.z + k1 * b.z};
}

namespace {

Vector lerp(const Vector& a, const Vector& b, float f) { return a + (b - a) * f; }
Quat mix(const Quat& a, const Quat& b, float f) { return slerp(a, b, f); }

// The value of a key map at time t, by the rules every kind shares: the
// default without keys, the end values outside the keyed range, `blend`
// between the keys around t.
template <class T, class Blend>
T lookup(const std::map<int, T>& keys, float t, const T& fallback, Blend blend) {
    if (keys.empty()) return fallback;
    auto last = std::prev(keys.end());
    // A single key, or t at or past the last key, gives the last key's value unchanged.
    if (keys.size() == 1 || t >= static_cast<float>(last->first)) return last->second;
    auto first = keys.begin();
    if (t <= static_cast<float>(first->first)) return first->second;
    // The first key past t; t lies after the first key, so it has one before.
    auto next = keys.upper_bound(static_cast<int>(std::floor(t)));
    auto prev = std::prev(next);
    const float f = (t - static_cast<float>(prev->first)) / static_cast<float>(next->first - prev->first);
    return blend(prev->second, next->second, f);
}

// Keys from frame `first` to `last` inclusive are shifted so `first` becomes frame 0; with first =
// 5, a key at 7 lands at 2. emplace leaves any key already at a target frame as it is.
template <class T>
void copyRange(const std::map<int, T>& from, std::map<int, T>& to, int first, int last) {
    for (auto it = from.lower_bound(first); it != from.end() && it->first <= last; ++it)
        to.emplace(it->first - first, it->second);
}

}  // namespace

// ---- KeyTrack ----

// Every empty track shares one empty key set until it is written.
KeyTrack::KeyTrack() {
    // Because this static always holds one reference, any new track's use_count is at least 2, so
    // its first write copies and the shared empty set is never modified.
    static const std::shared_ptr<Data> empty = std::make_shared<Data>();
    data_ = empty;
}

KeyTrack::Data& KeyTrack::write() {
    // Another holder shares these keys, so a private copy is taken first and the other holders
    // keep their values.
    if (data_.use_count() > 1) data_ = std::make_shared<Data>(*data_);
    return *data_;
}

void KeyTrack::setPositionKey(int frame, const Vector& p) { write().position[frame] = p; }
void KeyTrack::setScaleKey(int frame, const Vector& s) { write().scale[frame] = s; }
void KeyTrack::setRotationKey(int frame, const Quat& q) { write().rotation[frame] = q; }

Vector KeyTrack::position(float t) const { return lookup(data_->position, t, Vector(), lerp); }
Vector KeyTrack::scale(float t) const { return lookup(data_->scale, t, Vector(1, 1, 1), lerp); }
Quat KeyTrack::rotation(float t) const { return lookup(data_->rotation, t, Quat(), mix); }

KeyTrack KeyTrack::extract(int first, int last) const {
    KeyTrack out;
    // Calling write() gives the new track its own Data instead of the shared empty set before the
    // keys are copied in.
    Data& d = out.write();
    copyRange(data_->scale, d.scale, first, last);
    copyRange(data_->rotation, d.rotation, first, last);
    copyRange(data_->position, d.position, first, last);
    return out;
}

// ---- AnimDriver ----

AnimDriver::~AnimDriver() {
    // Each live object lists this driver in animatedBy; entries nulled by forget belong to objects
    // already destroyed and are skipped.
    for (WorldObject* o : objects_) {
        if (!o) continue;
        auto& by = o->animatedBy();
        by.erase(std::find(by.begin(), by.end(), this));
    }
}

void AnimDriver::forget(WorldObject* o) {
    // Entries are nulled, not erased, so objects_ stays index-aligned with records_.
    for (WorldObject*& e : objects_)
        if (e == o) e = nullptr;
}

AnimDriver* AnimDriver::create(WorldObject* owner, int length) {
    std::vector<WorldObject*> objects;
    owner->forEachInSubtree([&objects](Entity* e) {
        if (WorldObject* o = e->asWorldObject()) objects.push_back(o);
    });
    return create(owner, objects, length);
}

AnimDriver* AnimDriver::create(WorldObject* owner, const std::vector<WorldObject*>& objects, int length) {
    auto* d = new AnimDriver;
    d->owner_ = owner;
    d->objects_ = objects;
    // Each object records the driver so it can call forget on it when destroyed.
    for (WorldObject* o : objects) o->animatedBy().push_back(d);
    d->records_.resize(d->objects_.size());
    d->lengths_.push_back(length);
    // Sequence 0 of each record is a handle to the object's current keys; the key data is shared,
    // not copied.
    for (size_t i = 0; i < d->objects_.size(); ++i) d->records_[i].tracks.push_back(d->objects_[i]->keys());
    owner->setDriver(d);
    return d;
}

AnimDriver* AnimDriver::copyTo(WorldObject* copyOwner, const std::map<const WorldObject*, WorldObject*>& map) const {
    auto* d = new AnimDriver;
    d->owner_ = copyOwner;
    d->lengths_ = lengths_;
    // Records are copied by value, but their tracks are shared handles, so no key data is copied.
    d->records_ = records_;
    d->sequence_ = sequence_;
    d->mode_ = mode_;
    d->length_ = length_;
    d->time_ = time_;
    d->speed_ = speed_;
    d->progress_ = progress_;
    d->rate_ = rate_;
    for (WorldObject* o : objects_) {
        auto it = o ? map.find(o) : map.end();
        // Objects absent from the map, or already null, become null entries that the posing loops
        // skip.
        WorldObject* c = it == map.end() ? nullptr : it->second;
        d->objects_.push_back(c);
        if (c) c->animatedBy().push_back(d);
    }
    copyOwner->setDriver(d);
    return d;
}

const KeyTrack& AnimDriver::track(int index, int sequence) const {
    return records_[static_cast<size_t>(index)].tracks[static_cast<size_t>(sequence)];
}

int AnimDriver::appendSequence(int length, const std::vector<KeyTrack>& tracks) {
    for (size_t i = 0; i < records_.size(); ++i)
        records_[i].tracks.push_back(i < tracks.size() ? tracks[i] : KeyTrack());
    lengths_.push_back(length);
    return countSequences() - 1;
}

int AnimDriver::addSequence(int length) {
    std::vector<KeyTrack> tracks;
    tracks.reserve(objects_.size());
    for (WorldObject* o : objects_) {
        // The object's current track becomes the new sequence and the object gets a fresh empty
        // track, so later key writes go to a new set; null objects contribute empty tracks.
        tracks.push_back(o ? o->keys() : KeyTrack());
        if (o) o->keys() = KeyTrack();
    }
    return appendSequence(length, tracks);
}

int AnimDriver::extractSequence(int first, int last, int sequence) {
    if (sequence < 0 || sequence >= countSequences()) return -1;
    std::vector<KeyTrack> tracks;
    tracks.reserve(records_.size());
    for (const Record& r : records_) tracks.push_back(r.tracks[static_cast<size_t>(sequence)].extract(first, last));
    // The new sequence's length is last - first: frames 10 to 40 become a 30-frame sequence keyed
    // 0 to 30.
    return appendSequence(last - first, tracks);
}

void AnimDriver::apply() {
    for (size_t i = 0; i < objects_.size(); ++i) {
        WorldObject* o = objects_[i];
        if (!o) continue;
        // sequence_ must already index a valid sequence. Only channels that have keys are written,
        // so an object without rotation keys keeps its own rotation.
        const KeyTrack& t = records_[i].tracks[static_cast<size_t>(sequence_)];
        if (t.hasPosition()) o->setLocalPosition(t.position(time_));
        if (t.hasScale()) o->setLocalScale(t.scale(time_));
        if (t.hasRotation()) o->setLocalRotation(t.rotation(time_));
    }
}

void AnimDriver::animate(int mode, float speed, int sequence, float transition) {
    // Mode 0 with speed 0 stops playback without posing. An out-of-range sequence leaves every
    // field unchanged.
    if (mode == 0 && speed == 0) {
        mode_ = 0;
        return;
    }
    if (sequence < 0 || sequence >= countSequences()) return;
    sequence_ = sequence;
    mode_ = mode;
    length_ = lengths_[static_cast<size_t>(sequence)];
    speed_ = speed;
    // Negative speed plays backwards, so playback starts at the sequence's end.
    time_ = speed >= 0 ? 0.0f : static_cast<float>(length_);
    if (transition > 0) {
        mode_ |= Transition;
        progress_ = 0;
        // progress_ reaches 1 after `transition` units of elapsed time: a transition of 10 gives
        // rate 0.1. The target pose is the sequence's value at the starting time; the has-flags
        // are set even for null objects.
        rate_ = 1 / transition;
        for (size_t i = 0; i < objects_.size(); ++i) {
            WorldObject* o = objects_[i];
            Record& r = records_[i];
            const KeyTrack& t = r.tracks[static_cast<size_t>(sequence)];
            r.hasPosition = t.hasPosition();
            r.hasScale = t.hasScale();
            r.hasRotation = t.hasRotation();
            if (!o) continue;
            r.startPosition = o->getLocalPosition();
            r.startScale = o->getLocalScale();
            r.startRotation = o->getLocalRotation();
            r.targetPosition = t.position(time_);
            r.targetScale = t.scale(time_);
            r.targetRotation = t.rotation(time_);
        }
        return;
    }
    // Without a transition the start pose is applied at once; speed 0 shows that frame and stops.
    apply();
    if (speed == 0) mode_ = 0;
}

void AnimDriver::setTime(float time, int sequence) {
    if (sequence < 0 || sequence >= countSequences()) return;
    sequence_ = sequence;
    mode_ = 0;
    speed_ = 0;
    length_ = lengths_[static_cast<size_t>(sequence)];
    // Time wraps into [0, length): with length 20, a time of -3 gives fmod -3, then 17. A
    // zero-length sequence pins time at 0.
    time_ = length_ > 0 ? std::fmod(time, static_cast<float>(length_)) : 0;
    if (time_ < 0) time_ += static_cast<float>(length_);
    apply();
}

void AnimDriver::update(float elapsed) {
    if (mode_ == 0) return;
    if (mode_ & Transition) {
        progress_ += elapsed * rate_;
        // Until progress reaches 1, only the channels the target sequence has keys for are blended
        // from the captured start pose to the target.
        if (progress_ < 1) {
            for (size_t i = 0; i < objects_.size(); ++i) {
                WorldObject* o = objects_[i];
                if (!o) continue;
                const Record& r = records_[i];
                if (r.hasPosition) o->setLocalPosition(lerp(r.startPosition, r.targetPosition, progress_));
                if (r.hasScale) o->setLocalScale(lerp(r.startScale, r.targetScale, progress_));
                if (r.hasRotation) o->setLocalRotation(slerp(r.startRotation, r.targetRotation, progress_));
            }
            return;
        }
        mode_ &= ~Transition;
        // With no playback mode left or zero speed, the target sequence is posed at its start time
        // and playback stops. Otherwise the elapsed time of this finishing step also advances
        // playback below.
        if (mode_ == 0 || speed_ == 0) {
            apply();
            mode_ = 0;
            return;
        }
    }
    time_ += elapsed * speed_;
    const float len = static_cast<float>(length_);
    switch (mode_) {
        case Loop:
            // A sequence of no frames has nowhere to loop: it stays at 0.
            time_ = len > 0 ? std::fmod(time_, len) : 0;
            if (time_ < 0) time_ += len;
            break;
        case PingPong:
            // Time is folded into one forward-and-back cycle of 2 * len. In the second half it is
            // mirrored and the speed negated: len 20 and time 23 give 17 with playback now running
            // backwards.
            time_ = len > 0 ? std::fmod(time_, 2 * len) : 0;
            if (time_ < 0) time_ += 2 * len;
            if (time_ >= len && len > 0) {
                time_ = len - (time_ - len);
                speed_ = -speed_;
            }
            break;
        case OneShot:
            // One-shot playback clamps at either end and stops, but still poses that end frame
            // below.
            if (time_ < 0) {
                time_ = 0;
                mode_ = 0;
            } else if (time_ >= len) {
                time_ = len;
                mode_ = 0;
            }
            break;
        // Any other mode value advances time without wrapping or clamping.
        default:
            break;
    }
    apply();
}

}  // namespace vantor
