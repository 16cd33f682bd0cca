/*
 * Checks the map from type keys to creator functions, first on registries local to a test and then
 * on the program's global one. The map tests use marker addresses instead of operations; later
 * tests register real TestOperation and FaultyOperation kinds through static objects.
 * MachineOpFromJSON and SerializeMachineOp then read the "type" key, have the registry create an
 * operation and let it read the rest. The main rule is that a failure on this path, whether a
 * refusal or an exception of some type, ends in a null operation and never reaches the caller.
 */
#include "camlib/machine_op_registry.h"

#include "camlib/machine_op.h"
#include "rv/exception.h"
#include "rv/json_value.h"
#include "support/test_operation.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <string>

namespace machine_op_registry_test {

namespace {

// No operation class is needed to check the map itself: each test creator
// hands out a distinct marker address that is compared, never dereferenced.
char gMarkers[4];

// Uses the aliasing constructor with an empty owner: get() returns the marker's address, but
// nothing is owned, so no deleter ever runs on memory that holds no CMachineOp.
std::shared_ptr<CMachineOp> Marker(int i)
{
    return std::shared_ptr<CMachineOp>(std::shared_ptr<CMachineOp>(), reinterpret_cast<CMachineOp*>(&gMarkers[i]));
}

CMachineOp* MarkerAddress(int i) { return reinterpret_cast<CMachineOp*>(&gMarkers[i]); }

TEST(MachineOpRegistry, LookupByExactTypeKey)
{
    MachineOpRegistry registry;
    int faceCalls = 0;
    // The creator counts its calls through a reference, so the counter has to live as long as
    // creators are run.
    registry.Register("face", [&] {
        ++faceCalls;
        return Marker(0);
    });
    registry.Register("parallelrough", [] { return Marker(1); });

    struct Case {
        const char* key;
        CMachineOp* expected;  // null: no operation
    } const cases[] = {
        {"face", MarkerAddress(0)},
        {"parallelrough", MarkerAddress(1)},
        {"Face", nullptr},  // keys are case-sensitive
        {"FACE", nullptr},
        {"face ", nullptr},
        {"", nullptr},
        {"pocket", nullptr},  // not registered
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Create gives null for an unknown key and does not throw, so callers have to check the
        // result.
        EXPECT_EQ(registry.Create(c.key).get(), c.expected);
    }
    EXPECT_EQ(faceCalls, 1);  // only the exact key ran its creator
}

TEST(MachineOpRegistry, EveryCreateCallsTheCreatorAgain)
{
    MachineOpRegistry registry;
    int calls = 0;
    registry.Register("drilling", [&] {
        ++calls;
        return Marker(0);
    });
    // The results are dropped because only the count matters: the registry keeps the creator, not
    // an operation it once made.
    registry.Create("drilling");
    registry.Create("drilling");
    EXPECT_EQ(calls, 2);
}

TEST(MachineOpRegistry, SecondRegistrationReplacesTheFirst)
{
    MachineOpRegistry registry;
    registry.Register("waterline", [] { return Marker(0); });
    registry.Register("waterline", [] { return Marker(2); });
    // Marker 2 and not 0 shows that the later creator won and that a repeated key is not an error.
    EXPECT_EQ(registry.Create("waterline").get(), MarkerAddress(2));
}

TEST(MachineOpRegistry, GlobalRegistryThroughTheFreeFunctions)
{
    // Keys that no operation kind uses, so the program's kinds stay intact.
    EXPECT_EQ(CreateMachineOp("test-registry-kind").get(), nullptr);
    // The lookup before this has to come first: it shows that the key is free, so the marker found
    // afterwards can only come from this registration.
    RegisterMachineOp("test-registry-kind", [] { return Marker(3); });
    EXPECT_EQ(CreateMachineOp("test-registry-kind").get(), MarkerAddress(3));
    // The free functions and the registry object must reach the same map, so a kind registered one
    // way is found the other way.
    EXPECT_EQ(GlobalMachineOpRegistry().Create("test-registry-kind").get(), MarkerAddress(3));
    EXPECT_EQ(CreateMachineOp("Test-Registry-Kind").get(), nullptr);
}

// Registered by a static object before main, as operation kinds are.
const MachineOpRegistration kStaticKind("test-static-kind", [] { return Marker(1); });

TEST(MachineOpRegistry, StaticRegistrationIsInPlaceBeforeMain)
{
    EXPECT_EQ(CreateMachineOp("test-static-kind").get(), MarkerAddress(1));
}

using camlib::test::TestOperation;
using camlib::test::TestOperationT;

// Reads refuse or fail in the ways a damaged job file or a faulty
// operation kind makes them.
enum class ReadFault {
    Refuse,                // FromJSON returns false
    ThrowProgramError,     // rv::Exception
    ThrowDamagedDocument,  // json_archive_error
    ThrowStandard,         // a standard exception
    ThrowOutOfMemory,      // std::bad_alloc
    ThrowCString,          // a C string, as old assertions threw
    ThrowInt,              // anything else
};

// Throws what the fault names; nothing for Refuse.
void Raise(ReadFault fault)
{
    switch (fault) {
    // The one case that returns, leaving the caller to report the refusal itself.
    case ReadFault::Refuse: return;
    case ReadFault::ThrowProgramError: throw rv::Exception("bad operation");
    case ReadFault::ThrowDamagedDocument: throw json_archive_error(L"Cannot Read Double");
    case ReadFault::ThrowStandard: throw std::out_of_range("vector::at");
    case ReadFault::ThrowOutOfMemory: throw std::bad_alloc();
    // Neither this nor the int derives from std::exception, so a reader that catches only standard
    // exceptions would let both through.
    case ReadFault::ThrowCString: throw "cutter missing";
    case ReadFault::ThrowInt: throw 42;
    }
}

// The fault is a template argument, so each kind is a class of its own and its creator needs
// neither arguments nor captured state.
template <ReadFault fault>
class FaultyOperation final : public TestOperationT<CMachineOp> {
public:
    bool NeedsSurfaceModel() const override { return true; }
    std::shared_ptr<CMachineOp> Clone() const override { return CloneByCopy(*this); }
    bool FromJSON(const json_value&) override
    {
        Raise(fault);
        // Reached only for Refuse, since the other faults have thrown by now.
        return false;
    }
};

// These registrations are objects at namespace scope, so their kinds are in the global registry
// before the first test runs. The tests below name them only by key, so a key changed here must be
// changed in the test documents too.
const MachineOpRegistration kTestOp(TestOperation::kTypeKey, [] { return std::make_shared<TestOperation>(); });
const MachineOpRegistration kRefusing("test-refusing",
                                      [] { return std::make_shared<FaultyOperation<ReadFault::Refuse>>(); });
const MachineOpRegistration kThrowing("test-throwing", [] {
    return std::make_shared<FaultyOperation<ReadFault::ThrowProgramError>>();
});
const MachineOpRegistration kDamaged("test-damaged", [] {
    return std::make_shared<FaultyOperation<ReadFault::ThrowDamagedDocument>>();
});
const MachineOpRegistration kStandard("test-standard", [] {
    return std::make_shared<FaultyOperation<ReadFault::ThrowStandard>>();
});
const MachineOpRegistration kOutOfMemory("test-out-of-memory", [] {
    return std::make_shared<FaultyOperation<ReadFault::ThrowOutOfMemory>>();
});
const MachineOpRegistration kCString("test-c-string", [] {
    return std::make_shared<FaultyOperation<ReadFault::ThrowCString>>();
});
const MachineOpRegistration kInt("test-int", [] { return std::make_shared<FaultyOperation<ReadFault::ThrowInt>>(); });
// Kinds whose creator throws before there is an operation to read.
const MachineOpRegistration kCreatorStandard("test-creator-standard", []() -> std::shared_ptr<CMachineOp> {
    // Throws inside the creator, so the failure comes before FromJSON could be called. Guarding
    // only the read would not be enough.
    Raise(ReadFault::ThrowStandard);
    return nullptr;
});
const MachineOpRegistration kCreatorCString("test-creator-c-string", []() -> std::shared_ptr<CMachineOp> {
    Raise(ReadFault::ThrowCString);
    return nullptr;
});

TEST(MachineOpRegistry, CreatesOperationsOfTheRegisteredKind)
{
    const auto a = CreateMachineOp("test-op");
    const auto b = CreateMachineOp("test-op");
    // Stops the test on a null or wrong kind, because the ids are read through both pointers
    // below.
    ASSERT_NE(dynamic_cast<TestOperation*>(a.get()), nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // Each creation gives the operation an id of its own. Ids are equal only when one is read from
    // a document.
    EXPECT_NE(a->GetId(), b->GetId());
    EXPECT_EQ(CreateMachineOp("Test-Op"), nullptr);
}

json_value Parse(const char* text)
{
    json_value value;
    EXPECT_TRUE(value.Parse(std::string(text))) << text;
    return value;
}

TEST(MachineOpRegistry, FromJsonGivesNothingForWhatCannotBeRead)
{
    // The first four cases and the last fail before an operation exists: the key is missing, of
    // the wrong kind or unknown, or the document is an array. The others find a registered kind
    // and fail in its creator or in its FromJSON.
    struct Case {
        const char* name;
        const char* json;
    } const cases[] = {
        {"no type", R"({"uuid": "0123456789", "depth": 2})"},
        {"type not a string", R"({"type": 7})"},
        {"unknown type", R"({"type": "engrave"})"},
        {"type in another case", R"({"type": "TEST-OP"})"},
        {"refused by the operation", R"({"type": "test-refusing"})"},
        {"operation throws rv::Exception", R"({"type": "test-throwing"})"},
        {"damaged document", R"({"type": "test-damaged"})"},
        {"operation throws a standard exception", R"({"type": "test-standard"})"},
        {"operation runs out of memory", R"({"type": "test-out-of-memory"})"},
        {"operation throws a C string", R"({"type": "test-c-string"})"},
        {"operation throws an int", R"({"type": "test-int"})"},
        {"creator throws a standard exception", R"({"type": "test-creator-standard"})"},
        {"creator throws a C string", R"({"type": "test-creator-c-string"})"},
        {"not an object", R"(["test-op"])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with an operation, so the null expected below must have been assigned. If the
        // call threw, the old pointer would remain and the second check would fail as well.
        std::shared_ptr<CMachineOp> read = std::make_shared<TestOperation>();
        EXPECT_NO_THROW(read = MachineOpFromJSON(Parse(c.json)));
        EXPECT_EQ(read, nullptr);
        json_value value = Parse(c.json);
        std::shared_ptr<CMachineOp> op = std::make_shared<TestOperation>();
        // Starts at true for the same reason, so the false below is the function's own answer.
        bool serialized = true;
        EXPECT_NO_THROW(serialized = SerializeMachineOp(value, json_archive_read, op));
        EXPECT_FALSE(serialized);
        // A failed read clears the caller's pointer. An operation held from before must not pass
        // for the one in the document.
        EXPECT_EQ(op, nullptr);
    }
}

TEST(MachineOpRegistry, WrittenOperationReadsBackAsTheSameKind)
{
    auto original = std::make_shared<TestOperation>();
    original->SetName(L"Side wall");
    original->SetDepth(2.5);
    // SerializeMachineOp takes a reference to a CMachineOp pointer, which it can replace when
    // reading, so the TestOperation pointer cannot be passed directly.
    std::shared_ptr<CMachineOp> op = original;

    json_value value;
    ASSERT_TRUE(SerializeMachineOp(value, json_archive_write, op));
    std::string type;
    ASSERT_TRUE(value.Get("type").GetString(type, false));

    // Starts empty, so the kind can come only from the "type" key in the document.
    std::shared_ptr<CMachineOp> back;
    ASSERT_TRUE(SerializeMachineOp(value, json_archive_read, back));
    auto* read = dynamic_cast<TestOperation*>(back.get());
    ASSERT_NE(read, nullptr);
    // Reading makes a second object, yet it carries the id of the first: the id belongs to the
    // saved operation, not to the object in memory.
    EXPECT_NE(back, op);
    EXPECT_EQ(type, back->GetTypeName());
    EXPECT_EQ(back->GetId(), original->GetId());
    EXPECT_EQ(back->GetName(), L"Side wall");
    EXPECT_EQ(read->GetDepth(), 2.5);
    // Reads the same document again by the other function, which also shows that the first read
    // left it usable.
    EXPECT_EQ(MachineOpFromJSON(value)->GetId(), original->GetId());
}

TEST(MachineOpRegistry, WritingNoOperationWritesNothing)
{
    // Holds a key beforehand, to show that a refused write neither clears the document nor leaves
    // a "type" without an operation behind it.
    json_value value = Parse(R"({"keep": 1})");
    std::shared_ptr<CMachineOp> none;
    EXPECT_FALSE(SerializeMachineOp(value, json_archive_write, none));
    EXPECT_TRUE(value.HasMember("keep"));
    EXPECT_FALSE(value.HasMember("type"));
}

}  // namespace

}  // namespace machine_op_registry_test
