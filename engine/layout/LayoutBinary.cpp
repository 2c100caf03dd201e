// Sections: the writer (strings gathered first, sections written with their lengths), then the
// reader (a bounded cursor that records its first failure) and the decoding of each section.
#include "engine/layout/LayoutBinary.h"

#include <cmath>
#include <cstring>
#include <set>
#include <unordered_map>

namespace gx {

namespace {

// Header bit that tells the reader whether a fourth section follows the strings, sheets and nodes.
constexpr uint16_t kFlagTimeline = 1;
constexpr uint8_t kNodeFlagVisible = 1 << 0;
constexpr uint8_t kNodeFlagCascadeColor = 1 << 1;
constexpr uint8_t kNodeFlagCascadeOpacity = 1 << 2;
constexpr uint8_t kNodeFlagSizeGiven = 1 << 3;
constexpr uint8_t kNodeFlagTouchEnabled = 1 << 4;
constexpr uint8_t kNodeFlagEnabled = 1 << 5;
// The six low bits, 63. The decoder refuses a node with a higher bit set, such as 64, so a new
// flag must widen this mask too.
constexpr uint8_t kNodeFlagsKnown = (1 << 6) - 1;
// kind, name, tag, z, nine floats, four colour bytes, flags, property count, child count
constexpr size_t kMinNodeBytes = 1 + 4 + 4 + 4 + 9 * 4 + 4 + 1 + 2 + 4;

// Clamps before rounding, so the cast cannot wrap: -3 gives 0, 254.6 gives 255 and 300 gives 255.
// A NaN becomes 0, because fmax returns its other argument.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.f), 255.f))); }

// --- writing -------------------------------------------------------------------------------

class Writer {
public:
    // The string table keeps pointers into this document, so the same document, unchanged, must
    // then be passed to write.
    explicit Writer(const LayoutDocument& document) { gatherStrings(document); }

    std::vector<uint8_t> write(const LayoutDocument& document) {
        // The order here is the order Decoder::run reads: magic, version, flags, then the
        // sections, each behind a four-byte length. Strings come first because everything after
        // them refers to text by its index in that table.
        _out.assign(std::begin(kLayoutMagic), std::end(kLayoutMagic));
        u16(kLayoutBinaryVersion);
        u16(document.hasTimeline ? kFlagTimeline : 0);

        size_t at = beginSection();
        u32(static_cast<uint32_t>(_strings.size()));
        for (const std::string* s : _strings) {
            u32(static_cast<uint32_t>(s->size()));
            _out.insert(_out.end(), s->begin(), s->end());
        }
        endSection(at);

        at = beginSection();
        u32(static_cast<uint32_t>(document.sheets.size()));
        for (const std::string& sheet : document.sheets) str(sheet);
        endSection(at);

        at = beginSection();
        node(document.root);
        endSection(at);

        if (document.hasTimeline) {
            at = beginSection();
            timeline(document.timeline);
            endSection(at);
        }
        // Moves the buffer out rather than copying it.
        return std::move(_out);
    }

private:
    // Must visit each string that the write pass hands to str; one that was missed makes the
    // lookup in indexOf throw.
    void gatherStrings(const LayoutDocument& document) {
        for (const auto& sheet : document.sheets) addString(sheet);
        gatherNode(document.root);
        if (!document.hasTimeline) return;
        for (const auto& a : document.timeline.animations) addString(a.name);
        for (const auto& t : document.timeline.tracks) addString(t.node);
    }

    void gatherNode(const LayoutNode& n) {
        addString(n.name);
        // Text occurs in two kinds of value, plain strings and picture names; the other kinds add
        // nothing to the table.
        for (const auto& [key, value] : n.properties) {
            if (const auto* s = std::get_if<std::string>(&value)) addString(*s);
            if (const auto* p = std::get_if<LayoutPicture>(&value)) addString(p->name);
        }
        for (const auto& child : n.children) gatherNode(child);
    }

