#include "foundation/Factory.h"

#include "engine/base/Random.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/FileLookup.h"
#include "engine/scene/Node.h"

Factory* Factory::m_sIntance = nullptr;
std::map<std::string, std::vector<uint8_t>> Factory::_dataCSB;

Factory* Factory::getInstance() {
    if (!m_sIntance) m_sIntance = new Factory();
    return m_sIntance;
}

void Factory::destroyInstance() {
    if (m_sIntance) m_sIntance->release();
    m_sIntance = nullptr;
    _dataCSB.clear();
}

gx::Node* Factory::getNodeCSB(const std::string& name) {
    const std::vector<uint8_t> bytes = getDataCSB(name);
    // A name without data builds nothing; the loader is not asked, so nothing is logged.
    if (bytes.empty()) return nullptr;
    gx::Node* root = gx::LayoutLoader::createNode(bytes);
    if (!root) return nullptr;
    gx::Timeline* timeline = gx::LayoutLoader::createTimeline(bytes, name);
    gx::Timeline* clone = timeline ? timeline->clone() : nullptr;
    if (clone) {
        root->runAction(clone);
        const int tag = gx::randomInt(1254, 6358);
        clone->setTag(tag);
        root->setTag(tag);
    }
    return root;
}

std::vector<uint8_t> Factory::getDataCSB(const std::string& name) {
    if (_dataCSB.find(name) == _dataCSB.end()) addDataCSB(name);
    // After a failed read this inserts the empty entry that stands for "no data" from now on.
    return _dataCSB[name];
}

bool Factory::addDataCSB(const std::string& name) {
    std::vector<uint8_t> bytes = gx::FileLookup::getInstance().getDataFromFile(name);
    if (bytes.empty()) return false;
    _dataCSB.emplace(name, std::move(bytes));
    return true;
}
