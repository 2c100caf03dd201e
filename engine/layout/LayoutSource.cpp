// Sections: value readers (numbers, pairs, colours, pictures), nodes and their kind properties,
// the timeline and its tracks (with the check that each track's node exists), the entry points.
#include "engine/layout/LayoutSource.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <set>

#include "engine/layout/LayoutBinary.h"

namespace gx {

namespace {

using Json = rapidjson::Value;

// Walks the parsed JSON and fills a LayoutDocument, checking as it goes. Most readers take a
// value, its path for messages and a place for the result. They return false once fail has stored
// a message, and callers return at once, so the first problem met is the one reported. Paths grow
// on the way down: a wrong x in the root's third child gives "root/children[2]/position[0]:
// expected a number".
class SourceParser {
public:
    // The string is borrowed: it must not be null and must outlive the parser. Only fail writes to
    // it, so a successful parse leaves it unchanged.
    explicit SourceParser(std::string* error) : _error(error) {}

    bool document(const Json& json, LayoutDocument* doc) {
        if (!json.IsObject()) return fail("", "the file must hold one JSON object");
        if (!allowOnly(json, "", {"layout", "sheets", "root", "timeline"})) return false;
        const Json* version = member(json, "layout");
        if (!version || !version->IsInt() || version->GetInt() != 1)
            return fail("layout", "expected the source format version 1");
        if (const Json* sheets = member(json, "sheets")) {
            if (!sheets->IsArray()) return fail("sheets", "expected an array of plist files");
            for (rapidjson::SizeType i = 0; i < sheets->Size(); ++i) {
                std::string sheet;
                if (!string((*sheets)[i], "sheets[" + std::to_string(i) + "]", &sheet)) return false;
                if (sheet.empty()) return fail("sheets[" + std::to_string(i) + "]", "empty file name");
                doc->sheets.push_back(std::move(sheet));
            }
        }
        const Json* root = member(json, "root");
        if (!root) return fail("root", "missing");
        if (!node(*root, "root", 0, &doc->root)) return false;
        // The timeline comes after the root because the node path of each track is looked up in
        // the finished tree.
        if (const Json* timeline = member(json, "timeline")) {
            doc->hasTimeline = true;
            // The this-> is needed: the local variable of the same name hides the method.
            if (!this->timeline(*timeline, "timeline", doc->root, &doc->timeline)) return false;
        }
        return true;
    }

private:
    // Returns false in every case, so that a caller can store the message and leave in one
    // statement. An empty path, used for the file as a whole, drops the "path: " prefix.
    bool fail(const std::string& path, const std::string& what) {
        *_error = (path.empty() ? std::string() : path + ": ") + what;
        return false;
    }

    // Null means that the member is absent; the caller decides whether that is an error. Callers
    // must have checked that the value is an object, because FindMember asserts it.
    static const Json* member(const Json& object, const char* name) {
        auto it = object.FindMember(name);
        return it == object.MemberEnd() ? nullptr : &it->value;
    }

    static std::string join(const std::string& path, const std::string& name) {
        return path.empty() ? name : path + "/" + name;
    }

    // Catches misspelt members. Without it an optional "tracks" written as "track" would be
    // skipped and the animation lost with no message. Names are built with their length, so one
    // containing a zero byte is not cut short and taken for a known name.
    bool allowOnly(const Json& object, const std::string& path, std::initializer_list<const char*> names) {
        for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
            const std::string name(it->name.GetString(), it->name.GetStringLength());
            bool known = false;
            for (const char* n : names) known = known || name == n;
            if (!known) return fail(join(path, name), "unknown member");
        }
        return true;
    }

    // --- values ----------------------------------------------------------------------------

    bool number(const Json& v, const std::string& path, float* out) {
        if (!v.IsNumber()) return fail(path, "expected a number");
        const double d = v.GetDouble();
        // The limit lies well below the largest float (about 3.4e38), so the cast that follows
        // gives a finite value. 1e300, a valid double, is stopped here.
        if (!std::isfinite(d) || std::fabs(d) > 1e30) return fail(path, "number out of range");
        *out = static_cast<float>(d);
        return true;
    }