    void addString(const std::string& s) {
        // The index is the table's size before the push, and emplace refuses a repeat. Adding "a",
        // "b", "a" gives a table of two with indices 0 and 1.
        if (_index.emplace(s, static_cast<uint32_t>(_strings.size())).second) _strings.push_back(&s);
    }

    uint32_t indexOf(const std::string& s) const { return _index.at(s); }

    void u8(uint8_t v) { _out.push_back(v); }
    void u16(uint16_t v) {
        // Low byte first, whatever the machine's own byte order: 0x1234 is written as 0x34, 0x12.
        // The reader puts values together the same way.
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void f32(float v) {
        uint32_t bits;
        // Copies the bit pattern, so the float comes back exactly as it was.
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
    void str(const std::string& s) { u32(indexOf(s)); }

    // Reserves four bytes for a length not known yet and returns their offset, which endSection
    // needs to fill them in.
    size_t beginSection() {
        const size_t at = _out.size();
        u32(0);
        return at;
    }
    void endSection(size_t at) {
        // The length leaves out its own four bytes: a section begun at offset 8 in a buffer now 20
        // bytes long has length 8.
        const auto length = static_cast<uint32_t>(_out.size() - at - 4);
        for (int i = 0; i < 4; ++i) _out[at + i] = static_cast<uint8_t>(length >> (8 * i));
    }

    // Writes a node followed at once by its whole subtree. Decoder::node reads the same fields in
    // the same order, and kMinNodeBytes adds up the fixed ones, so a change to the fields touches
    // all three.
    void node(const LayoutNode& n) {
        u8(static_cast<uint8_t>(n.kind));
        str(n.name);
        i32(n.tag);
        i32(n.z);
        for (float v : {n.position.x, n.position.y, n.anchor.x, n.anchor.y, n.size.width, n.size.height, n.rotation,
                        n.scaleX, n.scaleY})
            f32(v);
        u8(n.color.r);
        u8(n.color.g);
        u8(n.color.b);
        u8(n.opacity);
        uint8_t flags = 0;
        if (n.visible) flags |= kNodeFlagVisible;
        if (n.cascadeColor) flags |= kNodeFlagCascadeColor;
        if (n.cascadeOpacity) flags |= kNodeFlagCascadeOpacity;
        if (n.sizeGiven) flags |= kNodeFlagSizeGiven;
        if (n.touchEnabled) flags |= kNodeFlagTouchEnabled;
        if (n.enabled) flags |= kNodeFlagEnabled;
        u8(flags);
        u16(static_cast<uint16_t>(n.properties.size()));
        for (const auto& [key, value] : n.properties) {
            // Only the key precedes the value, with no mark of its type. The decoder looks the
            // type up by key, so the value held here must be of the type that layoutPropertyInfo
            // gives for that key.
            u8(static_cast<uint8_t>(key));
            property(value);
        }
        u32(static_cast<uint32_t>(n.children.size()));
        for (const auto& child : n.children) node(child);
    }

    void property(const LayoutValue& value) {
        std::visit(
            [this](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, LayoutPicture>) {
                    u8(static_cast<uint8_t>(v.source));
                    str(v.name);
                } else if constexpr (std::is_same_v<V, std::string>) {
                    str(v);
                } else if constexpr (std::is_same_v<V, float>) {
                    f32(v);
                } else if constexpr (std::is_same_v<V, Color3>) {
                    u8(v.r);
                    u8(v.g);
                    u8(v.b);
                } else if constexpr (std::is_same_v<V, Color4>) {
                    u8(v.r);
                    u8(v.g);
                    u8(v.b);
                    u8(v.a);
                } else if constexpr (std::is_same_v<V, uint8_t>) {
                    u8(v);
                } else if constexpr (std::is_same_v<V, bool>) {
                    u8(v ? 1 : 0);
                } else {
                    // Takes every type not named above, and so needs one with a width and a
                    // height.
                    f32(v.width);
                    f32(v.height);
                }
            },
            value);
    }

    void timeline(const TimelineData& t) {
        // Comes first because the reader checks all later frame numbers against it.
        u32(static_cast<uint32_t>(t.duration));
        u32(static_cast<uint32_t>(t.animations.size()));
        for (const auto& a : t.animations) {
            str(a.name);
            u32(static_cast<uint32_t>(a.startFrame));
            u32(static_cast<uint32_t>(a.endFrame));
        }
        u32(static_cast<uint32_t>(t.tracks.size()));
        for (const auto& track : t.tracks) {
            str(track.node);
            u8(static_cast<uint8_t>(track.property));
            u32(static_cast<uint32_t>(track.keys.size()));
            for (const auto& k : track.keys) {
                u32(static_cast<uint32_t>(k.frame));
                // The size of a key depends on the track's property: 12 bytes for a position or
                // scale, 8 for a rotation, 5 for an opacity or visibility, each including the
                // frame's four. Decoder::track must switch the same way.
                switch (track.property) {
                    case TrackProperty::Position:
                    case TrackProperty::Scale:
                        f32(k.v[0]);
                        f32(k.v[1]);
                        break;
                    case TrackProperty::Rotation: f32(k.v[0]); break;
                    // Opacity and colour are kept as whole bytes, so fractions are lost: 127.4 is
                    // read back as 127.
                    case TrackProperty::Opacity: u8(toByte(k.v[0])); break;
                    case TrackProperty::Color:
                        for (float v : k.v) u8(toByte(v));
                        break;
                    case TrackProperty::Visible: u8(k.v[0] != 0.f ? 1 : 0); break;
                }
            }
        }
    }

    std::vector<uint8_t> _out;
    std::vector<const std::string*> _strings;
    std::unordered_map<std::string, uint32_t> _index;
};

// --- reading -------------------------------------------------------------------------------

class Reader {
public:
    // Borrows the data, which must outlive the reader. The end moves inwards while a section is
    // being read, so remaining() counts up to the section's end, not the file's.
    Reader(const uint8_t* data, size_t size) : _data(data), _end(size) {}

