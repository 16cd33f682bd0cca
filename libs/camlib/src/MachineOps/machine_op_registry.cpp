#include "camlib/machine_op_registry.h"

#include "camlib/machine_op.h"
#include "rv/assert.h"
#include "rv/json_value.h"

#include <utility>

void MachineOpRegistry::Register(const std::string& key, MachineOpCreator creator)
{
    RV_ASSERT(creator);
    creators_[key] = std::move(creator);
}

std::shared_ptr<CMachineOp> MachineOpRegistry::Create(const std::string& key) const
{
    const auto it = creators_.find(key);
    if (it == creators_.end()) return {};
    return it->second();
}

std::vector<std::string> MachineOpRegistry::Keys() const
{
    std::vector<std::string> keys;
    keys.reserve(creators_.size());
    for (const auto& entry : creators_) keys.push_back(entry.first);
    return keys;
}

MachineOpRegistry& GlobalMachineOpRegistry()
{
    static MachineOpRegistry registry;
    return registry;
}

std::vector<std::string> MachineOpKeys()
{
    return GlobalMachineOpRegistry().Keys();
}

void RegisterMachineOp(const char* key, MachineOpCreator creator)
{
    RV_ASSERT(key != nullptr);
    GlobalMachineOpRegistry().Register(key, std::move(creator));
}

std::shared_ptr<CMachineOp> CreateMachineOp(std::string key)
{
    return GlobalMachineOpRegistry().Create(key);
}

MachineOpRegistration::MachineOpRegistration(const char* key, MachineOpCreator creator)
{
    RegisterMachineOp(key, std::move(creator));
}

std::shared_ptr<CMachineOp> MachineOpFromJSON(const json_value& object)
{
    // A document may name any kind, and a kind's creator or reader may throw
    // anything: none of it leaves here.
    try {
        std::string type;
        object.Get("type").GetString(type, false);
        std::shared_ptr<CMachineOp> op = CreateMachineOp(type);
        if (op && !op->FromJSON(object)) op.reset();
        return op;
    } catch (...) {
        return {};
    }
}

bool SerializeMachineOp(json_value& value, json_archive_mode mode, std::shared_ptr<CMachineOp>& op)
{
    if (mode == json_archive_read)
        op = MachineOpFromJSON(value);
    else if (op)
        value = op->ToJSON();
    return op != nullptr;
}