    // Both bounds are allowed values. A number written with a fraction or an exponent, such as
    // 3.0, is a double to RapidJSON and fails the first test although its value is whole. The
    // result is written only on success.
    bool integer(const Json& v, const std::string& path, long long low, long long high, long long* out) {
        if (!v.IsInt64()) return fail(path, "expected a whole number");
        const long long i = v.GetInt64();
        if (i < low || i > high)
            return fail(path, "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high));
        *out = i;
        return true;
    }

    // Going through integer makes 256 and -1 errors, where a bare cast would wrap them to 0 and
    // 255.
    bool byte(const Json& v, const std::string& path, uint8_t* out) {
        long long i = 0;
        if (!integer(v, path, 0, 255, &i)) return false;
        *out = static_cast<uint8_t>(i);
        return true;
    }

    bool boolean(const Json& v, const std::string& path, bool* out) {
        if (!v.IsBool()) return fail(path, "expected true or false");
        *out = v.GetBool();
        return true;
    }

    bool string(const Json& v, const std::string& path, std::string* out) {
        if (!v.IsString()) return fail(path, "expected a string");
        out->assign(v.GetString(), v.GetStringLength());
        return true;
    }

    // The shape is the text that follows "expected" in the message. The second number is not read
    // when the first one fails, so the message names the first bad element.
    bool pair(const Json& v, const std::string& path, const char* shape, float* a, float* b) {
        if (!v.IsArray() || v.Size() != 2) return fail(path, std::string("expected ") + shape);
        return number(v[0], path + "[0]", a) && number(v[1], path + "[1]", b);
    }

    // A number (both the same) or a pair.
    bool scale(const Json& v, const std::string& path, float* sx, float* sy) {
        if (v.IsNumber()) {
            if (!number(v, path, sx)) return false;
            *sy = *sx;
            return true;
        }
        return pair(v, path, "a number or [sx, sy]", sx, sy);
    }

    // Components are whole numbers from 0 to 255. When no fourth one is given, alpha keeps its
    // preset 255: [10, 20, 30] gives 10, 20, 30, 255. With alphaAllowed false a fourth component
    // is an error; it is not silently dropped.
    bool colour(const Json& v, const std::string& path, bool alphaAllowed, Color4* out) {
        const bool shaped = v.IsArray() && (v.Size() == 3 || (alphaAllowed && v.Size() == 4));
        if (!shaped) return fail(path, alphaAllowed ? "expected [r, g, b] or [r, g, b, a]" : "expected [r, g, b]");
        uint8_t c[4] = {0, 0, 0, 255};
        for (rapidjson::SizeType i = 0; i < v.Size(); ++i)
            if (!byte(v[i], path + "[" + std::to_string(i) + "]", &c[i])) return false;
        *out = {c[0], c[1], c[2], c[3]};
        return true;
    }

    bool picture(const Json& v, const std::string& path, LayoutPicture* out) {
        // Requiring exactly one member refuses an object that has both "frame" and "file", so the
        // choice between them below needs no order of preference.
        if (!v.IsObject() || v.MemberCount() != 1) return fail(path, "expected {\"frame\": NAME} or {\"file\": PATH}");
        const Json* frame = member(v, "frame");
        const Json* file = member(v, "file");
        if (!frame && !file) return fail(path, "expected {\"frame\": NAME} or {\"file\": PATH}");
        out->source = frame ? LayoutPicture::Source::Frame : LayoutPicture::Source::File;
        if (!string(frame ? *frame : *file, join(path, frame ? "frame" : "file"), &out->name)) return false;
        if (out->name.empty()) return fail(path, "the picture's name is empty");
        return true;
    }

    // --- nodes -----------------------------------------------------------------------------

    bool node(const Json& json, const std::string& path, int depth, LayoutNode* n) {
        // The root has depth 0, so with the limit of 64 the deepest node accepted has depth 63.
        // The test bounds the recursion of this method, and it uses the same limit as the binary
        // form.
        if (depth >= kLayoutMaxDepth) return fail(path, "nodes nested deeper than " + std::to_string(kLayoutMaxDepth));
        if (!json.IsObject()) return fail(path, "expected a node object");
        // The kind is looked up ahead of the loop, wherever it stands in the object, because the
        // defaults, the size rule, the widget flags and the kind properties all depend on it.
        const Json* kind = member(json, "kind");
        if (!kind) return fail(join(path, "kind"), "missing");
        std::string kindName;
        if (!string(*kind, join(path, "kind"), &kindName)) return false;
        if (!layoutKindFromName(kindName, &n->kind))
            return fail(join(path, "kind"), "unknown kind \"" + kindName + "\"");
        // These defaults are set before the loop so that an "anchor" or "touchEnabled" in the
        // source overwrites them.
        n->anchor = defaultLayoutAnchor(n->kind);
        n->touchEnabled = defaultLayoutTouchEnabled(n->kind);

        for (auto it = json.MemberBegin(); it != json.MemberEnd(); ++it) {
            const std::string name(it->name.GetString(), it->name.GetStringLength());
            const std::string at = join(path, name);
            const Json& v = it->value;
            long long i = 0;
            // Holds the result of whichever reader the member's name selects and is tested once,
            // after the whole chain. Some branches store their value before that test, so a node
            // may hold a placeholder such as tag 0 when the parse stops.
            bool ok = true;
            if (name == "kind") {
                continue;
            } else if (name == "name") {
                ok = string(v, at, &n->name);
            } else if (name == "tag") {
                ok = integer(v, at, INT32_MIN, INT32_MAX, &i);
                n->tag = static_cast<int>(i);
            } else if (name == "z") {
                ok = integer(v, at, INT32_MIN, INT32_MAX, &i);
                n->z = static_cast<int>(i);
            } else if (name == "position") {
                ok = pair(v, at, "[x, y]", &n->position.x, &n->position.y);
            } else if (name == "anchor") {
                ok = pair(v, at, "[ax, ay]", &n->anchor.x, &n->anchor.y);
            } else if (name == "size") {
                if (n->kind == LayoutKind::Sprite) return fail(at, "a Sprite is the size of its picture");
                ok = pair(v, at, "[w, h]", &n->size.width, &n->size.height);
                // The range is checked only when both numbers were read; otherwise a second call
                // to fail could replace the reader's message. LayoutProperty{0} is the number of
                // no property and stands here for the node's own size.
                for (float f : {n->size.width, n->size.height})
                    if (const char* range = ok ? checkLayoutNumber(LayoutProperty{0}, f) : nullptr)
                        return fail(at, range);
                n->sizeGiven = true;
            } else if (name == "rotation") {
                ok = number(v, at, &n->rotation);
            } else if (name == "scale") {
                ok = scale(v, at, &n->scaleX, &n->scaleY);
            } else if (name == "visible") {
                ok = boolean(v, at, &n->visible);
            } else if (name == "color") {
                Color4 c;
                ok = colour(v, at, false, &c);
                n->color = c.rgb();
            } else if (name == "opacity") {
                ok = byte(v, at, &n->opacity);
            } else if (name == "cascadeColor") {
                ok = boolean(v, at, &n->cascadeColor);
            } else if (name == "cascadeOpacity") {
                ok = boolean(v, at, &n->cascadeOpacity);
            } else if (name == "touchEnabled" || name == "enabled") {
                if (!isWidgetKind(n->kind)) return fail(at, "a " + kindName + " is no widget");
                ok = boolean(v, at, name == "enabled" ? &n->enabled : &n->touchEnabled);
            } else if (name == "children") {
                continue;  // after the node's own members, so that the kind is known
            } else {
                // A name that is none of the common members is tried as a kind property, and
                // property reports it if it is unknown there too. That is why nodes need no
                // allowOnly call.
                ok = property(v, at, name, n);
            }
            if (!ok) return false;
        }

        if (const Json* children = member(json, "children")) {
            const std::string at = join(path, "children");
            if (!children->IsArray()) return fail(at, "expected an array of nodes");
            // Sized once, before the recursion: each child is filled through a pointer to its
            // element, and growing the vector during that would leave the pointer dangling.
            n->children.resize(children->Size());
            for (rapidjson::SizeType i = 0; i < children->Size(); ++i) {
                const std::string childPath = at + "[" + std::to_string(i) + "]";
                if (!node((*children)[i], childPath, depth + 1, &n->children[i])) return false;
                // Tested after the child has been read, since its kind is known only then.
                const bool itemsAreWidgets = n->kind == LayoutKind::ListView || n->kind == LayoutKind::PageView;
                if (itemsAreWidgets && !isWidgetKind(n->children[i].kind))
                    return fail(childPath, std::string("the items of a ") + layoutKindName(n->kind) +
                                               " must be widgets, not a " + layoutKindName(n->children[i].kind));
            }
        }
        // Tested last because "file" may stand anywhere among the members. get gives null both
        // when the property is absent and when it holds another type.
        if (n->kind == LayoutKind::Particle && !n->get<std::string>(LayoutProperty::File))
            return fail(join(path, "file"), "a Particle needs its plist file");
        return true;
    }

    // Turns one JSON member into a typed value. The property's description selects the reader and
    // with it the alternative the variant holds. The two must agree, because LayoutNode::get
    // returns null when it is asked for a type other than the stored one.
    bool property(const Json& v, const std::string& at, const std::string& name, LayoutNode* n) {
        const LayoutPropertyInfo* info = layoutPropertyInfoByName(name);
        if (!info) return fail(at, "unknown member");
        // Each kind owns one bit of the mask: Button is number 3, so its bit is 1 << 3 = 8.
        if (!(info->kinds & (1u << static_cast<unsigned>(n->kind))))
            return fail(at, std::string("a ") + layoutKindName(n->kind) + " has no \"" + name + "\"");
        LayoutValue value;
        switch (info->type) {
            case LayoutValueType::Picture: {
                LayoutPicture p;
                if (!picture(v, at, &p)) return false;
                value = std::move(p);
                break;
            }
            case LayoutValueType::String: {
                std::string s;
                if (!string(v, at, &s)) return false;
                value = std::move(s);
                break;
            }
            case LayoutValueType::Float: {
                float f = 0.f;
                if (!number(v, at, &f)) return false;
                if (const char* range = checkLayoutNumber(info->key, f)) return fail(at, range);
                value = f;
                break;
            }
            case LayoutValueType::Rgb:
            case LayoutValueType::Rgba: {
                Color4 c;
                if (!colour(v, at, info->type == LayoutValueType::Rgba, &c)) return false;
                // Rgb is stored as Color3 and Rgba as Color4. These are separate alternatives, so
                // asking an Rgb property for a Color4 finds nothing.
                if (info->type == LayoutValueType::Rgb)
                    value = c.rgb();
                else
                    value = c;
                break;
            }
            case LayoutValueType::Enum: {
                const auto& names = layoutEnumNames(info->key, n->kind);
                std::string s;
                if (!string(v, at, &s)) return false;
                // What is stored is the index of the name in the list, so the order of the names
                // is part of the data: the third name is stored as 2. A scan that reaches the end
                // found no match, and the message then lists the accepted names in quotes.
                size_t i = 0;
                while (i < names.size() && names[i] != s) ++i;
                if (i == names.size()) {
                    std::string choices;
                    for (const auto& c : names) choices += (choices.empty() ? "\"" : ", \"") + c + "\"";
                    return fail(at, "expected one of " + choices);
                }
                value = static_cast<uint8_t>(i);
                break;
            }
            case LayoutValueType::Bool: {
                bool b = false;
                if (!boolean(v, at, &b)) return false;
                value = b;
                break;
            }
            case LayoutValueType::Size: {
                Size s;
                if (!pair(v, at, "[w, h]", &s.width, &s.height)) return false;
                for (float f : {s.width, s.height})
                    if (const char* range = checkLayoutNumber(info->key, f)) return fail(at, range);
                value = s;
                break;
            }
        }
        // emplace does not replace an entry that is already there, so when a source repeats a
        // property, the first value stays.
        n->properties.emplace(info->key, std::move(value));
        return true;
    }

    // --- timeline --------------------------------------------------------------------------

    bool timeline(const Json& json, const std::string& path, const LayoutNode& root, TimelineData* t) {
        if (!json.IsObject()) return fail(path, "expected a timeline object");
        if (!allowOnly(json, path, {"duration", "animations", "tracks"})) return false;
        // Read before the rest because it is the upper bound for the animation ranges and key
        // frames that follow. It is itself at most 1 << 24, so the casts from long long to int
        // lose nothing.
        const Json* duration = member(json, "duration");
        if (!duration) return fail(join(path, "duration"), "missing");
        long long d = 0;
        if (!integer(*duration, join(path, "duration"), 0, kLayoutMaxFrames, &d)) return false;
        t->duration = static_cast<int>(d);

        if (const Json* animations = member(json, "animations")) {
            const std::string at = join(path, "animations");
            if (!animations->IsObject()) return fail(at, "expected {\"name\": [start, end], ...}");
            // A JSON object can repeat a name, and RapidJSON keeps both members. The set is what
            // catches a second animation of the same name.
            std::set<std::string> names;
            for (auto it = animations->MemberBegin(); it != animations->MemberEnd(); ++it) {
                AnimationInfo a;
                a.name.assign(it->name.GetString(), it->name.GetStringLength());
                const std::string where = join(at, a.name);
                if (!names.insert(a.name).second) return fail(where, "given twice");
                const Json& range = it->value;
                if (!range.IsArray() || range.Size() != 2) return fail(where, "expected [start, end]");
                long long s = 0, e = 0;
                if (!integer(range[0], where + "[0]", 0, t->duration, &s)) return false;
                // The start just read is the lower bound for the end. With a duration of 60, [20,
                // 10] fails with "expected a whole number from 20 to 60", while [20, 20] passes.
                if (!integer(range[1], where + "[1]", s, t->duration, &e)) return false;
                a.startFrame = static_cast<int>(s);
                a.endFrame = static_cast<int>(e);
                t->animations.push_back(std::move(a));
            }
        }

        if (const Json* tracks = member(json, "tracks")) {
            const std::string at = join(path, "tracks");
            if (!tracks->IsArray()) return fail(at, "expected an array of tracks");
            for (rapidjson::SizeType i = 0; i < tracks->Size(); ++i) {
                TimelineTrack track;
                // As with the timeline, this-> reaches the method behind the local variable's
                // name. A track is added to the list only once it has been read completely.
                if (!this->track((*tracks)[i], at + "[" + std::to_string(i) + "]", root, t->duration, &track))
                    return false;
                t->tracks.push_back(std::move(track));
            }
        }
        return true;
    }

    // Members are looked up by name, so their order in the source does not matter, but the order
    // of reading does: the property must be known before the keys, because it decides the shape of
    // each key's value.
    bool track(const Json& json, const std::string& path, const LayoutNode& root, int duration, TimelineTrack* t) {
        if (!json.IsObject()) return fail(path, "expected a track object");
        if (!allowOnly(json, path, {"node", "property", "keys"})) return false;
        const Json* nodePath = member(json, "node");
        const Json* property = member(json, "property");
        const Json* keys = member(json, "keys");
        if (!nodePath) return fail(join(path, "node"), "missing");
        if (!property) return fail(join(path, "property"), "missing");
        if (!keys) return fail(join(path, "keys"), "missing");
        if (!string(*nodePath, join(path, "node"), &t->node)) return false;
        // This is only a check. The node found is not kept; the track stores the path as text.
        if (!findNode(root, t->node, join(path, "node"))) return false;
        std::string propertyName;
        if (!string(*property, join(path, "property"), &propertyName)) return false;
        if (!trackPropertyFromName(propertyName, &t->property))
            return fail(join(path, "property"), "unknown animated property \"" + propertyName + "\"");
        if (!keys->IsArray() || keys->Empty()) return fail(join(path, "keys"), "expected a non-empty array of keys");

        for (rapidjson::SizeType i = 0; i < keys->Size(); ++i) {
            const std::string at = join(path, "keys") + "[" + std::to_string(i) + "]";
            const Json& key = (*keys)[i];
            if (!key.IsObject()) return fail(at, "expected {\"frame\": N, \"value\": V}");
            if (!allowOnly(key, at, {"frame", "value"})) return false;
            const Json* frame = member(key, "frame");
            const Json* value = member(key, "value");
            if (!frame) return fail(join(at, "frame"), "missing");
            if (!value) return fail(join(at, "value"), "missing");
            Keyframe k;
            long long f = 0;
            if (!integer(*frame, join(at, "frame"), 0, duration, &f)) return false;
            k.frame = static_cast<int>(f);
            // Equal frames are refused as well as falling ones: 0, 10, 10 fails at the third key.
            // The first key may lie on any frame from 0 to the duration.
            if (!t->keys.empty() && k.frame <= t->keys.back().frame)
                return fail(join(at, "frame"), "key frames must increase");
            if (!keyValue(*value, join(at, "value"), t->property, &k)) return false;
            t->keys.push_back(k);
        }
        return true;
    }

    // Fills the leading slots of v; the others keep the 0 that Keyframe gives them. A scale of 2
    // becomes {2, 2, 0}. Colours and opacity stay in the range 0 to 255 and are not turned into
    // fractions: [255, 128, 0] becomes {255, 128, 0}.
    bool keyValue(const Json& v, const std::string& at, TrackProperty property, Keyframe* k) {
        switch (property) {
            case TrackProperty::Position: return pair(v, at, "[x, y]", &k->v[0], &k->v[1]);
            case TrackProperty::Scale: return scale(v, at, &k->v[0], &k->v[1]);
            case TrackProperty::Rotation: return number(v, at, &k->v[0]);
            case TrackProperty::Opacity: {
                uint8_t o = 0;
                if (!byte(v, at, &o)) return false;
                k->v[0] = o;
                return true;
            }
            case TrackProperty::Color: {
                Color4 c;
                if (!colour(v, at, false, &c)) return false;
                k->v[0] = c.r;
                k->v[1] = c.g;
                k->v[2] = c.b;
                return true;
            }
            case TrackProperty::Visible: {
                bool b = false;
                if (!boolean(v, at, &b)) return false;
                k->v[0] = b ? 1.f : 0.f;
                return true;
            }
        }
        // The cases above return for each named property. This line gives a result for a number
        // outside the enum, and it stores no message.
        return false;
    }

    // True when the path names exactly one node: each name unique among its siblings.
    bool findNode(const LayoutNode& root, const std::string& nodePath, const std::string& at) {
        const LayoutNode* n = &root;
        size_t start = 0;
        // An empty path skips the loop and means the root. The comparison is <= so that a path
        // ending in a slash, such as "a/", gets one more round and looks for a child with an empty
        // name, where < would accept it as "a".
        while (!nodePath.empty() && start <= nodePath.size()) {
            const size_t slash = nodePath.find('/', start);
            // For "panel/icon" the first round finds the slash at 5, takes "panel" and moves start
            // to 6. The second finds no slash, takes the rest, "icon", and leaves at the break.
            const std::string name =
                nodePath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            auto pathFault = [&](const char* what) {
                std::string message = what;
                message += " \"";
                message += name;
                message += "\" on the path \"";
                message += nodePath;
                message += '"';
                return fail(at, message);
            };
            const LayoutNode* found = nullptr;
            // The scan goes on after a match, because a second sibling of the same name would make
            // the path ambiguous. Only names used on a track's path are held to this; other
            // siblings may share a name.
            for (const auto& child : n->children) {
                if (child.name != name) continue;
                if (found) return pathFault("more than one node named");
                found = &child;
            }
            if (!found) return pathFault("no node");
            n = found;
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return true;
    }

    std::string* _error;
};

}  // namespace

// The document is reset first, so nothing from an earlier parse remains in it. Syntax errors are
// reported by byte offset, errors in the content by the path of the value. After a false result
// the document may be partly filled. Neither pointer may be null.
bool parseLayoutSource(const std::string& text, LayoutDocument* document, std::string* error) {
    *document = LayoutDocument();
    rapidjson::Document json;
    // Iterative parsing: a deeply nested text cannot exhaust the stack.
    json.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (json.HasParseError()) {
        *error = "JSON error at byte " + std::to_string(json.GetErrorOffset()) + ": " +
                 rapidjson::GetParseError_En(json.GetParseError());
        return false;
    }
    return SourceParser(error).document(json, document);
}

// An empty result goes with a failed parse, whose reason is then in *error. The partly filled
// document is local and is dropped, so nothing of a faulty source gets encoded.
std::vector<uint8_t> compileLayoutSource(const std::string& text, std::string* error) {
    LayoutDocument document;
    if (!parseLayoutSource(text, &document, error)) return {};
    return encodeLayout(document);
}

}  // namespace gx