    bool ok() const { return _error.empty(); }
    const std::string& error() const { return _error; }
    size_t remaining() const { return _end - _pos; }

    // Records the first failure; every later read yields zero.
    void fail(const std::string& what) {
        // The message names the current position, so callers that refuse a value they have just
        // read step back over it first. Jumping to the end then leaves nothing to read.
        if (ok()) _error = what + " at byte " + std::to_string(_pos);
        _pos = _end;
    }

    uint8_t u8() { return need(1) ? _data[_pos++] : 0; }
    uint16_t u16() {
        if (!need(2)) return 0;
        const uint16_t v = static_cast<uint16_t>(_data[_pos] | (_data[_pos + 1] << 8));
        _pos += 2;
        return v;
    }
    uint32_t u32() {
        if (!need(4)) return 0;
        uint32_t v = 0;
        // Widened before the shift, since a byte would otherwise be promoted to a signed int and a
        // high top byte would not fit in it.
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(_data[_pos + i]) << (8 * i);
        _pos += 4;
        return v;
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    float f32() {
        const uint32_t bits = u32();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        // The ok() test matters for the step back: after a failed read no four bytes were
        // consumed, and the zero returned is not an error of its own.
        if (ok() && !std::isfinite(v)) {
            _pos -= 4;
            fail("a number that is not finite");
            return 0.f;
        }
        return v;
    }
    bool boolean() {
        const uint8_t v = u8();
        // A failed read gives 0 and so never gets here, which means the byte stepped back over was
        // really read.
        if (v > 1) {
            --_pos;
            fail("a bool that is neither 0 nor 1");
        }
        return v == 1;
    }
    // A count of items of at least `minBytes` each, refused when they cannot all fit.
    uint32_t count(size_t minBytes) {
        const uint32_t n = u32();
        // Multiplied in 64 bits, as 0x40000000 items of 4 bytes would wrap to 0 in 32. Callers
        // size vectors by the result, so the check keeps a short input from asking for a huge
        // allocation.
        if (ok() && static_cast<uint64_t>(n) * minBytes > remaining()) {
            _pos -= 4;
            fail("a count of " + std::to_string(n) + " that does not fit in the rest of the data");
            return 0;
        }
        return n;
    }
    // A frame number up to `limit`.
    int frame(int limit, const char* what) {
        const uint32_t v = u32();
        // The limit must not be negative, or the cast would turn it into a huge one. A value that
        // passes is at most the limit, so it fits an int.
        if (ok() && v > static_cast<uint32_t>(limit)) {
            _pos -= 4;
            fail(std::string(what) + " " + std::to_string(v) + " past " + std::to_string(limit));
            return 0;
        }
        return static_cast<int>(v);
    }
    void bytes(std::string* out, size_t n) {
        // On failure the output string is left as it was.
        if (!need(n)) return;
        out->assign(reinterpret_cast<const char*>(_data + _pos), n);
        _pos += n;
    }

    // Narrows reading to the next `length` bytes; returns what leaveSection needs.
    size_t enterSection(uint32_t length, const char* what) {
        const size_t outer = _end;
        // The length must have been read just before this call, because the step back of four
        // bytes makes the error point at it.
        if (ok() && length > remaining()) {
            _pos -= 4;
            fail(std::string("the ") + what + " section's length " + std::to_string(length) + " points past the end");
            return outer;
        }
        _end = _pos + length;
        return outer;
    }
    void leaveSection(size_t outer, const char* what) {
        // A section has to be used up exactly. Leftover bytes mean that its length and its
        // contents disagree.
        if (ok() && _pos != _end) fail(std::string("unread bytes at the end of the ") + what + " section");
        if (!ok()) {
            // Widening the end alone would make bytes readable again after a failure, so the
            // position moves to the outer end as well.
            _end = outer;
            _pos = outer;
            return;
        }
        _end = outer;
    }

private:
    bool need(size_t n) {
        // Returns early after a failure, so the first message stands.
        if (!ok()) return false;
        if (n > remaining()) {
            fail("data cut short");
            return false;
        }
        return true;
    }

    const uint8_t* _data;
    size_t _pos = 0;
    size_t _end;
    std::string _error;
};

class Decoder {
public:
    Decoder(const uint8_t* data, size_t size) : _in(data, size) {}

