#pragma once
// Operations by type key. Job files and set-up descriptions name an
// operation's kind by its type key ("face", "parallelrough", ...); the
// registry maps each key to a creator of a fresh operation of that kind, so
// that the document model rebuilds operations without knowing their classes.
//
// Every operation kind registers itself while static objects are built, from
// a file named *_registration.cpp beside its class: the build links those
// files into every program that links the library, so no registration is
// lost by the linker. After static initialisation the global registry is
// only read, from any thread, without a lock.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rv/json_archive.h"

class CMachineOp;
class json_value;

// A new, default-constructed operation of one kind.
using MachineOpCreator = std::function<std::shared_ptr<CMachineOp>()>;

class MachineOpRegistry {
public:
    // Stores the creator under the key (compared exactly, case-sensitive); a
    // second registration of a key replaces the first. The creator must not
    // be empty (asserted).
    void Register(const std::string& key, MachineOpCreator creator);
    // The creator's result for a registered key; an empty pointer for any
    // other key. Never throws on its own; what the creator throws passes.
    std::shared_ptr<CMachineOp> Create(const std::string& key) const;
    // Every registered key, in byte order.
    std::vector<std::string> Keys() const;

private:
    std::map<std::string, MachineOpCreator> creators_;
};

// The process-wide registry, built on first use: it exists before the first
// static registration, whatever the order of static initialisation.
MachineOpRegistry& GlobalMachineOpRegistry();

// GlobalMachineOpRegistry().Register; key must not be null (asserted).
void RegisterMachineOp(const char* key, MachineOpCreator creator);
// GlobalMachineOpRegistry().Create.
std::shared_ptr<CMachineOp> CreateMachineOp(std::string key);
// GlobalMachineOpRegistry().Keys: every kind of operation the program has.
std::vector<std::string> MachineOpKeys();

// A new operation from its JSON object: the kind named by the string
// "type" (a missing or non-string "type" is the empty key), filled by its
// FromJSON. An empty pointer, and no message, for an unknown kind, for an
// object that FromJSON refuses, and when the kind's creator or its reading
// throws, whatever it throws (rv::Exception, json_archive_error for a
// damaged document, a standard exception, a C string, anything else):
// never throws.
std::shared_ptr<CMachineOp> MachineOpFromJSON(const json_value& object);

// The two-way archive step of operation lists. Reading (mode 1):
// op = MachineOpFromJSON(value). Writing (any other mode):
// value = op->ToJSON(); an empty op writes nothing. Returns whether op is
// non-empty afterwards, so a list reader stops at the first element that
// yields no operation.
bool SerializeMachineOp(json_value& value, json_archive_mode mode, std::shared_ptr<CMachineOp>& op);

// A static object of this type registers one kind while static objects are
// built:
//   const MachineOpRegistration kFace("face", [] { return ...; });
struct MachineOpRegistration {
    MachineOpRegistration(const char* key, MachineOpCreator creator);
};
