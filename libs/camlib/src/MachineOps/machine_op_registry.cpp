#include "camlib/machine_op_registry.h"

#include "rv/assert.h"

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

MachineOpRegistry& GlobalMachineOpRegistry()
{
    static MachineOpRegistry registry;
    return registry;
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