    bool decode(LayoutDocument* document, std::string* error) {
        run(document);
        // The sections must account for the whole input. The error text is written only on
        // failure, and the document may then hold the part decoded so far.
        if (_in.ok() && _in.remaining() != 0) _in.fail("unread bytes after the last section");
        if (!_in.ok()) *error = _in.error();
        return _in.ok();
    }

private:
    void run(LayoutDocument* document) {
        uint8_t magic[4];
        for (uint8_t& b : magic) b = _in.u8();
        // Input shorter than the magic is reported as cut short, not as a wrong magic.
        if (!_in.ok()) return;
        if (std::memcmp(magic, kLayoutMagic, 4) != 0) {
            _in.fail("not a layout file (wrong magic)");
            return;
        }
        const uint16_t version = _in.u16();
        if (_in.ok() && version != kLayoutBinaryVersion) {
            _in.fail("unsupported version " + std::to_string(version));
            return;
        }
        const uint16_t flags = _in.u16();
        // A flag this reader does not know is refused rather than skipped, as it may change what
        // follows.
        if (_in.ok() && (flags & ~kFlagTimeline) != 0) {
            _in.fail("unknown flags " + std::to_string(flags));
            return;
        }

        // The steps from here on need no check in between: after a failure, lengths and counts
        // read as zero and the loops do not run. Strings must be decoded before anything that
        // calls str.
        size_t outer = _in.enterSection(_in.u32(), "strings");
        strings();
        _in.leaveSection(outer, "strings");

        outer = _in.enterSection(_in.u32(), "sheets");
        // Each sheet is one four-byte string index.
        const uint32_t sheets = _in.count(4);
        for (uint32_t i = 0; i < sheets && _in.ok(); ++i) document->sheets.push_back(str());
        _in.leaveSection(outer, "sheets");

        outer = _in.enterSection(_in.u32(), "nodes");
        node(&document->root, 0);
        _in.leaveSection(outer, "nodes");

        document->hasTimeline = (flags & kFlagTimeline) != 0;
        if (document->hasTimeline) {
            outer = _in.enterSection(_in.u32(), "timeline");
            timeline(&document->timeline);
            _in.leaveSection(outer, "timeline");
        }
    }

