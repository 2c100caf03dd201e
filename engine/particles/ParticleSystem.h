// ParticleSystem: a node that emits, moves and fades small textured quads, configured from a
// particle plist (the widely used keys: emitterType, maxParticles, duration, particleLifespan,
// angle, speed, gravityx/y, radial and tangential acceleration, start and finish sizes, colours
// and spins, the radius mode's radii and turn rate, sourcePositionVariancex/y, textureFileName
// or the embedded textureImageData, blendFuncSource/Destination; each with its Variance).
// It runs on its own per-frame update with the engine's seeded random source, so a headless
// run repeats exactly. Depends on base, scene, render.
#pragma once

#include <string>
#include <vector>

#include "engine/base/BlendFunc.h"
#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace gx {

class Texture;

class ParticleSystem : public Node {
public:
    enum class EmitterType { Gravity, Radius };
    // Free: particles stay where they were emitted when the system moves; Relative/Grouped:
    // they move with it.
    enum class PositionType { Free, Relative, Grouped };
    static constexpr float kDurationInfinity = -1.f;

    // A system from the plist (looked up with FileLookup), emitting at once; null and one logged
    // line ("particle: ...") when the file is missing or malformed. A missing texture leaves the
    // system drawing nothing until one is set.
    static ParticleSystem* create(const std::string& plistFile);
    // A system from an already read plist dictionary; `folder` is where its texture is looked
    // for (ends in "/" or is "").
    static ParticleSystem* createWithDictionary(const ValueMap& dictionary, const std::string& folder);
    using Node::init;
    bool initWithDictionary(const ValueMap& dictionary, const std::string& folder);
    bool init(const ValueMap& dictionary, const std::string& folder) { return initWithDictionary(dictionary, folder); }

    void setStartColor(const Color4F& color) { _startColor = color; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColorVar(const Color4F& color) { _startColorVar = color; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setEndColor(const Color4F& color) { _endColor = color; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColorVar(const Color4F& color) { _endColorVar = color; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    // The picture each particle shows (the system holds it); null draws nothing.
    void setTexture(Texture* texture);
    Texture* getTexture() const { return _texture.get(); }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    // Empties the system and starts emitting again from time 0.
    void resetSystem();
    // Stops emitting; the living particles live out their time.
    void stopSystem();
    // True while emitting.
    bool isActive() const { return _active; }
    // When set, the system removes itself from its parent once it has stopped and is empty.
    void setAutoRemoveOnFinish(bool remove) { _autoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }

    // Seconds of emission, kDurationInfinity for ever.
    void setDuration(float seconds) { _duration = seconds; }
    float getDuration() const { return _duration; }
    // Particles per second (maxParticles / life span unless set).
    void setEmissionRate(float perSecond) { _emissionRate = perSecond; }
    float getEmissionRate() const { return _emissionRate; }
    // At most this many alive at once.
    void setTotalParticles(int count);
    int getTotalParticles() const { return _totalParticles; }
    int getParticleCount() const { return static_cast<int>(_particles.size()); }
    // Gravity mode: design units per second squared.
    void setGravity(Point gravity) { _gravity = gravity; }
    Point getGravity() const { return _gravity; }
    void setLife(float seconds) { _life = seconds; }
    float getLife() const { return _life; }
    void setLifeVar(float seconds) { _lifeVar = seconds; }
    float getLifeVar() const { return _lifeVar; }
    EmitterType getEmitterType() const { return _emitterType; }
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }

    // A living particle, for inspection: position relative to the emitter (design units, in
    // the system's parent space for Free systems), colour, size, rotation (degrees clockwise).
    struct Particle {
        Point pos;
        Point startPos;
        Color4F color;
        Color4F deltaColor;
        float size = 0.f;
        float deltaSize = 0.f;
        float rotation = 0.f;
        float deltaRotation = 0.f;
        float timeToLive = 0.f;
        // Gravity mode.
        Point dir;
        float radialAccel = 0.f;
        float tangentialAccel = 0.f;
        // Radius mode.
        float angle = 0.f;
        float degreesPerSecond = 0.f;
        float radius = 0.f;
        float deltaRadius = 0.f;
    };
    const std::vector<Particle>& getParticles() const { return _particles; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
    const char* getKind() const override { return "ParticleSystem"; }

private:
    void addParticle();
    void initParticle(Particle& particle);
    Point emitterWorldPosition() const;

    EmitterType _emitterType = EmitterType::Gravity;
    PositionType _positionType = PositionType::Free;
    int _totalParticles = 0;
    float _duration = kDurationInfinity;
    float _emissionRate = 0.f;
    float _life = 1.f, _lifeVar = 0.f;
    float _angle = 90.f, _angleVar = 0.f;
    float _startSize = 0.f, _startSizeVar = 0.f;
    float _endSize = 0.f, _endSizeVar = 0.f;
    float _startSpin = 0.f, _startSpinVar = 0.f;
    float _endSpin = 0.f, _endSpinVar = 0.f;
    Point _posVar;
    Color4F _startColor, _startColorVar{0, 0, 0, 0};
    Color4F _endColor, _endColorVar{0, 0, 0, 0};
    // Gravity mode.
    Point _gravity;
    float _speed = 0.f, _speedVar = 0.f;
    float _radialAccel = 0.f, _radialAccelVar = 0.f;
    float _tangentialAccel = 0.f, _tangentialAccelVar = 0.f;
    // Radius mode.
    float _startRadius = 0.f, _startRadiusVar = 0.f;
    float _endRadius = 0.f, _endRadiusVar = 0.f;
    float _rotatePerSecond = 0.f, _rotatePerSecondVar = 0.f;

    RefPtr<Texture> _texture;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
    float _elapsed = 0.f;
    float _emitCounter = 0.f;

    std::vector<Particle> _particles;
    std::vector<Vertex> _vertices;
    std::vector<int> _indices;
};

}  // namespace gx
