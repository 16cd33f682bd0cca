// The built-in machines. Each base row is made from its id text, so its id
// is the same in every run; a variant is a copy of a freshly built base row
// under CloneAs with a suffix of its own, and so keeps a stable id too. The
// order and the ids must never change: the preferences store the id of the
// chosen machine.
#include "camlib/machine.h"

#include <cstdint>

namespace {

struct BaseRow {
    const char* idText;
    const char* company;
    const char* name;
    double x, y, z;          // travel, mm
    double maxToolDiameter;  // mm
    double maxFeedrate;      // mm/min
    double spindlePowerWatts;
    std::int32_t maxRPM;
    std::int32_t minRPM;
};

CMachine Build(const BaseRow& row)
{
    CMachine machine(row.idText);
    machine.x = row.x;
    machine.y = row.y;
    machine.z = row.z;
    machine.maxToolDiameter = row.maxToolDiameter;
    machine.maxFeedrate = row.maxFeedrate;
    machine.spindlePowerWatts = row.spindlePowerWatts;
    machine.maxRPM = row.maxRPM;
    machine.minRPM = row.minRPM;
    machine.machineCompany = row.company;
    machine.machineName = row.name;
    return machine;
}

// clang-format off
constexpr BaseRow kDesktopMillSmall  {"kestrel-dm1",   "Kestrel Machine", "DM-1 Desktop Mill",     254.0,  152.4,  241.3, 12.7,  1524.0,   370.0, 10000,  100};
constexpr BaseRow kDesktopMillLarge  {"kestrel-dm2",   "Kestrel Machine", "DM-2 Desktop Mill",     355.6,  203.2,  304.8, 16.0,  2540.0,   750.0, 10000,  200};
constexpr BaseRow kDesktopRouter     {"ardent-r2424",  "Ardent Routers",  "R2424 Desktop Router",  609.6,  609.6,  101.6, 12.7,  5080.0,   800.0, 24000, 8000};
constexpr BaseRow kHeavyRouter       {"ardent-hd4848", "Ardent Routers",  "HD4848 Heavy Router",  1219.2, 1219.2,  152.4, 25.4, 10160.0,  2200.0, 24000, 6000};
constexpr BaseRow kSmallRouter       {"generic-small-router", "Generic",  "Small Desktop Router",  300.0,  180.0,   45.0,  6.35, 1000.0,   300.0, 10000, 3000};
constexpr BaseRow kMachiningCentre   {"vectra-vmc20",  "Vectra Industrial", "VMC-20 Vertical Machining Centre", 508.0, 406.4, 508.0, 80.0, 25400.0, 15000.0, 8100, 50};
constexpr BaseRow kHighSpeedCentre   {"vectra-hsm1",   "Vectra Industrial", "HSM-1 Compact High-Speed Centre",  457.2, 304.8, 304.8, 25.0, 20000.0, 7500.0, 24000, 100};
constexpr BaseRow kLargeRouter       {"generic-large-router", "Generic",  "Large-Format Router",  1524.0, 3048.0,  203.2, 25.4, 20000.0,  4000.0, 24000, 6000};
constexpr BaseRow kPersonalMill      {"tollan-pm1100", "Tollan Tools",    "PM-1100 Personal Mill", 457.2,  241.3,  406.4, 25.4,  2794.0,  1100.0,  5140,  100};
constexpr BaseRow kBenchtopMill      {"benchworks-bm1", "Benchworks",     "BM-1 Benchtop Mill",    220.0,  100.0,  180.0, 10.0,   800.0,   250.0,  7000,  100};
// clang-format on

std::vector<CMachine> MakePresets()
{
    std::vector<CMachine> list;
    list.push_back(Build(kDesktopMillSmall));
    list.push_back(Build(kDesktopMillLarge));
    list.push_back(Build(kDesktopRouter));
    list.push_back(Build(kDesktopRouter).CloneAs("-3624").SetTravelXY(914.4, 609.6).SetName("R3624 Desktop Router"));
    list.push_back(Build(kDesktopRouter).CloneAs("-4848").SetTravelXY(1219.2, 1219.2).SetName("R4848 Desktop Router"));
    list.push_back(Build(kHeavyRouter));
    list.push_back(Build(kSmallRouter));
    list.push_back(Build(kMachiningCentre));
    list.push_back(Build(kMachiningCentre).CloneAs("-30").SetTravelXY(762.0, 406.4).SetName(
        "VMC-30 Vertical Machining Centre"));
    list.push_back(Build(kMachiningCentre).CloneAs("-40").SetTravelXY(1016.0, 508.0).SetName(
        "VMC-40 Vertical Machining Centre"));
    list.push_back(Build(kMachiningCentre).CloneAs("-50").SetTravelXY(1270.0, 508.0).SetName(
        "VMC-50 Vertical Machining Centre"));
    list.push_back(Build(kHighSpeedCentre));
    list.push_back(Build(kLargeRouter));
    list.push_back(Build(kPersonalMill));
    list.push_back(Build(kPersonalMill)
                       .CloneAs("-770")
                       .SetTravelInches(14.0, 7.5, 13.25)
                       .SetMaxRPM(10000)
                       .SetSpindlePower(750.0)
                       .SetMaxFeedrateInches(135.0)
                       .SetName("PM-770 Personal Mill"));
    list.push_back(Build(kPersonalMill)
                       .CloneAs("-440")
                       .SetTravelInches(10.0, 6.25, 10.0)
                       .SetMaxRPM(10000)
                       .SetSpindlePower(600.0)
                       .SetName("PM-440 Personal Mill"));
    list.push_back(Build(kBenchtopMill));
    for (CMachine& machine : list) machine.builtIn = true;
    return list;
}

}  // namespace

const std::vector<CMachine>& GetMachinePresets()
{
    // Made once, thread-safely, and never changed: every row already carries
    // builtIn, so no call needs to write to the shared list.
    static const std::vector<CMachine> presets = MakePresets();
    return presets;
}
