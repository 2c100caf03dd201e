#include "foundation/SaveXml.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileLookup.h"

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

namespace {

constexpr const char* kFileName = "com_va_raz.xml";
constexpr const char* kRootName = "va_raz";
// The store holds a handful of small values; a file far beyond that is damage, not data.
constexpr size_t kMaxFileBytes = size_t{1} << 20;

// A key is an element name, so it must be one the parser reads back: anything else would be
// written into a file that no longer parses, losing every value in it.
bool isValidKey(const char* key) {
    if (!key || !*key) return false;
    if (!tinyxml2::XMLUtil::IsNameStartChar(static_cast<unsigned char>(key[0]))) return false;
    for (const char* p = key + 1; *p; ++p)
        if (!tinyxml2::XMLUtil::IsNameChar(static_cast<unsigned char>(*p))) return false;
    return true;
}

bool checkKeyForWrite(const char* key) {
    if (isValidKey(key)) return true;
    gx::log("SaveXml: invalid key \"%s\" (keys must be XML names); nothing written", key ? key : "(null)");
    return false;
}

// "%f" text of any double: about 320 characters for the largest ones.
std::string formatFixed(double value) {
    int length = std::snprintf(nullptr, 0, "%f", value);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, "%f", value);
    return text;
}

// True when the document holds one element and, beside it, only declarations, comments and
// other markup. The parser keeps what it read before an error, stops quietly at a stray closing
// tag and accepts text beside the root; a file like that is broken, as rewriting it would drop
// its unread part or print text that no longer parses.
bool hasOnlyTheRoot(const XMLDocument& doc) {
    int elements = 0;
    for (const XMLNode* node = doc.FirstChild(); node; node = node->NextSibling()) {
        if (node->ToElement()) ++elements;
        else if (node->ToText()) return false;
    }
    return elements == 1;
}

// The store's parsed document and its root; null (after logging why) when the file is
// missing, empty, unparsable or has no root element.
XMLElement* loadRoot(std::unique_ptr<XMLDocument>& doc) {
    std::string text;
    gx::readRegularFile(SaveXml::getXMLFilePath(), text, kMaxFileBytes);
    if (text.empty()) {
        gx::log("can not read xml file");
        return nullptr;
    }
    doc = std::make_unique<XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    doc->Parse(text.data(), text.size());
    XMLElement* root = doc->RootElement();
    if (!root || doc->Error() || !hasOnlyTheRoot(*doc)) {
        gx::log("read root node error");
        return nullptr;
    }
    return root;
}

// The first element under the root named `key`, with the parsed document handed back for the
// caller to change and save; `root` (when asked) is null when the file is broken.
XMLElement* getXMLNodeForKey(const char* key, std::unique_ptr<XMLDocument>& doc, XMLElement** root = nullptr) {
    if (root) *root = nullptr;
    if (!key) return nullptr;
    XMLElement* rootNode = loadRoot(doc);
    if (root) *root = rootNode;
    if (!rootNode) return nullptr;
    for (XMLElement* node = rootNode->FirstChildElement(); node; node = node->NextSiblingElement())
        if (std::strcmp(node->Name(), key) == 0) return node;
    return nullptr;
}

// The text under `key`; false when the key, its text or the file is missing.
bool readValue(const char* key, std::string& value) {
    if (!isValidKey(key)) return false;
    std::unique_ptr<XMLDocument> doc;
    XMLElement* node = getXMLNodeForKey(key, doc);
    const XMLNode* child = node ? node->FirstChild() : nullptr;
    if (!child || !child->Value()) return false;
    value = child->Value();
    return true;
}

std::unique_ptr<XMLDocument> newDocument() {
    auto doc = std::make_unique<XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    doc->InsertEndChild(doc->NewDeclaration());
    doc->InsertEndChild(doc->NewElement(kRootName));
    return doc;
}

// Prints the document (indented, as tinyxml2 prints by default) and replaces the file with it.
bool save(const XMLDocument& doc) {
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    std::string text(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
    if (text.size() > kMaxFileBytes) {
        // The next read would take such a file for damage and lose every value in it.
        gx::log("SaveXml: the store would take %zu bytes, more than the %zu a read takes; nothing written",
                text.size(), kMaxFileBytes);
        return false;
    }
    if (gx::writeFileAtomically(SaveXml::getXMLFilePath(), text)) return true;
    gx::log("SaveXml: cannot write %s (%s)", SaveXml::getXMLFilePath().c_str(), std::strerror(errno));
    return false;
}

void setValueForKey(const char* key, const std::string& value) {
    if (!checkKeyForWrite(key)) return;
    std::unique_ptr<XMLDocument> doc;
    XMLElement* root = nullptr;
    XMLElement* node = getXMLNodeForKey(key, doc, &root);
    if (!root) {
        // Broken or missing (already logged): keep what is there for inspection and start over,
        // rather than refusing every later write.
        gx::keepAside(SaveXml::getXMLFilePath());
        doc = newDocument();
        root = doc->RootElement();
    }
    if (node) {
        XMLNode* child = node->FirstChild();
        if (tinyxml2::XMLText* text = child ? child->ToText() : nullptr) {
            text->SetValue(value.c_str());
            // A CDATA section would be printed raw, and a "]]>" in the value would end it.
            text->SetCData(false);
        } else {
            // No text (or something else first that our store never writes, such as an element,
            // whose name must not become the value): the text goes first, where readers look.
            node->InsertFirstChild(doc->NewText(value.c_str()));
        }
    } else {
        XMLElement* element = doc->NewElement(key);
        element->InsertEndChild(doc->NewText(value.c_str()));
        root->InsertEndChild(element);
    }
    save(*doc);
}

}  // namespace

