// Keyframe animation: key tracks (position, rotation and scale keys by frame),
// the driver that plays sequences of tracks over an entity tree, and the bone
// skinning of meshes whose vertices carry bone weights.
//
// Tracks are shared handles copied on write, so making a sequence from the
// entities' own tracks, or copying a driver, copies no key data.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine3d/math.h"

namespace vantor {

class Entity;
class WorldObject;
class Mesh;
class Surface;
class gxMesh;

// Spherical interpolation from a to b by f, taking the shorter way round.
Quat slerp(const Quat& a, Quat b, float f);

class KeyTrack {
public:
    KeyTrack();

    void setPositionKey(int frame, const Vector& position);
    void setScaleKey(int frame, const Vector& scale);
    void setRotationKey(int frame, const Quat& rotation);

    bool hasPosition() const { return !data_->position.empty(); }
    bool hasScale() const { return !data_->scale.empty(); }
    bool hasRotation() const { return !data_->rotation.empty(); }
    bool empty() const { return !hasPosition() && !hasScale() && !hasRotation(); }

    // The value at time t (in frames): the default without keys, the end
    // values outside the keyed range, interpolated between keys.
    Vector position(float t) const;
    Vector scale(float t) const;
    Quat rotation(float t) const;

    const std::map<int, Vector>& positionKeys() const { return data_->position; }
    const std::map<int, Vector>& scaleKeys() const { return data_->scale; }
    const std::map<int, Quat>& rotationKeys() const { return data_->rotation; }

    // The keys with frames from first to last, renumbered from 0.
    KeyTrack extract(int first, int last) const;
    // Holders of the same key data (1: this handle alone).
    long shareCount() const { return data_.use_count(); }

private:
    struct Data {
        std::map<int, Vector> scale;
        std::map<int, Quat> rotation;
        std::map<int, Vector> position;
    };
    Data& write();

    std::shared_ptr<Data> data_;
};

class AnimDriver {
public:
    // Playback modes; the transition bit is set while a transition runs.
    enum : int { Stopped = 0, Loop = 1, PingPong = 2, OneShot = 3, Transition = 0x8000 };

    AnimDriver(const AnimDriver&) = delete;
    AnimDriver& operator=(const AnimDriver&) = delete;
    ~AnimDriver();

    // Makes a driver for owner's subtree (depth-first pre-order, the owner
    // first) with a first sequence of `length` frames made of each entity's
    // own keys, and attaches it to the owner (replacing any driver it had).
    // The entities' own keys are left as they are.
    static AnimDriver* create(WorldObject* owner, int length);
    // The same over the given objects in the given order (a skinned mesh's
    // bone list: the mesh, then its bones), wherever they are in the tree.
    static AnimDriver* create(WorldObject* owner, const std::vector<WorldObject*>& objects, int length);
    // A driver for the copy of owner's subtree: same sequences and state,
    // bound to the objects `map` gives for the source's objects (null where
    // none), attached to `copyOwner`.
    AnimDriver* copyTo(WorldObject* copyOwner, const std::map<const WorldObject*, WorldObject*>& map) const;

    // AddAnimSeq: appends a sequence of `length` made of each animated
    // object's own keys, then gives every one of them a new empty track.
    int addSequence(int length);
    // ExtractAnimSeq: appends the keys of `sequence` from first to last,
    // renumbered from 0; -1 when the sequence does not exist.
    int extractSequence(int first, int last, int sequence);
    // Appends a sequence of `length` whose tracks are given per animated
    // object (missing entries: empty tracks). Returns its index.
    int appendSequence(int length, const std::vector<KeyTrack>& tracks);

    void animate(int mode, float speed, int sequence, float transition);
    void setTime(float time, int sequence);
    void update(float elapsed);

    int sequence() const { return sequence_; }
    float time() const { return time_; }
    int length() const { return length_; }
    int mode() const { return mode_; }
    float speed() const { return speed_; }
    bool animating() const { return mode_ != 0; }
    int countSequences() const { return static_cast<int>(lengths_.size()); }
    int sequenceLength(int sequence) const { return lengths_[static_cast<size_t>(sequence)]; }
    // The animated objects in driver order; an entry is null once its object
    // was destroyed.
    const std::vector<WorldObject*>& objects() const { return objects_; }
    // The track of animated object `index` in `sequence`.
    const KeyTrack& track(int index, int sequence) const;
    WorldObject* owner() const { return owner_; }

    // Called by a destroyed object that this driver animates.
    void forget(WorldObject* o);

private:
    AnimDriver() = default;
    // Poses every animated object at the current time of the current sequence.
    void apply();

    struct Record {
        std::vector<KeyTrack> tracks;  // one per sequence
        uint8_t hasPosition = 0, hasScale = 0, hasRotation = 0;
        Vector startPosition, targetPosition;
        Vector startScale, targetScale;
        Quat startRotation, targetRotation;
    };

    WorldObject* owner_ = nullptr;
    std::vector<int> lengths_;
    std::vector<Record> records_;
    std::vector<WorldObject*> objects_;
    int sequence_ = 0;
    int mode_ = 0;
    int length_ = 0;
    float time_ = 0;
    float speed_ = 0;
    float progress_ = 0;
    float rate_ = 0;
};

// Bones of a skinned mesh: marks the mesh as drawn in world space and stores,
// per animated object of `driver`, the inverse of its current world transform
// as its bind transform.
void makeBones(Mesh* mesh, const AnimDriver& driver);

// The driver whose objects move a skinned mesh's bones: the nearest driver on
// the mesh itself or above it.
const AnimDriver* skinDriver(Entity* mesh);

// Writes the surface's vertices to `out` in world space, moved by the bones
// (bone i's transform is bones[i], its normal matrix normals[i]).
void skinVertices(const Surface& surface, const std::vector<Transform>& bones, const std::vector<Matrix>& normals,
                  gxMesh* out);

}  // namespace vantor
