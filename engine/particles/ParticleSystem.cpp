// ParticleSystem: reading the particle plist, emitting, moving (gravity or radius mode), and
// drawing every living particle as a quad in one draw call.
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Codec.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileLookup.h"
#include "engine/render/Image.h"
#include "engine/platform/Plist.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace gx {

namespace {

constexpr float kPi = 3.14159265358979f;
// "finishParticleSize" and "minRadius" of -1 mean: the same as at the start.
constexpr float kSameAsStart = -1.f;
// Caps a file's particle count, so that a corrupt number cannot exhaust memory.
constexpr int kMaxParticlesCap = 10000;

float degreesToRadians(float d) { return d * kPi / 180.f; }

// Uniform in [-1, 1) from the engine's seeded source.
float randomMinus1To1() { return Random::getInstance().uniformFloat() * 2.f - 1.f; }

// An absent key gives the fallback, which is 0 unless the caller passes another, so a plist may
// leave out most settings and still load.
float number(const ValueMap& d, const char* key, float fallback = 0.f) {
    auto it = d.find(key);
    return it == d.end() ? fallback : it->second.asFloat();
}

// The number under `key` as a whole code (an enum or a GL constant); -1, which is no code, when it
// is not finite or beyond any code (casting such a float to int is undefined).
int code(const ValueMap& d, const char* key) {
    // The cast drops any fraction, so 770.0 becomes 770. An absent key comes out as code 0, not
    // -1, so callers for which 0 has a meaning must check first that the key is there.
    const float value = number(d, key);
    return std::isfinite(value) && std::fabs(value) < 1e9f ? static_cast<int>(value) : -1;
}

// Maps an OpenGL blend constant to the engine's factor; plists hold it in decimal, so 770 is 0x302
// (source alpha) and 771 is 0x303. For an unknown number `out` is left untouched, and
// initWithDictionary relies on that to keep its default.
bool toBlendFactor(int gl, BlendFactor& out) {
    switch (gl) {
        case 0:
            out = BlendFactor::Zero;
            return true;
        case 1:
            out = BlendFactor::One;
            return true;
        case 0x300:
            out = BlendFactor::SrcColor;
            return true;
        case 0x301:
            out = BlendFactor::OneMinusSrcColor;
            return true;
        case 0x302:
            out = BlendFactor::SrcAlpha;
            return true;
        case 0x303:
            out = BlendFactor::OneMinusSrcAlpha;
            return true;
        case 0x304:
            out = BlendFactor::DstAlpha;
            return true;
        case 0x305:
            out = BlendFactor::OneMinusDstAlpha;
            return true;
        case 0x306:
            out = BlendFactor::DstColor;
            return true;
        case 0x307:
            out = BlendFactor::OneMinusDstColor;
            return true;
        default:
            return false;
    }
}

// The bytes of base64 text; white space and "=" are skipped, any other byte outside the digits
// makes it fail. False for text that gives no byte.
bool decodeBase64(const std::string& text, std::string& out) {
    // Each digit adds 6 bits at the low end, and a byte is taken from the top as soon as 8 are
    // waiting. For "QU" the values are 16 and 20: the buffer holds 16 * 64 + 20 = 1044 in 12 bits,
    // 1044 >> 4 gives 65 ('A'), and 4 bits wait for the next digit.
    out.clear();
    unsigned buffer = 0;
    int bits = 0;
    for (const unsigned char ch : text) {
        const int v = base64DigitValue(ch);
        if (v < 0) {
            if (ch == '=' || ch == '\n' || ch == '\r' || ch == ' ' || ch == '\t') continue;
            return false;
        }
        // Bits already written out are never cleared; they shift off the top of the unsigned
        // buffer, and the 0xFF mask hides them below. Fewer than 8 bits are waiting before each
        // digit, so 12 is the most ever needed.
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    // Bits left over at the end, fewer than 8, are padding and are dropped.
    return !out.empty();
}

// Inflates gzip or zlib data, at most `limit` bytes out.
bool inflateAll(const std::string& in, std::string& out, size_t limit) {
    z_stream z{};
    // 32 + MAX_WBITS: gzip or zlib header, detected.
    if (inflateInit2(&z, 32 + MAX_WBITS) != Z_OK) return false;
    out.clear();
    // The stream is ended whatever the outcome, so zlib's own memory is released on failure too.
    // Anything but Z_STREAM_END counts as failure, and `out` may then hold a partial result that
    // must not be used.
    const int result = pumpZlib(z, in, out, [](z_stream& s, bool) { return inflate(&s, Z_NO_FLUSH); }, limit);
    inflateEnd(&z);
    return result == Z_STREAM_END;
}

// Keeps the trailing slash so that a file name can be appended directly: "fx/fire.plist" gives
// "fx/", and "fire.plist" gives "".
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Joins the prefix with each channel name, as in "startColor" + "Red". An absent channel reads as
// 0, alpha included, so a colour without an alpha key is fully transparent.
Color4F readColor(const ValueMap& d, const std::string& prefix) {
    return {number(d, (prefix + "Red").c_str()), number(d, (prefix + "Green").c_str()),
            number(d, (prefix + "Blue").c_str()), number(d, (prefix + "Alpha").c_str())};
}

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

}  // namespace

// Resolves the name first and passes on the folder of the path that was found, so the texture is
// looked for beside the real plist and not beside the name the caller gave.
ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    const std::string path = FileLookup::getInstance().fullPathForFilename(plistFile);
    if (path.empty()) {
        log("particle: \"%s\" is missing", plistFile.c_str());
        return nullptr;
    }
    std::string error;
    const Value root = readPlist(path, &error);
    if (root.getType() != Value::Type::Map) {
        // An empty error means the plist was read but its top level is something other than a
        // dictionary.
        log("particle: \"%s\" is malformed: %s", path.c_str(), error.empty() ? "not a dictionary" : error.c_str());
        return nullptr;
    }
    return createWithDictionary(root.asValueMap(), folderOf(path));
}

