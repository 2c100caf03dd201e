// Reading the dumps the game binary writes (`FRAME dump FILE`): the JSON document of a file,
// and nodes of its "scene" tree looked up by name. Header only; used by the end-to-end and the
// binary tests alike. Nothing here throws: a missing or broken file reads as a document that
// is not an object, and a lookup that finds nothing returns null. The nodes returned belong to
// the document they were found in.
#pragma once

#include <rapidjson/document.h>

#include <initializer_list>
#include <string>

#include "support/TempDir.h"

namespace gxtest {

// The JSON document of the file; not an object when the file is missing or not JSON.
inline rapidjson::Document readDump(const std::string& path) {
    rapidjson::Document document;
    document.Parse(readFile(path).c_str());
    return document;
}

// The "scene" tree of a dump; a null value when there is none.
inline const rapidjson::Value& dumpScene(const rapidjson::Value& dump) {
    static const rapidjson::Value kNone;
    return dump.IsObject() && dump.HasMember("scene") ? dump["scene"] : kNone;
}

// The first node of the dump tree with that name (depth first), or null.
inline const rapidjson::Value* findDumpNode(const rapidjson::Value& node, const std::string& name) {
    if (!node.IsObject()) return nullptr;
    if (node.HasMember("name") && node["name"].IsString() && name == node["name"].GetString()) return &node;
    if (!node.HasMember("children") || !node["children"].IsArray()) return nullptr;
    for (const auto& child : node["children"].GetArray()) {
        if (const rapidjson::Value* found = findDumpNode(child, name)) return found;
    }
    return nullptr;
}

// The node reached from `node` through direct children with these names, in turn (the first
// child of each name), or null. Tells apart nodes of one name in different places of the tree.
inline const rapidjson::Value* findDumpPath(const rapidjson::Value& node, std::initializer_list<std::string> names) {
    const rapidjson::Value* at = &node;
    for (const std::string& name : names) {
        if (!at->IsObject() || !at->HasMember("children") || !(*at)["children"].IsArray()) return nullptr;
        const rapidjson::Value* next = nullptr;
        for (const auto& child : (*at)["children"].GetArray()) {
            if (child.HasMember("name") && child["name"].IsString() && name == child["name"].GetString()) {
                next = &child;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
    }
    return at;
}

}  // namespace gxtest
