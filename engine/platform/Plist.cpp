/*
 * Turns an XML property list into a Value tree. Input arrives as text or as a file name; tinyxml2
 * parses it, the root is checked to be a plist with exactly one value, and a recursive reader
 * converts that value and its children. Reading is strict: the first problem stops it, and its
 * message travels back through a shared error string. On failure the caller gets an empty Value,
 * never a partly filled one.
 */
#include "engine/platform/Plist.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <tinyxml2.h>

#include "engine/platform/FileLookup.h"

namespace gx {

namespace {

using tinyxml2::XMLElement;

// Holds the error for one run; the reading methods return false once it is set, and each caller
// passes that straight up.
struct Reader {
    std::string error;

    bool fail(const XMLElement* at, const std::string& what) {
        // Keeps the first message, which lies nearest the cause. Returning false lets callers
        // report and leave in one statement.
        if (error.empty()) error = what + " at line " + std::to_string(at ? at->GetLineNum() : 0);
        return false;
    }

    static std::string text(const XMLElement* e) {
        const char* t = e->GetText();
        // GetText gives null for an element without text, such as an empty string element; that
        // reads as "".
        return t ? t : "";
    }

    static std::string trimmed(const std::string& s) {
        const size_t b = s.find_first_not_of(" \t\r\n");
        if (b == std::string::npos) return "";
        const size_t e = s.find_last_not_of(" \t\r\n");
        return s.substr(b, e - b + 1);
    }

    // Element children only: text between elements must be white space.
    bool onlyElements(const XMLElement* e) {
        for (const tinyxml2::XMLNode* n = e->FirstChild(); n; n = n->NextSibling()) {
            if (n->ToComment()) continue;
            // White space from indentation also arrives as text nodes, so only text with something
            // else in it is an error.
            if (n->ToText()) {
                if (!trimmed(n->Value()).empty()) return fail(e, std::string("text inside <") + e->Name() + ">");
                continue;
            }
            if (!n->ToElement()) return fail(e, std::string("unexpected content in <") + e->Name() + ">");
        }
        return true;
    }

    // Calls itself for the values inside dict and array. `out` is assigned only once the element
    // has been read completely.
    bool readValue(const XMLElement* e, Value& out) {
        const char* name = e->Name();
        if (std::strcmp(name, "dict") == 0) {
            if (!onlyElements(e)) return false;
            ValueMap map;
            for (const XMLElement* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
                if (std::strcmp(k->Name(), "key") != 0)
                    return fail(k, std::string("<") + k->Name() + "> where a <key> belongs");
                // The value is whatever element follows the key, so children are taken in pairs.
                const XMLElement* v = k->NextSiblingElement();
                if (!v) return fail(k, "key \"" + text(k) + "\" without a value");
                Value value;
                if (!readValue(v, value)) return false;
                // A repeated key replaces the earlier value. Key text is used as written, without
                // trimming.
                map[text(k)] = std::move(value);
                // Moves onto the value, so the loop's own step lands on the next key: from key a,
                // value 1, key b it goes straight to b.
                k = v;
            }
            out = Value(std::move(map));
            return true;
        }
        if (std::strcmp(name, "array") == 0) {
            if (!onlyElements(e)) return false;
            ValueVector items;
            for (const XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
                Value value;
                if (!readValue(c, value)) return false;
                items.push_back(std::move(value));
            }
            out = Value(std::move(items));
            return true;
        }
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            if (e->FirstChild()) return fail(e, std::string("<") + name + "> with content");
            out = Value(name[0] == 't');
            return true;
        }
        // The types below hold plain text, so a nested element is refused once for all of them.
        if (e->FirstChildElement()) return fail(e, std::string("element inside <") + name + ">");
        // A date is kept as its text, not interpreted.
        if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) {
            out = Value(text(e));
            return true;
        }
        if (std::strcmp(name, "data") == 0) {
            // The encoded text is not decoded; only line breaks and other white space are removed,
            // so "AB CD" gives "ABCD".
            std::string compact;
            for (char c : text(e))
                if (!std::isspace(static_cast<unsigned char>(c))) compact += c;
            out = Value(std::move(compact));
            return true;
        }
        if (std::strcmp(name, "integer") == 0) {
            const std::string t = trimmed(text(e));
            char* end = nullptr;
            // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE
            // would reject a good number.
            errno = 0;
            const long long v = std::strtoll(t.c_str(), &end, 10);
            // Parsing must reach the end: "12x" stops at x and fails. Empty text needs its own
            // test, because there `end` is already at the terminator.
            if (t.empty() || *end != '\0' || errno == ERANGE) return fail(e, "bad integer \"" + t + "\"");
            // A number too large for int becomes a double: with 32-bit int, 3000000000 does. Above
            // 2^53 a double may round it.
            if (v >= INT_MIN && v <= INT_MAX)
                out = Value(static_cast<int>(v));
            else
                out = Value(static_cast<double>(v));
            return true;
        }
        if (std::strcmp(name, "real") == 0) {
            const std::string t = trimmed(text(e));
            char* end = nullptr;
            const double v = std::strtod(t.c_str(), &end);
            // strtod also accepts "inf" and "nan" and turns "1e999" into infinity; the finite test
            // refuses these.
            if (t.empty() || *end != '\0' || !std::isfinite(v)) return fail(e, "bad real \"" + t + "\"");
            out = Value(v);
            return true;
        }
        return fail(e, std::string("unknown element <") + name + ">");
    }
};

}  // namespace

Value readPlistText(const char* text, size_t size, std::string* error) {
    Reader reader;
    tinyxml2::XMLDocument doc;
    Value result;
    if (!text || size == 0) {
        reader.error = "empty text";
    } else if (doc.Parse(text, size) != tinyxml2::XML_SUCCESS) {
        reader.error = std::string("not XML: ") + doc.ErrorStr();
    } else {
        const XMLElement* root = doc.RootElement();
        if (!root || std::strcmp(root->Name(), "plist") != 0) {
            reader.error = "the root element is not <plist>";
        } else if (reader.onlyElements(root)) {
            const XMLElement* value = root->FirstChildElement();
            if (!value)
                reader.error = "<plist> holds no value";
            else if (value->NextSiblingElement())
                reader.fail(value->NextSiblingElement(), "more than one value in <plist>");
            else
                reader.readValue(value, result);
        }
    }
    // `error` is written only on failure, so after a success it still holds what the caller had in
    // it.
    if (!reader.error.empty()) {
        if (error) *error = reader.error;
        return Value();
    }
    return result;
}

Value readPlist(const std::string& fileOrText, std::string* error) {
    // Text is recognised by its first character after white space being an opening angle bracket;
    // everything else is taken as a file name.
    const size_t first = fileOrText.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && fileOrText[first] == '<')
        return readPlistText(fileOrText.data(), fileOrText.size(), error);
    const std::string data = FileLookup::getInstance().getStringFromFile(fileOrText);
    // An empty file gives the same message as one that cannot be read.
    if (data.empty()) {
        if (error) *error = "cannot read \"" + fileOrText + "\"";
        return Value();
    }
    return readPlistText(data.data(), data.size(), error);
}

}  // namespace gx