    void strings() {
        // Even an empty string takes four bytes, for its length.
        const uint32_t n = _in.count(4);
        _strings.resize(n);
        for (uint32_t i = 0; i < n && _in.ok(); ++i) {
            const uint32_t length = _in.u32();
            // Checked here, ahead of the check in bytes, to give an error that names the length.
            // The limit is the end of the strings section.
            if (_in.ok() && length > _in.remaining()) {
                _in.fail("a string's length " + std::to_string(length) + " points past the end");
                return;
            }
            _in.bytes(&_strings[i], length);
        }
    }

    const std::string& str() {
        static const std::string empty;
        const uint32_t i = _in.u32();
        if (!_in.ok()) return empty;
        if (i >= _strings.size()) {
            _in.fail("string index " + std::to_string(i) + " out of range");
            return empty;
        }
        // The reference stays valid while decoding goes on, because the table is not resized after
        // strings() returns.
        return _strings[i];
    }

    void node(LayoutNode* n, int depth) {
        // Bounds the recursion, so deeply nested input cannot exhaust the stack. The root is at
        // depth 0, so the deepest node accepted is at kLayoutMaxDepth - 1.
        if (depth >= kLayoutMaxDepth) {
            _in.fail("nodes nested deeper than " + std::to_string(kLayoutMaxDepth));
            return;
        }
        const uint8_t kind = _in.u8();
        if (!_in.ok()) return;
        if (kind >= kLayoutKindCount) {
            _in.fail("unknown node kind " + std::to_string(kind));
            return;
        }
        n->kind = static_cast<LayoutKind>(kind);
        n->name = str();
        n->tag = _in.i32();
        n->z = _in.i32();
        n->position.x = _in.f32();
        n->position.y = _in.f32();
        n->anchor.x = _in.f32();
        n->anchor.y = _in.f32();
        // Position, anchor, rotation and scale need only be finite, but a size must also pass
        // checkLayoutNumber, where key 0 stands for a node's own size.
        n->size.width = number(LayoutProperty{0}, "size");
        n->size.height = number(LayoutProperty{0}, "size");
        n->rotation = _in.f32();
        n->scaleX = _in.f32();
        n->scaleY = _in.f32();
        // The braces matter: they fix the order of the three reads from left to right, which the
        // arguments of an ordinary call do not.
        n->color = {_in.u8(), _in.u8(), _in.u8()};
        n->opacity = _in.u8();
        const uint8_t flags = _in.u8();
        if (_in.ok() && (flags & ~kNodeFlagsKnown) != 0) {
            _in.fail("unknown node flags " + std::to_string(flags));
            return;
        }
        n->visible = flags & kNodeFlagVisible;
        n->cascadeColor = flags & kNodeFlagCascadeColor;
        n->cascadeOpacity = flags & kNodeFlagCascadeOpacity;
        n->sizeGiven = flags & kNodeFlagSizeGiven;
        n->touchEnabled = flags & kNodeFlagTouchEnabled;
        n->enabled = flags & kNodeFlagEnabled;
        // A node that is not a widget must have touch off and enabled on. Flags of 33, visible and
        // enabled, pass for it, while 1, visible alone, is refused.
        if (_in.ok() && !isWidgetKind(n->kind) && (n->touchEnabled || !n->enabled)) {
            _in.fail(std::string("touch flags on a ") + layoutKindName(n->kind));
            return;
        }

        const uint16_t properties = _in.u16();
        // The count needs no check against the remaining bytes, since nothing is allocated by it
        // and the loop ends at the first failed read.
        for (uint16_t i = 0; i < properties && _in.ok(); ++i) property(n);

        // A node takes at least 60 bytes, so with 120 bytes left a count of 3 is refused before
        // the resize.
        const uint32_t children = _in.count(kMinNodeBytes);
        n->children.resize(children);
        const bool itemsAreWidgets = n->kind == LayoutKind::ListView || n->kind == LayoutKind::PageView;
        for (uint32_t i = 0; i < children && _in.ok(); ++i) {
            node(&n->children[i], depth + 1);
            // The child's kind is known only once it has been read, so this check comes after the
            // recursion.
            if (_in.ok() && itemsAreWidgets && !isWidgetKind(n->children[i].kind)) {
                _in.fail(std::string("a ") + layoutKindName(n->children[i].kind) + " as an item of a " +
                         layoutKindName(n->kind));
                return;
            }
        }
    }