std::string SaveXml::s_filePath;
bool SaveXml::s_isFilePathInitialized = false;
SaveXml* SaveXml::s_sharedSaveXml = nullptr;

SaveXml::~SaveXml() = default;

bool SaveXml::getBoolForKey(const char* key, bool defaultValue) {
    std::string text;
    return readValue(key, text) ? text == "true" : defaultValue;
}

int SaveXml::getIntegerForKey(const char* key, int defaultValue) {
    std::string text;
    if (!readValue(key, text)) return defaultValue;
    // atoi without its overflow: strtol saturates at the long limits, then clamp to int.
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

float SaveXml::getFloatForKey(const char* key, float defaultValue) {
    std::string text;
    if (!readValue(key, text)) return defaultValue;
    double value = std::strtod(text.c_str(), nullptr);
    // Narrowing a double beyond the float range is undefined; the stored value meant "huge".
    if (value > FLT_MAX) return INFINITY;
    if (value < -FLT_MAX) return -INFINITY;
    return static_cast<float>(value);
}

double SaveXml::getDoubleForKey(const char* key, double defaultValue) {
    std::string text;
    return readValue(key, text) ? std::strtod(text.c_str(), nullptr) : defaultValue;
}

std::string SaveXml::getStringForKey(const char* key, const std::string& defaultValue) {
    std::string text;
    return readValue(key, text) ? text : defaultValue;
}

void SaveXml::setBoolForKey(const char* key, bool value) { setValueForKey(key, value ? "true" : "false"); }

void SaveXml::setIntegerForKey(const char* key, int value) { setValueForKey(key, std::to_string(value)); }

void SaveXml::setFloatForKey(const char* key, float value) { setValueForKey(key, formatFixed(value)); }

void SaveXml::setDoubleForKey(const char* key, double value) { setValueForKey(key, formatFixed(value)); }

void SaveXml::setStringForKey(const char* key, const std::string& value) { setValueForKey(key, value); }

void SaveXml::flush() {}

void SaveXml::deleteValueForKey(const char* key) {
    if (!key) {
        gx::log("the key is invalid");
        return;
    }
    if (!checkKeyForWrite(key)) return;
    std::unique_ptr<XMLDocument> doc;
    XMLElement* node = getXMLNodeForKey(key, doc);
    if (!node) return;
    doc->DeleteNode(node);
    save(*doc);
}

std::map<std::string, std::string> SaveXml::LoadAll() {
    std::map<std::string, std::string> values;
    std::unique_ptr<XMLDocument> doc;
    XMLElement* root = loadRoot(doc);
    if (!root) return values;
    for (XMLElement* node = root->FirstChildElement(); node; node = node->NextSiblingElement()) {
        const XMLNode* child = node->FirstChild();
        // The first element of a name wins, as in the lookup.
        values.emplace(node->Name(), child && child->Value() ? child->Value() : "");
    }
    return values;
}

SaveXml* SaveXml::getInstance() {
    if (!s_sharedSaveXml) {
        initXMLFilePath();
        if (!isXMLFileExist() && !createXMLFile()) return nullptr;
        s_sharedSaveXml = new SaveXml();
    }
    return s_sharedSaveXml;
}

void SaveXml::destroyInstance() {
    if (s_sharedSaveXml) s_sharedSaveXml->release();
    s_sharedSaveXml = nullptr;
    s_filePath.clear();
    s_isFilePathInitialized = false;
}

void SaveXml::setDelegate(SaveXml* other) {
    if (other == s_sharedSaveXml) return;
    if (s_sharedSaveXml) s_sharedSaveXml->release();
    s_sharedSaveXml = other;
}

bool SaveXml::isXMLFileExist() { return gx::FileLookup::getInstance().isFileExist(getXMLFilePath()); }

const std::string& SaveXml::getXMLFilePath() {
    initXMLFilePath();
    return s_filePath;
}

void SaveXml::initXMLFilePath() {
    if (s_isFilePathInitialized) return;
    s_filePath = gx::FileLookup::getInstance().getWritablePath() + kFileName;
    s_isFilePathInitialized = true;
}

bool SaveXml::createXMLFile() { return save(*newDocument()); }