ParticleSystem* ParticleSystem::createWithDictionary(const ValueMap& dictionary, const std::string& folder) {
    return gx::create<ParticleSystem>(dictionary, folder);
}

bool ParticleSystem::initWithDictionary(const ValueMap& d, const std::string& folder) {
    auto max = d.find("maxParticles");
    if (max == d.end() || !max->second.isNumber() || max->second.asInt() <= 0) {
        log("particle: a particle file without a positive \"maxParticles\"");
        return false;
    }
    // An absent "emitterType" reads as 0, gravity mode. A value that is not finite or is far too
    // large becomes -1 and is rejected below.
    const int emitter = code(d, "emitterType");
    if (emitter != 0 && emitter != 1) {
        log("particle: unknown emitterType %d", emitter);
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    _emitterType = emitter == 0 ? EmitterType::Gravity : EmitterType::Radius;
    // Must come before the emission rate is worked out, because it caps the count that the rate is
    // based on.
    setTotalParticles(max->second.asInt());
    _duration = number(d, "duration", kDurationInfinity);
    _life = std::max(0.f, number(d, "particleLifespan"));
    _lifeVar = number(d, "particleLifespanVariance");
    // Spreads the full count over one life span: 100 particles living 2 s gives 50 a second, which
    // keeps the system about full. With a life of 0 the rate is 0 and nothing is emitted until
    // setEmissionRate is called. Later calls to setLife or setTotalParticles do not recompute it.
    _emissionRate = _life > 0 ? static_cast<float>(_totalParticles) / _life : 0.f;
    _angle = number(d, "angle");
    _angleVar = number(d, "angleVariance");
    _startSize = number(d, "startParticleSize");
    _startSizeVar = number(d, "startParticleSizeVariance");
    _endSize = number(d, "finishParticleSize");
    _endSizeVar = number(d, "finishParticleSizeVariance");
    _startSpin = number(d, "rotationStart");
    _startSpinVar = number(d, "rotationStartVariance");
    _endSpin = number(d, "rotationEnd");
    _endSpinVar = number(d, "rotationEndVariance");
    _posVar = Point(number(d, "sourcePositionVariancex"), number(d, "sourcePositionVariancey"));
    _startColor = readColor(d, "startColor");
    _startColorVar = readColor(d, "startColorVariance");
    _endColor = readColor(d, "finishColor");
    _endColorVar = readColor(d, "finishColorVariance");
    _gravity = Point(number(d, "gravityx"), number(d, "gravityy"));
    _speed = number(d, "speed");
    _speedVar = number(d, "speedVariance");
    _radialAccel = number(d, "radialAcceleration");
    _radialAccelVar = number(d, "radialAccelVariance");
    _tangentialAccel = number(d, "tangentialAcceleration");
    _tangentialAccelVar = number(d, "tangentialAccelVariance");
    // In radius mode particles travel from "maxRadius" to "minRadius", so the larger key is the
    // start and the smaller one the end.
    _startRadius = number(d, "maxRadius");
    _startRadiusVar = number(d, "maxRadiusVariance");
    _endRadius = number(d, "minRadius");
    _endRadiusVar = number(d, "minRadiusVariance");
    _rotatePerSecond = number(d, "rotatePerSecond");
    _rotatePerSecondVar = number(d, "rotatePerSecondVariance");
    // Any code other than 1 or 2, including an absent key or -1, means Free.
    const int positionType = code(d, "positionType");
    _positionType = positionType == 1   ? PositionType::Relative
                    : positionType == 2 ? PositionType::Grouped
                                        : PositionType::Free;

    BlendFactor src = BlendFactor::One, dst = BlendFactor::OneMinusSrcAlpha;
    // The count check matters: without it an absent key would read as 0, which is a valid code for
    // the Zero factor, and would replace the default.
    if (d.count("blendFuncSource") && !toBlendFactor(code(d, "blendFuncSource"), src))
        log("particle: unknown blendFuncSource; using one");
    if (d.count("blendFuncDestination") && !toBlendFactor(code(d, "blendFuncDestination"), dst))
        log("particle: unknown blendFuncDestination; using one minus source alpha");
    _blendFunc = {src, dst};

    // The picture: the named file beside the plist (or anywhere the lookup finds it), else the
    // embedded, usually gzipped, base64 PNG.
    std::string textureFile;
    if (auto it = d.find("textureFileName"); it != d.end()) textureFile = it->second.asString();
    FileLookup& files = FileLookup::getInstance();
    std::string texturePath;
    if (!textureFile.empty()) {
        // The plist's own folder is tried first, so a picture beside it wins over one of the same
        // name elsewhere. An absolute path is never joined to the folder.
        if (textureFile[0] != '/' && files.isFileExist(folder + textureFile))
            texturePath = folder + textureFile;
        else if (files.isFileExist(textureFile))
            texturePath = textureFile;
    }
    if (!texturePath.empty()) {
        _texture = TextureCache::getInstance().addImage(texturePath);
    } else if (auto data = d.find("textureImageData"); data != d.end() && !data->second.asString().empty()) {
        std::string bytes, inflated;
        Image image;
        // 16 MB of pixels is far beyond any particle picture.
        constexpr size_t kLimit = 16u << 20;
        const bool decoded = decodeBase64(data->second.asString(), bytes);
        // Recognises gzip by its two first bytes and zlib by its usual first byte. A raw PNG
        // starts with 0x89, so it matches neither and goes to the image decoder as it is.
        const bool packed = decoded && bytes.size() > 2 && ((bytes[0] == '\x1f' && bytes[1] == '\x8b') || bytes[0] == '\x78');
        const std::string* picture = packed && inflateAll(bytes, inflated, kLimit) ? &inflated : &bytes;
        // Data that looked compressed but did not inflate is reported as undecodable and is not
        // handed to the image decoder in its packed form.
        if (decoded && (!packed || picture == &inflated) &&
            image.initWithData(reinterpret_cast<const uint8_t*>(picture->data()), picture->size()))
            _texture = Texture::createWithImage(image, folder + textureFile);
        else
            log("particle: the embedded texture of \"%s\" cannot be decoded", textureFile.c_str());
    } else {
        // A missing picture is logged but does not fail the load: the system still runs its
        // particles, and draw returns early until a texture is set.
        log("particle: texture \"%s\" is missing", textureFile.c_str());
    }
    resetSystem();
    scheduleUpdate();
    return true;
}

void ParticleSystem::setTotalParticles(int count) {
    // Keeps the rule the rest relies on: never more living particles than _totalParticles, so the
    // index list built here covers whatever draw sends.
    _totalParticles = std::clamp(count, 0, kMaxParticlesCap);
    if (static_cast<int>(_particles.size()) > _totalParticles) _particles.resize(static_cast<size_t>(_totalParticles));
    _particles.reserve(static_cast<size_t>(_totalParticles));
    _vertices.reserve(static_cast<size_t>(_totalParticles) * 4);
    // The index pattern is the same for every frame: built once for the largest count.
    _indices.clear();
    _indices.reserve(static_cast<size_t>(_totalParticles) * 6);
    // Two triangles per quad sharing the edge between corners 1 and 2. Particle 0 uses 0,1,2 and
    // 2,1,3; particle 1 uses 4,5,6 and 6,5,7. The corner order must match the order in which draw
    // pushes vertices.
    for (int i = 0; i < _totalParticles; ++i)
        for (int k : {0, 1, 2, 2, 1, 3}) _indices.push_back(i * 4 + k);
}

void ParticleSystem::setTexture(Texture* texture) { _texture = texture; }

void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0.f;
    _emitCounter = 0.f;
    _particles.clear();
}