    // A float that the property (or a node's size) may have.
    float number(LayoutProperty key, const char* what) {
        const float v = _in.f32();
        if (!_in.ok()) return 0.f;
        // A null result means the value is allowed; otherwise the text says what is wrong and goes
        // into the error.
        if (const char* range = checkLayoutNumber(key, v)) {
            _in.fail(std::string("\"") + what + "\" " + std::to_string(v) + ": " + range);
            return 0.f;
        }
        return v;
    }

    void property(LayoutNode* n) {
        const uint8_t key = _in.u8();
        if (!_in.ok()) return;
        const LayoutPropertyInfo* info = layoutPropertyInfo(key);
        if (!info) {
            _in.fail("unknown property " + std::to_string(key));
            return;
        }
        // One bit for each kind: a node of kind 3 needs bit value 8 in the mask. The shift is in
        // range because node() has already refused unknown kinds.
        if (!(info->kinds & (1u << static_cast<unsigned>(n->kind)))) {
            _in.fail(std::string("property \"") + info->name + "\" on a " + layoutKindName(n->kind));
            return;
        }
        // Without this check the emplace at the end would silently keep the first value and drop
        // the second.
        if (n->properties.count(info->key)) {
            _in.fail(std::string("property \"") + info->name + "\" given twice");
            return;
        }
        LayoutValue value;
        switch (info->type) {
            case LayoutValueType::Picture: {
                const uint8_t source = _in.u8();
                if (_in.ok() && source > 1) {
                    _in.fail("unknown picture source " + std::to_string(source));
                    return;
                }
                value = LayoutPicture{static_cast<LayoutPicture::Source>(source), str()};
                break;
            }
            case LayoutValueType::String: value = str(); break;
            case LayoutValueType::Float: value = number(info->key, info->name); break;
            case LayoutValueType::Rgb: value = Color3{_in.u8(), _in.u8(), _in.u8()}; break;
            case LayoutValueType::Rgba: value = Color4{_in.u8(), _in.u8(), _in.u8(), _in.u8()}; break;
            case LayoutValueType::Enum: {
                const uint8_t v = _in.u8();
                // The number of valid values depends on the property and on the node's kind. With
                // two names, 0 and 1 pass and 2 is refused.
                if (_in.ok() && v >= layoutEnumNames(info->key, n->kind).size()) {
                    _in.fail(std::string("value ") + std::to_string(v) + " of \"" + info->name + "\" out of range");
                    return;
                }
                value = v;
                break;
            }
            case LayoutValueType::Bool: value = _in.boolean(); break;
            case LayoutValueType::Size: {
                // Read into a variable first, because the order in which a call's arguments are
                // evaluated is not fixed and width and height could be swapped.
                const float w = number(info->key, info->name);
                value = Size(w, number(info->key, info->name));
                break;
            }
        }
        // Also reached when reading the value failed; the stored value then means nothing, and
        // decode returns false.
        n->properties.emplace(info->key, std::move(value));
    }

