// Stored settings: typed values (bool, int, float, double, string) under string keys, kept in
// memory and in one file in the writable folder (settings.txt). Every change writes the whole
// file atomically, so the file always holds a state that was actually set, even when the
// process is killed mid-write. A corrupt file is kept aside as settings.txt.corrupt and the game
// starts from defaults; a failing write, or one whose file would pass kMaxFileBytes, keeps the
// values in memory and the file as it was. The temporary files of writes cut off by a crash are
// removed when the file is read. Depends on base (Value, log) and the file lookup. Engine thread
// only.
//
// File format (text, one entry a line, every line ending in "\n"):
//   gyrolume-settings 1          header: format name and version
//   <t> <key>=<value>            t: b (true/false), i (decimal), f / d (shortest text that
//                                reads back bit for bit; NaN as "nan:" and its bits in hex),
//                                s (string); key and string value with every byte outside
//                                '!'..'~', and '%' and '=', written as %XX
//   end <n>                      the number of entries, so that a truncated file shows
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Value.h"

namespace gx {

class StoredSettings {
public:
    // A settings file larger than this is read as damaged (kept aside, defaults): the largest
    // value, the remote configuration's compressed copy, stays under 11 MiB.
    static constexpr size_t kMaxFileBytes = size_t{32} << 20;

    // The process's settings, read from getWritablePath() + "settings.txt" on first use.
    static StoredSettings& getInstance();
    // Forgets the settings; the next getInstance() reads the file again (tests, --data-dir).
    static void destroyInstance();

    // The value under `key` read as the asked type by Value's conversions; the default when
    // the key is absent.
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0.f) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

    // Each stores the value with its type and writes the file.
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);
    // Removes the key and writes the file (nothing to write when the key was absent and the
    // file is up to date).
    void deleteValueForKey(const std::string& key);

    // Writes the values again when an earlier write failed; true when the file holds them all.
    bool flush();

    // While one lives, changes are held in memory; the last one to go writes them in one atomic
    // write, so that values that belong together (a level and the reward it earns) reach the file
    // together or not at all.
    class WriteBatch {
    public:
        explicit WriteBatch(StoredSettings& settings) : _settings(settings) { ++_settings._batchDepth; }
        ~WriteBatch();
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;

    private:
        StoredSettings& _settings;
    };

    // Every key and value, sorted by key (for the game's state dumps).
    std::vector<std::pair<std::string, Value>> all() const;
    const std::string& getFilePath() const { return _filePath; }

private:
    explicit StoredSettings(std::string filePath);
    void load();
    // Keeps a copy of the damaged file aside and writes the values read from it.
    void salvage(const std::string& damagedText, const std::string& damage);
    const Value* find(const std::string& key) const;
    void set(const std::string& key, Value value);
    void write();

    static std::unique_ptr<StoredSettings> s_instance;

    std::string _filePath;
    std::map<std::string, Value> _values;
    // The file lacks the latest values (a write failed).
    bool _dirty = false;
    // A write failure was logged and no write has succeeded since.
    bool _failureLogged = false;
    // Open WriteBatches; changes made meanwhile only mark the file as lacking them.
    int _batchDepth = 0;
};

}  // namespace gx