// Clears the emission time still owed as well, so nothing more is born. The update keeps ageing
// the living particles, and resetSystem is what starts emission again.
void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _duration;
    _emitCounter = 0.f;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Again after a cleanup (removed and added back).
    scheduleUpdate();
}

Point ParticleSystem::emitterWorldPosition() const { return convertToWorldSpace(getAnchorPointInPoints()); }

// Picks each value as its base plus its variance times a random number in [-1, 1), then turns
// start and end pairs into change per second, so that update only has to add delta * dt. Adding,
// removing or reordering a random draw shifts every later one and changes what a seeded run shows.
void ParticleSystem::initParticle(Particle& p) {
    p.timeToLive = std::max(0.f, _life + _lifeVar * randomMinus1To1());
    p.pos = Point(_posVar.x * randomMinus1To1(), _posVar.y * randomMinus1To1());
    const Color4F start{clamp01(_startColor.r + _startColorVar.r * randomMinus1To1()),
                        clamp01(_startColor.g + _startColorVar.g * randomMinus1To1()),
                        clamp01(_startColor.b + _startColorVar.b * randomMinus1To1()),
                        clamp01(_startColor.a + _startColorVar.a * randomMinus1To1())};
    const Color4F end{clamp01(_endColor.r + _endColorVar.r * randomMinus1To1()),
                      clamp01(_endColor.g + _endColorVar.g * randomMinus1To1()),
                      clamp01(_endColor.b + _endColorVar.b * randomMinus1To1()),
                      clamp01(_endColor.a + _endColorVar.a * randomMinus1To1())};
    p.color = start;
    // A particle with no life is removed by the next ageing pass whatever its deltas are; the 1
    // only keeps the divisions below from dividing by zero.
    const float ttl = p.timeToLive > 0 ? p.timeToLive : 1.f;
    p.deltaColor = {(end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl, (end.a - start.a) / ttl};
    p.size = std::max(0.f, _startSize + _startSizeVar * randomMinus1To1());
    // The sentinel is compared with the base value before any variance is added, and the end size
    // variance is then ignored. An absent "finishParticleSize" reads as 0, so the particle shrinks
    // to nothing instead.
    if (_endSize == kSameAsStart) {
        p.deltaSize = 0.f;
    } else {
        const float endSize = std::max(0.f, _endSize + _endSizeVar * randomMinus1To1());
        // For example, 20 down to 5 over 3 s gives -5 units a second.
        p.deltaSize = (endSize - p.size) / ttl;
    }
    const float startSpin = _startSpin + _startSpinVar * randomMinus1To1();
    const float endSpin = _endSpin + _endSpinVar * randomMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / ttl;
    // Free particles remember the emitter's world position at birth, so later moves of the node do
    // not drag their origin along. The other types leave it at zero, and draw does not read it for
    // them.
    p.startPos = _positionType == PositionType::Free ? emitterWorldPosition() : Point();
    const float angle = degreesToRadians(_angle + _angleVar * randomMinus1To1());
    if (_emitterType == EmitterType::Gravity) {
        // Direction and speed become one velocity vector: angle 0 points along +x and 90 along +y,
        // so speed 50 at 90 degrees gives about (0, 50).
        const float speed = _speed + _speedVar * randomMinus1To1();
        p.dir = Point(std::cos(angle) * speed, std::sin(angle) * speed);
        p.radialAccel = _radialAccel + _radialAccelVar * randomMinus1To1();
        p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * randomMinus1To1();
    } else {
        p.radius = _startRadius + _startRadiusVar * randomMinus1To1();
        const float endRadius = _endRadius == kSameAsStart ? p.radius : _endRadius + _endRadiusVar * randomMinus1To1();
        p.deltaRadius = (endRadius - p.radius) / ttl;
        p.angle = angle;
        // Converted here, so despite its name the field holds radians per second, matching
        // p.angle.
        p.degreesPerSecond = degreesToRadians(_rotatePerSecond + _rotatePerSecondVar * randomMinus1To1());
    }
}

void ParticleSystem::addParticle() {
    if (static_cast<int>(_particles.size()) >= _totalParticles) return;
    _particles.emplace_back();
    initParticle(_particles.back());
}

// Runs in three steps: emit what is due, age and move every particle, then leave the parent if
// finished. Particles born in the first step are aged by the same dt in the second. The second
// step runs even when emission has stopped, which lets the last particles fade out.
void ParticleSystem::update(float dt) {
    if (_active && _emissionRate > 0) {
        // Seconds between two births, not births per second. At 50 a second this is 0.02, so a dt
        // of 0.05 emits two particles and carries about 0.01 over to the next update.
        const float rate = 1.f / _emissionRate;
        // Time is not saved up while the system is full; otherwise a burst would follow as soon as
        // places became free.
        if (static_cast<int>(_particles.size()) < _totalParticles) _emitCounter += dt;
        while (static_cast<int>(_particles.size()) < _totalParticles && _emitCounter > rate) {
            addParticle();
            _emitCounter -= rate;
        }
        _elapsed += dt;
        if (_duration != kDurationInfinity && _duration < _elapsed) stopSystem();
    }
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Order does not matter for additive sparks; swapping keeps removal constant-time.
            p = _particles.back();
            _particles.pop_back();
            // `i` stays put so that the particle just moved into this slot is aged in this same
            // pass. `p` must not be used after the pop, since it may refer to the removed last
            // element.
            continue;
        }
        if (_emitterType == EmitterType::Gravity) {
            Point radial;
            const float length = p.pos.length();
            // Exactly at the origin there is no outward direction, so radial stays zero there and
            // the division by zero is avoided.
            if (length > 0) radial = p.pos / length;
            // The outward unit vector turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
            // It has to be taken before radial is scaled by its own acceleration on the next line.
            const Point tangential = Point(-radial.y, radial.x) * p.tangentialAccel;
            radial = radial * p.radialAccel;
            const Point accel = radial + tangential + _gravity;
            // Velocity changes first and the new velocity moves the particle. From rest with
            // gravity (0, -100) and dt 0.1, dir becomes (0, -10) and pos moves by (0, -1).
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Position is rebuilt from angle and radius each time, replacing the random offset
            // given at birth. The minus signs put angle 0 on the left: radius 100 at angle 0 is
            // (-100, 0), and at 90 degrees it is about (0, -100).
            p.pos = Point(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        // Rounding or a large last dt can carry the size past its end value, and a negative size
        // would turn the quad inside out.
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    // A system that was stopped but still has particles waits here for a later update. One of
    // infinite duration gets here only after stopSystem is called.
    if (!_active && _particles.empty() && _autoRemoveOnFinish && _parent) {
        // Removed with one reference held to the end of the frame, so that this update returns
        // into a living object.
        retain();
        autorelease();
        removeFromParent();
    }
}

// Rebuilds four vertices for each living particle every frame, in node space and then moved to
// world space, and draws them with the index list prepared by setTotalParticles.
void ParticleSystem::draw(Renderer& renderer, const Transform& nodeToWorld) {
    if (!_texture || _particles.empty()) return;
    _vertices.clear();
    // Particles live around the anchor; Free ones where the emitter was when they were born.
    const Point anchor = getAnchorPointInPoints();
    const Transform worldToNode = _positionType == PositionType::Free ? getWorldToNodeTransform() : Transform();
    const float opacity = _displayedOpacity / 255.f;
    for (const Particle& p : _particles) {
        Point center = anchor + p.pos;
        // The birth place is a world position, so it is brought into the node's present space, and
        // nodeToWorld then takes it back to the same spot. The offset p.pos still follows the
        // node's current scale and rotation. The anchor is not added, because startPos already
        // includes it.
        if (_positionType == PositionType::Free) center = worldToNode.apply(p.startPos) + p.pos;
        const float half = p.size / 2;
        const float radians = degreesToRadians(p.rotation);
        // Clockwise rotation in a y-up space.
        const float c = std::cos(radians), s = std::sin(radians);
        // Turns a corner offset about the centre. At 90 degrees (c = 0, s = 1) the point (0, h)
        // above the centre goes to (h, 0) on its right.
        auto at = [&](float x, float y) {
            return nodeToWorld.apply({center.x + x * c + y * s, center.y - x * s + y * c});
        };
        // The particle's colour is multiplied by the node's displayed colour, and its alpha by the
        // node's opacity. Deltas can push a channel slightly outside 0..1, so each is clamped
        // before the cast to a byte; adding 0.5 rounds to nearest, so 0.5 on a full 255 gives 128.
        const Color4 color{static_cast<uint8_t>(clamp01(p.color.r) * _displayedColor.r + 0.5f),
                           static_cast<uint8_t>(clamp01(p.color.g) * _displayedColor.g + 0.5f),
                           static_cast<uint8_t>(clamp01(p.color.b) * _displayedColor.b + 0.5f),
                           static_cast<uint8_t>(clamp01(p.color.a) * opacity * 255.f + 0.5f)};
        // The whole picture on each quad (v runs down the picture).
        _vertices.push_back({at(-half, -half), color, 0.f, 1.f});
        _vertices.push_back({at(half, -half), color, 1.f, 1.f});
        _vertices.push_back({at(-half, half), color, 0.f, 0.f});
        _vertices.push_back({at(half, half), color, 1.f, 0.f});
    }
    // Only the front part of the prepared indices is used, six per living particle: 3 particles
    // send 12 vertices and 18 indices.
    renderer.drawTriangles(_texture.get(), _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                           static_cast<int>(_particles.size()) * 6, _blendFunc);
}

}  // namespace gx
