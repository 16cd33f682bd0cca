#include "camlib/machine_op_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// No operation class is needed to check the map itself: each test creator
// hands out a distinct marker address that is compared, never dereferenced.
char gMarkers[4];

std::shared_ptr<CMachineOp> Marker(int i)
{
    return std::shared_ptr<CMachineOp>(std::shared_ptr<CMachineOp>(), reinterpret_cast<CMachineOp*>(&gMarkers[i]));
}

CMachineOp* MarkerAddress(int i) { return reinterpret_cast<CMachineOp*>(&gMarkers[i]); }

TEST(MachineOpRegistry, LookupByExactTypeKey)
{
    MachineOpRegistry registry;
    int faceCalls = 0;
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
    registry.Create("drilling");
    registry.Create("drilling");
    EXPECT_EQ(calls, 2);
}

TEST(MachineOpRegistry, SecondRegistrationReplacesTheFirst)
{
    MachineOpRegistry registry;
    registry.Register("waterline", [] { return Marker(0); });
    registry.Register("waterline", [] { return Marker(2); });
    EXPECT_EQ(registry.Create("waterline").get(), MarkerAddress(2));
}

TEST(MachineOpRegistry, GlobalRegistryThroughTheFreeFunctions)
{
    // Keys that no operation kind uses, so the program's kinds stay intact.
    EXPECT_EQ(CreateMachineOp("test-registry-kind").get(), nullptr);
    RegisterMachineOp("test-registry-kind", [] { return Marker(3); });
    EXPECT_EQ(CreateMachineOp("test-registry-kind").get(), MarkerAddress(3));
    EXPECT_EQ(GlobalMachineOpRegistry().Create("test-registry-kind").get(), MarkerAddress(3));
    EXPECT_EQ(CreateMachineOp("Test-Registry-Kind").get(), nullptr);
}

// Registered by a static object before main, as operation kinds are.
const MachineOpRegistration kStaticKind("test-static-kind", [] { return Marker(1); });

TEST(MachineOpRegistry, StaticRegistrationIsInPlaceBeforeMain)
{
    EXPECT_EQ(CreateMachineOp("test-static-kind").get(), MarkerAddress(1));
}

}  // namespace
