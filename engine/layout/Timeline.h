// Timeline: a layout's animation, run as an action on the layout's root. Frames run at 60 a
// second; tracks change the position, scale, rotation, opacity, colour and visibility of nodes
// found by their name paths under the root it runs on (a node the game has removed since is
// left alone). Named animations are frame ranges, played once (stopping on, and holding, the
// end frame) or looped (the start frame follows the end frame). A timeline never ends as an
// action, so it stays reachable as the root's running action; it only moves while playing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/layout/LayoutDocument.h"

namespace gx {

class Timeline : public Action {
public:
    static constexpr int kFramesPerSecond = 60;

    // A new timeline over the data, autoreleased, at frame 0 and not playing.
    static Timeline* create(std::shared_ptr<const TimelineData> data);

    // Plays the named animation from its start frame; an unknown name logs one line
    // ("timeline: ...") and changes nothing.
    void play(const std::string& animationName, bool loop);
    // Shows `startFrame` at once and plays to `endFrame` (both clamped to 0..duration).
    void gotoFrameAndPlay(int startFrame, int endFrame, bool loop);
    // The same to the last frame of the timeline.
    void gotoFrameAndPlay(int startFrame, bool loop) { gotoFrameAndPlay(startFrame, getDuration(), loop); }
    // Shows the frame (clamped to 0..duration) and stops playing.
    void gotoFrameAndPause(int frame);
    // Stops where it is; resume() goes on from there.
    void pause() { _playing = false; }
    void resume();

    // The animation's frame range; {name, 0, 0} when there is none of that name.
    AnimationInfo getAnimationInfo(const std::string& animationName) const;
    bool isAnimationInfoExists(const std::string& animationName) const;
    const std::vector<AnimationInfo>& getAnimations() const { return _data->animations; }

    int getCurrentFrame() const { return _currentFrame; }
    int getStartFrame() const { return _startFrame; }
    int getEndFrame() const { return _endFrame; }
    // The timeline's length in frames.
    int getDuration() const { return _data->duration; }
    bool isPlaying() const { return _playing; }
    bool isLoop() const { return _loop; }

    // Called each time playing reaches the end frame (once for a play that does not loop).
    void setLastFrameCallFunc(std::function<void()> callback) { _lastFrameCallback = std::move(callback); }

    // A copy of the animations and the last-frame callback, at frame 0, not playing, bound to no
    // node; both share the read-only animation data.
    Timeline* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    void update(float) override {}

private:
    struct BoundTrack {
        const TimelineTrack* track;
        RefPtr<Node> node;  // null when the path names no node
    };

    void bindTracks();
    void applyFrame(int frame);
    void reachFrame(int frame);

    std::shared_ptr<const TimelineData> _data;
    std::vector<BoundTrack> _bound;
    std::function<void()> _lastFrameCallback;
    int _startFrame = 0;
    int _endFrame = 0;
    int _currentFrame = 0;
    bool _playing = false;
    bool _loop = false;
    // Set when a frame has been chosen, so that a timeline run after play() shows it at once.
    bool _frameChosen = false;
    // Frames owed by elapsed time (one per 1/60 s).
    float _frameClock = 0.f;
    // Grows with every play, goto and pause, so that stepping notices a callback that changed
    // what plays.
    unsigned _generation = 0;
};

// The node at the name path ("a/b", "" for the root itself) under `root`, or null. The children
// of a scroll view are looked for in its scrolled content.
Node* findNodeByPath(Node* root, const std::string& path);

}  // namespace gx