    void timeline(TimelineData* t) {
        t->duration = _in.frame(kLayoutMaxFrames, "duration");
        // Three fields of four bytes: name index, start and end.
        const uint32_t animations = _in.count(12);
        std::set<std::string> names;
        for (uint32_t i = 0; i < animations && _in.ok(); ++i) {
            AnimationInfo a;
            a.name = str();
            a.startFrame = _in.frame(t->duration, "animation start");
            a.endFrame = _in.frame(t->duration, "animation end");
            if (!_in.ok()) return;
            // Start and end may be equal, which gives an animation of a single frame.
            if (a.endFrame < a.startFrame) {
                _in.fail("animation \"" + a.name + "\" ends before it starts");
                return;
            }
            if (!names.insert(a.name).second) {
                _in.fail("animation \"" + a.name + "\" given twice");
                return;
            }
            t->animations.push_back(std::move(a));
        }
        // Node name index, property byte and key count: 4 + 1 + 4.
        const uint32_t tracks = _in.count(9);
        t->tracks.resize(tracks);
        for (uint32_t i = 0; i < tracks && _in.ok(); ++i) track(&t->tracks[i], t->duration);
    }

    void track(TimelineTrack* track, int duration) {
        track->node = str();
        const uint8_t property = _in.u8();
        if (!_in.ok()) return;
        if (property >= kTrackPropertyCount) {
            _in.fail("unknown animated property " + std::to_string(property));
            return;
        }
        track->property = static_cast<TrackProperty>(property);
        // The smallest key is a four-byte frame and a one-byte value.
        const uint32_t keys = _in.count(5);
        if (_in.ok() && keys == 0) {
            _in.fail("a track without keys");
            return;
        }
        track->keys.resize(keys);
        for (uint32_t i = 0; i < keys && _in.ok(); ++i) {
            Keyframe& k = track->keys[i];
            k.frame = _in.frame(duration, "key frame");
            // Frames must strictly increase, so 0, 10, 10 is refused at the third key. The first
            // key has nothing to be compared with and may start after frame 0.
            if (_in.ok() && i > 0 && k.frame <= track->keys[i - 1].frame) {
                _in.fail("key frames out of order");
                return;
            }
            switch (track->property) {
                case TrackProperty::Position:
                case TrackProperty::Scale:
                    k.v[0] = _in.f32();
                    k.v[1] = _in.f32();
                    break;
                case TrackProperty::Rotation: k.v[0] = _in.f32(); break;
                // Kept on the scale of 0 to 255, as toByte wrote it, not brought down to 0 to 1.
                case TrackProperty::Opacity: k.v[0] = _in.u8(); break;
                case TrackProperty::Color:
                    for (float& v : k.v) v = _in.u8();
                    break;
                case TrackProperty::Visible: k.v[0] = _in.boolean() ? 1.f : 0.f; break;
            }
        }
    }

    Reader _in;
    std::vector<std::string> _strings;
};

}  // namespace

// One document serves both passes, as the writer's string pointers require.
std::vector<uint8_t> encodeLayout(const LayoutDocument& document) { return Writer(document).write(document); }

bool decodeLayout(const uint8_t* data, size_t size, LayoutDocument* document, std::string* error) {
    *document = LayoutDocument();
    // The document was reset above, so nothing from an earlier use is mixed in. Empty input fails
    // with "data cut short at byte 0".
    return Decoder(data, size).decode(document, error);
}

}  // namespace gx
