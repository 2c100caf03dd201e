// SaveXml: the game's persistent key-value store, one XML file in the writable folder
// (com_va_raz.xml): a root element "va_raz" holding one element per key, named by the key, whose
// text is the value. Every setter saves the whole file at once (atomically). Keys that are not
// XML names are refused, and a setter that finds the file broken keeps it aside
// (com_va_raz.xml.corrupt) and starts a fresh one, so that one bad write or file never loses
// every later value. Getters never fail: a missing key, file or text gives the default.
#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"

class SaveXml : public gx::Ref {
public:
    ~SaveXml() override;

    // The value under `key`; the default when the key, its text or the file is missing.
    // Bools are "true" or not; numbers are read with the atoi/atof rules (saturating).
    virtual bool getBoolForKey(const char* key, bool defaultValue);
    virtual int getIntegerForKey(const char* key, int defaultValue);
    virtual float getFloatForKey(const char* key, float defaultValue);
    virtual double getDoubleForKey(const char* key, double defaultValue);
    virtual std::string getStringForKey(const char* key, const std::string& defaultValue);

    // Each writes the value's text ("true"/"false", "%d", "%f") under `key` and saves the file.
    virtual void setBoolForKey(const char* key, bool value);
    virtual void setIntegerForKey(const char* key, int value);
    virtual void setFloatForKey(const char* key, float value);
    virtual void setDoubleForKey(const char* key, double value);
    virtual void setStringForKey(const char* key, const std::string& value);

    // Nothing to do: every setter has already saved.
    virtual void flush();
    // Removes the key's element and saves.
    virtual void deleteValueForKey(const char* key);

    // The same getters with the defaults false, 0, 0, 0 and "".
    bool getBoolForKey(const char* key) { return getBoolForKey(key, false); }
    int getIntegerForKey(const char* key) { return getIntegerForKey(key, 0); }
    float getFloatForKey(const char* key) { return getFloatForKey(key, 0.f); }
    double getDoubleForKey(const char* key) { return getDoubleForKey(key, 0.0); }
    std::string getStringForKey(const char* key) { return getStringForKey(key, ""); }

    // Every key and its text, in key order; empty when the file is missing or broken.
    std::map<std::string, std::string> LoadAll();

    // The store; the file is created (empty root) when missing. Null when it can neither be
    // found nor created.
    static SaveXml* getInstance();
    // Releases the current store and puts `other` in its place; takes over the caller's
    // reference to `other`.
    static void setDelegate(SaveXml* other);

    static bool isXMLFileExist();
    // The file's path (computed on first use).
    static const std::string& getXMLFilePath();
    static void initXMLFilePath();
    // Writes the empty store (declaration and root). False when the file cannot be written.
    static bool createXMLFile();

protected:
    SaveXml() = default;

private:
    friend class GameServices;
    // Releases the store and forgets the file path, so that the next getInstance() follows a
    // changed writable folder.
    static void destroyInstance();

    static std::string s_filePath;
    static bool s_isFilePathInitialized;
    static SaveXml* s_sharedSaveXml;
};
