/*
 * Plays keyframe tracks on a tree of nodes. Starting on a target binds each track to its node by
 * path; step() then turns elapsed time into whole frames, and each frame reached is evaluated per
 * track and written to the nodes. The track data is shared and constant, while the frame, range
 * and bindings belong to each timeline. A generation counter, raised by every play, pause or
 * resume, lets step() notice that its callback took over control.
 */
#include "engine/layout/Timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/ScrollView.h"

namespace gx {

namespace {

// Frame times summed in floats fall a hair short of whole frames (1/60 * 60 < 1); this much
// short still counts as the frame.
constexpr float kFrameTolerance = 1e-3f;

// Clamping comes first because a value outside 0 to 255 would not fit the byte; 127.5 becomes 128.
uint8_t roundByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 255.f))); }

// The track's value at the frame: the first key's before it, the last key's after it, linear
// in between (visibility takes the key at or before the frame).
Keyframe valueAt(const TimelineTrack& track, int frame) {
    const auto& keys = track.keys;
    if (frame <= keys.front().frame) return keys.front();
    if (frame >= keys.back().frame) return keys.back();
    // The first key after the frame; the one before it is at or before the frame.
    const auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                       [](int f, const Keyframe& k) { return f < k.frame; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    if (track.property == TrackProperty::Visible) return a;
    // With keys at frames 10 and 20 holding 0 and 100, frame 13 gives t = 0.3 and the value 30.
    const float t = static_cast<float>(frame - a.frame) / static_cast<float>(b.frame - a.frame);
    Keyframe k;
    k.frame = frame;
    for (int i = 0; i < 3; ++i) k.v[i] = a.v[i] + (b.v[i] - a.v[i]) * t;
    return k;
}

}  // namespace

// Null data is replaced by an empty set, so the other methods can use _data without a check.
Timeline* Timeline::create(std::shared_ptr<const TimelineData> data) {
    auto* timeline = new Timeline();
    timeline->_data = data ? std::move(data) : std::make_shared<const TimelineData>();
    timeline->_endFrame = timeline->_data->duration;
    timeline->autorelease();
    return timeline;
}

// The copy shares the data and takes the callback, but not the current frame, range or playing
// state.
Timeline* Timeline::clone() const {
    Timeline* copy = create(_data);
    copy->_lastFrameCallback = _lastFrameCallback;
    return copy;
}

void Timeline::play(const std::string& animationName, bool loop) {
    for (const auto& a : _data->animations) {
        if (a.name == animationName) {
            gotoFrameAndPlay(a.startFrame, a.endFrame, loop);
            return;
        }
    }
    log("timeline: no animation \"%s\" to play", animationName.c_str());
}

void Timeline::gotoFrameAndPlay(int startFrame, int endFrame, bool loop) {
    _startFrame = std::clamp(startFrame, 0, getDuration());
    // Clamped after the start, whose result is the lower limit here; an end before the start
    // becomes a range of one frame.
    _endFrame = std::clamp(endFrame, _startFrame, getDuration());
    _loop = loop;
    _playing = true;
    _frameClock = 0.f;
    ++_generation;
    reachFrame(_startFrame);
}

void Timeline::gotoFrameAndPause(int frame) {
    _playing = false;
    ++_generation;
    reachFrame(std::clamp(frame, 0, getDuration()));
}

void Timeline::resume() {
    _playing = true;
    ++_generation;
}

void Timeline::reachFrame(int frame) {
    _currentFrame = frame;
    // Before the timeline runs no track is bound and applyFrame() changes nothing; this flag makes
    // startWithTarget() apply the frame later.
    _frameChosen = true;
    applyFrame(frame);
}

AnimationInfo Timeline::getAnimationInfo(const std::string& animationName) const {
    for (const auto& a : _data->animations)
        if (a.name == animationName) return a;
    return {animationName, 0, 0};
}

bool Timeline::isAnimationInfoExists(const std::string& animationName) const {
    return std::any_of(_data->animations.begin(), _data->animations.end(),
                       [&](const AnimationInfo& a) { return a.name == animationName; });
}

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    bindTracks();
    if (_frameChosen) applyFrame(_currentFrame);
}

void Timeline::stop() {
    _bound.clear();
    Action::stop();
}

void Timeline::bindTracks() {
    _bound.clear();
    if (!_target) return;
    _bound.reserve(_data->tracks.size());
    // The track pointers stay valid because _data is held for the timeline's lifetime. A path that
    // finds nothing is bound as null and skipped by applyFrame().
    for (const auto& track : _data->tracks) _bound.push_back({&track, findNodeByPath(_target, track.node)});
}

void Timeline::applyFrame(int frame) {
    // Whether the node is still in the tree the timeline runs on.
    auto inTree = [this](const Node* node) {
        while (node && node != _target) node = node->getParent();
        return node != nullptr;
    };
    for (const auto& bound : _bound) {
        Node* node = bound.node.get();
        if (!inTree(node)) continue;
        const Keyframe k = valueAt(*bound.track, frame);
        switch (bound.track->property) {
            case TrackProperty::Position: node->setPosition(k.v[0], k.v[1]); break;
            case TrackProperty::Scale: node->setScale(k.v[0], k.v[1]); break;
            case TrackProperty::Rotation: node->setRotation(k.v[0]); break;
            case TrackProperty::Opacity: node->setOpacity(roundByte(k.v[0])); break;
            case TrackProperty::Color: node->setColor({roundByte(k.v[0]), roundByte(k.v[1]), roundByte(k.v[2])}); break;
            case TrackProperty::Visible: node->setVisible(k.v[0] != 0.f); break;
        }
    }
}

void Timeline::step(float dt) {
    if (!_playing || !_target) return;
    // The callback may replay, pause, stop or drop this timeline.
    RefPtr<Timeline> keepAlive(this);
    const unsigned generation = _generation;
    auto arrive = [&]() {
        // Cleared before the callback, so that a replay started inside it is not switched off
        // again.
        if (!_loop) _playing = false;
        if (_lastFrameCallback) {
            // Called through a copy, since the callback may replace the stored one while it runs.
            const auto callback = _lastFrameCallback;
            callback();
        }
        return _playing && _target && _generation == generation;
    };
    // A range of one frame is at its end as soon as it plays.
    if (_currentFrame >= _endFrame && !_loop) {
        arrive();
        return;
    }
    _frameClock += dt * kFramesPerSecond;
    // A clock of 2.5 passes two frames, one by one, and keeps 0.5 for the next step. At 0.9995 the
    // frame counts too, and the clock is held at 0 instead of going negative.
    while (_frameClock >= 1.f - kFrameTolerance) {
        _frameClock = std::max(0.f, _frameClock - 1.f);
        // The end frame is shown before wrapping: a loop over 0 to 3 runs 0, 1, 2, 3, 0.
        const int next = _currentFrame >= _endFrame ? _startFrame : _currentFrame + 1;
        reachFrame(next);
        if (next == _endFrame && !arrive()) return;
    }
}

Node* findNodeByPath(Node* root, const std::string& path) {
    Node* node = root;
    size_t start = 0;
    while (node && !path.empty()) {
        const size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        Node* parent = node;
        // A ScrollView's children are looked up in its inner container. The qualified call below
        // uses Node's own lookup even where a class overrides it.
        if (auto* scroll = dynamic_cast<ScrollView*>(node)) parent = scroll->getInnerContainer();
        node = parent->Node::getChildByName(name);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return node;
}

}  // namespace gx
